// The skeleton renderer node: the pictures it draws (setup pose, an animated
// pose, mirrored), its draw calls and blending, vertex colours, bounding box,
// debug drawing, files it cannot load and meshes larger than its buffers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Scene.h"
#include "editor-support/rig/RigRenderTestSupport.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/PolygonBatch.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "editor-support/rig/SkeletonRenderer.h"
#include "editor-support/rig/Slot.h"
#include "editor-support/rig/SlotData.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Renderer.h"
#include "platform/TempDir.h"

namespace skeleton_renderer_test {

using kite::Color4B;
using kite_test::GLCall;
using kite_test::GLCallRecorder;
using rig::SkeletonAnimation;
using rig::SkeletonRenderer;
using namespace rig_render_test_support;

// Builds the node from the pose skeleton and atlas; autorelease hands it to the autorelease pool,
// so tests never delete it.
SkeletonRenderer* createPose() {
  auto* node = new SkeletonRenderer(poseSkeleton(), poseAtlas());
  node->autorelease();
  return node;
}

// Pictures: the node stands at (24, 16), so a node point (x, y) lands on
// pixel (24 + x, 16 + y).
class SkeletonPictureTest : public PictureTest {};

TEST_F(SkeletonPictureTest, SetupPoseInksWhereTheBonesPutEachRegion) {
  kite::Scene* scene = kite::Scene::create();
  SkeletonRenderer* node = createPose();
  ASSERT_NE(node->getSkeleton(), nullptr);
  node->setPosition(24, 16);
  scene->addChild(node);
  renderScene(scene);
  const Color4B none = background();
  // Each probe is a label, a pixel x and y, and the colour expected there. For example, the arm at
  // pixel (40, 26) is node point (16, 10).
  expectProbes({{"body, left half", 20, 26, kRed},
                {"glow added onto the body's right half", 28, 26, kRedPlusBlue},
                {"arm, 4 right of its bone at (12, 10)", 40, 26, kGreen},
                {"hat on the head bone", 24, 38, kYellow},
                {"left of the body", 12, 26, none},
                {"between arm and hat", 40, 38, none},
                {"above the hat", 24, 46, none}},
               "SkeletonPictureTest-setup");
}

TEST_F(SkeletonPictureTest, AnimatedPoseAtOneSecond) {
  kite::Scene* scene = kite::Scene::create();
  SkeletonAnimation* node = SkeletonAnimation::createWithFile(poseSkeleton(), poseAtlas());
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->setAnimation(0, "move", false), nullptr);
  // Advances the one-shot "move" animation by one second before the node is added to the scene.
  node->update(1.0f);  // root at (8, 0), arm turned up
  node->setPosition(24, 16);
  scene->addChild(node);
  renderScene(scene);
  const Color4B none = background();
  expectProbes({{"body, moved 8 right", 28, 26, kRed},
                {"glow on the body", 36, 26, kRedPlusBlue},
                {"arm, now 4 above its bone at (20, 10)", 44, 32, kGreen},
                {"where the arm stood in the setup pose", 42, 23, none},
                {"hat, moved 8 right", 32, 38, kYellow},
                {"where the body's left end was", 18, 26, none}},
               "SkeletonPictureTest-animated");
}

TEST_F(SkeletonPictureTest, FlipXMirrorsAboutTheNodesOrigin) {
  kite::Scene* scene = kite::Scene::create();
  SkeletonRenderer* node = createPose();
  node->getSkeleton()->flipX = 1;
  // Recomputes world transforms so the bones are mirrored before drawing. The arm at node x 16
  // moves to -16, and with the node at x 32 that is pixel 16 instead of 48.
  rig::Skeleton::updateWorldTransform(node->getSkeleton());
  node->setPosition(32, 16);
  scene->addChild(node);
  renderScene(scene);
  const Color4B none = background();
  expectProbes({{"arm, mirrored to the left", 16, 26, kGreen},
                {"where the arm is unmirrored", 48, 26, none},
                {"glow on the body's left half", 28, 26, kRedPlusBlue},
                {"body's right half", 36, 26, kRed},
                {"hat", 32, 38, kYellow}},
               "SkeletonPictureTest-flipped");
}

class SkeletonRendererTest : public kite_test::GLDrawTest {
 protected:
  void SetUp() override {
    GLDrawTest::SetUp();
    // Stops setup if the GL harness failed to start.
    if (HasFatalFailure()) return;
    renderer.initGLView();
    node = createPose();
    ASSERT_NE(node->getSkeleton(), nullptr);
  }

  void drawFrame() {
    // An identity transform keeps vertices in node space; render sends the queued commands to GL,
    // where the recorder sees them.
    node->draw(&renderer, kite::Mat4::IDENTITY, 0);
    renderer.render();
  }

  // Slots in file order: body, arm, glow, hat.
  rig::Slot* slot(int index) const { return node->getSkeleton()->slots[index]; }

  kite::Renderer renderer;
  SkeletonRenderer* node = nullptr;
};

// A skeleton made on its own is one load with its file, in which each bone
// the file sets counts once, for its data and its pose: a chain of N bones
// fits a budget of N bones, and one less refuses it with one line.
TEST_F(SkeletonRendererTest, ASkeletonMadeOnItsOwnCountsEachBoneOnce) {
  using kite::LoadAllowance;
  // Resets the load limits when the test ends, even if an ASSERT returns early.
  struct LimitsRestorer {
    ~LimitsRestorer() { LoadAllowance::resetLimits(); }
  } restorer;
  constexpr int kBones = 40;
  std::string bones = R"({"name":"b0"})";
  for (int i = 1; i < kBones; ++i) {
    bones += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string(i - 1) + R"("})";
  }
  kite::testing_support::TempDir dir;
  const std::string file = dir.write("chain.json", R"({"bones":[)" + bones + "]}");
  // A budget equal to the bone count must load silently; one less must refuse the file with
  // exactly one line of stdout.
  for (const uint64_t budget : {uint64_t{kBones}, uint64_t{kBones - 1}}) {
    SCOPED_TRACE(budget);
    LoadAllowance::setBudget(LoadAllowance::Kind::BONES, budget);
    testing::internal::CaptureStdout();
    SkeletonAnimation* made = SkeletonAnimation::createWithFile(file, poseAtlas());
    const std::string log = testing::internal::GetCapturedStdout();
    if (budget == kBones) {
      ASSERT_NE(made, nullptr) << log;
      EXPECT_EQ(made->getSkeleton()->bonesCount, kBones);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(log, "LoadAllowance: " + file + " refused: " + file + " passes the load's budget of " +
                         std::to_string(budget) + " bones\n");
    }
  }
}

// Slots that share a blend mode in a row form one draw. The file's order (normal, normal, then
// additive, then normal) makes three runs. Alternating modes make four runs, and uniform modes
// make one.
TEST_F(SkeletonRendererTest, OneDrawPerRunOfSlotsWithTheSameBlending) {
  struct Case {
    const char* name;
    int additive[4];  // body, arm, glow, hat: one texture
    int draws;
    int blendCalls;
  };
  const Case cases[] = {
      {"as the file says: normal, normal, additive, normal", {0, 0, 1, 0}, 3, 3},
      {"all normal", {0, 0, 0, 0}, 1, 1},
      {"all additive", {1, 1, 1, 1}, 1, 1},
      {"alternating", {1, 0, 1, 0}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 4; ++i) slot(i)->data->additiveBlending = c.additive[i];
    kite::GL::invalidateStateCache();  // so the first slot's blend reaches GL
    GLCallRecorder recorder;
    drawFrame();
    EXPECT_EQ(recorder.count(GLCall::DrawElements), c.draws);
    ASSERT_EQ(recorder.count(GLCall::BlendFunc), c.blendCalls);
    std::vector<int64_t> dst;
    for (const kite_test::RecordedGLCall& call : recorder.calls()) {
      if (call.call != GLCall::BlendFunc) continue;
      // Every blend call uses GL_ONE as its source factor; only the destination factor varies.
      EXPECT_EQ(call.args[0], GL_ONE);
      dst.push_back(call.args[1]);
    }
    EXPECT_EQ(dst[0], c.additive[0] ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA) << "the first slot sets the blend";
  }
}

TEST_F(SkeletonRendererTest, VertexColoursFollowSlotAlphaOpacityAndPremultiplying) {
  struct Case {
    const char* name;
    bool premultiplied;
    float slotAlpha;
    GLubyte opacity;
    kite::Color3B nodeColour;
    Color4B expected;
  };
  const kite::Color3B white(255, 255, 255);
  // When premultiplied, rgb is scaled by alpha: 255 * 0.5 gives 127. Straight colours keep rgb 255
  // and change only alpha. The node colour tints rgb.
  const Case cases[] = {
      {"premultiplied, slot alpha 0.5", true, 0.5f, 255, white, Color4B(127, 127, 127, 127)},
      {"straight, slot alpha 0.5", false, 0.5f, 255, white, Color4B(255, 255, 255, 127)},
      {"opacity 0", true, 1, 0, white, Color4B(0, 0, 0, 0)},
      {"straight, opacity 0", false, 1, 0, white, Color4B(255, 255, 255, 0)},
      {"node colour tints", true, 1, 255, kite::Color3B(255, 0, 128), Color4B(255, 0, 128, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->setOpacityModifyRGB(c.premultiplied);
    node->setOpacity(c.opacity);
    node->setColor(c.nodeColour);
    // Slot 3 is the hat, drawn last.
    slot(3)->a = c.slotAlpha;
    drawFrame();
    // The hat follows the additive glow, so the last batch drawn is its own.
    const rig::PolygonBatch* batch = node->getBatch();
    for (int v = 0; v < 4; ++v) EXPECT_EQ(batch->getVertices()[v].color, c.expected) << "vertex " << v;
  }
}

TEST_F(SkeletonRendererTest, BoundingBoxCoversTheDrawnVerticesScaledAndMoved) {
  // Position (24, 16) moves the box: x from 24 - 8 = 16, width 28; y from 16 + 6 = 22, height 20.
  node->setPosition(24, 16);
  // Setup pose: x from -8 (body) to 20 (arm), y from 6 (body) to 26 (hat).
  EXPECT_EQ(node->getBoundingBox(), kite::Rect(16, 22, 28, 20));
  node->setScale(2);
  // Scale 2 doubles the extents: x from -16 to 40 and y from 12 to 52, so the box starts at (8,
  // 28) with size 56 by 40.
  EXPECT_EQ(node->getBoundingBox(), kite::Rect(8, 28, 56, 40));
  node->setScale(1);

  // Wholly left of the origin.
  node->getSkeleton()->root->x = -30;
  rig::Skeleton::updateWorldTransform(node->getSkeleton());
  const kite::Rect left = node->getBoundingBox();
  EXPECT_LT(left.getMaxX(), 24);
  EXPECT_FLOAT_EQ(left.getMaxX(), 24 - 10);

  // Nothing shown: an empty box at the position.
  for (int i = 0; i < 4; ++i) slot(i)->attachment = nullptr;
  EXPECT_EQ(node->getBoundingBox(), kite::Rect(24, 16, 0, 0));
}

TEST_F(SkeletonRendererTest, DebugDrawingOutlinesRegionsAndMarksBones) {
  {
    GLCallRecorder recorder;
    drawFrame();
    EXPECT_EQ(recorder.count(GLCall::DrawArrays), 0) << "off by default";
  }
  node->setDebugSlots(true);
  node->setDebugBones(true);
  GLCallRecorder recorder;
  drawFrame();
  // The pose has four regions and four bones.
  EXPECT_EQ(recorder.count(GLCall::DrawArrays, GL_LINE_LOOP), 4) << "one outline per region";
  EXPECT_EQ(recorder.count(GLCall::DrawArrays, GL_LINES), 4) << "one line per bone";
  EXPECT_EQ(recorder.count(GLCall::DrawArrays, GL_POINTS), 4) << "one point per bone";
}

TEST_F(SkeletonRendererTest, FilesThatCannotBeLoadedGiveNoNode) {
  struct Case {
    const char* name;
    std::string skeleton, atlas, message;
  };
  const Case cases[] = {
      {"missing atlas", poseSkeleton(), posePath("none.atlas"), "Rig: Cannot load atlas: " + posePath("none.atlas")},
      {"missing skeleton", posePath("none.json"), poseAtlas(), "Rig: Cannot load skeleton: " + posePath("none.json")},
      {"skeleton is not JSON", poseAtlas(), poseAtlas(), "Rig: Cannot load skeleton: " + poseAtlas()},
  };
  // Each case must give no node and print a line naming the path that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    SkeletonAnimation* created = SkeletonAnimation::createWithFile(c.skeleton, c.atlas);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(created, nullptr);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

// A skeleton whose one slot shows a mesh of count vertices (a strip over the
// arm region), written to a temporary file.
std::string writeMeshSkeleton(int count) {
  // Vertices in two rows, y 0 and y 8, with columns 0.01 apart; uvs spread the columns across the
  // texture. Each i up to count - 3 adds the triangle (i, i + 1, i + 2), giving count - 2
  // triangles in all.
  std::string vertices, uvs, triangles;
  for (int i = 0; i < count; ++i) {
    const int column = i / 2, row = i % 2;
    vertices += (i ? "," : "") + std::to_string(column * 0.01f) + "," + std::to_string(row * 8);
    uvs += (i ? "," : "") + std::to_string(float(column) / (count / 2)) + "," + std::to_string(row);
    if (i + 2 < count) triangles += (i ? "," : "") + std::to_string(i) + "," + std::to_string(i + 1) + "," + std::to_string(i + 2);
  }
  const std::string json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"arm"}],)"
                           R"("skins":{"default":{"s":{"arm":{"type":"mesh","vertices":[)" +
                           vertices + "],\"uvs\":[" + uvs + "],\"triangles\":[" + triangles + "]}}}}}";
  // Per process: other checkouts may run this test at the same time.
  const std::string name = "rig-large-mesh-" + std::to_string(getpid()) + ".json";
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  // The temporary stream flushes and closes at the end of this statement, before the path is
  // returned.
  std::ofstream(path) << json;
  return path;
}

TEST_F(SkeletonRendererTest, MeshLargerThanTheScratchBufferAndTheBatchDrawsWhole) {
  // 2500 vertices: five times the 500-vertex scratch, beyond the 2000-vertex batch.
  const int count = 2500;
  const std::string path = writeMeshSkeleton(count);
  auto* mesh = new SkeletonRenderer(path, poseAtlas());
  mesh->autorelease();
  // The file is removed as soon as the node has loaded it.
  std::remove(path.c_str());
  ASSERT_NE(mesh->getSkeleton(), nullptr);
  GLCallRecorder recorder;
  mesh->draw(&renderer, kite::Mat4::IDENTITY, 0);
  renderer.render();
  // One draw covers the whole mesh. Its index count is (2500 - 2) * 3 = 7494.
  ASSERT_EQ(recorder.count(GLCall::DrawElements), 1);
  for (const kite_test::RecordedGLCall& call : recorder.calls()) {
    if (call.call == GLCall::DrawElements) {
      EXPECT_EQ(call.args[1], (count - 2) * 3);
    }
  }
  const rig::PolygonBatch* batch = mesh->getBatch();
  // The last vertex is in column 1249 of the top row, at (12.49, 8).
  EXPECT_FLOAT_EQ(batch->getVertices()[count - 1].x, (count / 2 - 1) * 0.01f);
  EXPECT_FLOAT_EQ(batch->getVertices()[count - 1].y, 8);
  EXPECT_EQ(mesh->getBoundingBox().size.height, 8);
}

}  // namespace skeleton_renderer_test

// Sprites of one model in one load: every sprite after the first is built
// from the model cache, and draws what it builds again (meshes, skins,
// bones) and the shared lists it draws every frame, as the first did; a
// load naming one model past its budget is refused at the first sprite
// that does not fit, before it builds anything.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "3d/K3bWriter.h"
#include "3d/Sprite3D.h"
#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/PictureTestSupport.h"

namespace sprite3d_cache_hit_test {

using namespace k3b_fixture;
using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;
constexpr size_t kKinds = static_cast<size_t>(Kind::COUNT);

// What the open load has drawn: each kind, then the estimated bytes.
std::array<uint64_t, kKinds + 1> drawnNow() {
  std::array<uint64_t, kKinds + 1> drawn{};
  for (size_t kind = 0; kind < kKinds; ++kind) drawn[kind] = LoadAllowance::drawn(static_cast<Kind>(kind));
  drawn[kKinds] = LoadAllowance::drawnBytes();
  return drawn;
}

// `groups` triangles, each an object of its own: a sprite with a child
// sprite of one mesh per group.
std::string groupsObj(int groups) {
  std::string text;
  for (int g = 0; g < groups; ++g) {
    const std::string first = std::to_string(3 * g + 1);
    text += "o g" + std::to_string(g) + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf " + first + " " + std::to_string(3 * g + 2) +
            " " + std::to_string(3 * g + 3) + "\n";
  }
  return text;
}

Mesh triangleMesh(const std::vector<std::string>& partIds) {
  Mesh mesh;
  mesh.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"}};
  mesh.vertices = {0, 0, 0, 2, 0, 0, 0, 4, 0};
  for (const std::string& id : partIds) mesh.parts.push_back({id, {0, 1, 2}, {0, 0, 0, 2, 4, 0}});
  return mesh;
}

// One node drawing `meshes` parts: the sprite keeps every mesh itself.
Model manyMeshes(int meshes) {
  Model model;
  model.materials = {{"plain", {}}};
  std::vector<std::string> ids;
  Node node{"crate", false, identityMatrix(), {}, {}};
  for (int m = 0; m < meshes; ++m) {
    ids.push_back("p" + std::to_string(m));
    node.parts.push_back({ids.back(), "plain", {}});
  }
  model.meshes = {triangleMesh(ids)};
  model.nodes = {node};
  return model;
}

// A body skinned on a chain of `bones` bones, a boot carried by the last
// bone (an attach node with a child sprite) and a bone-less child sprite.
Model skinned(int bones) {
  Model model;
  model.materials = {{"plain", {}}};
  model.meshes = {triangleMesh({"body", "boot"})};
  std::vector<Bone> skin;
  for (int b = 0; b < bones; ++b) skin.push_back({"b" + std::to_string(b), identityMatrix()});
  Node chain{"b" + std::to_string(bones - 1), true, translationMatrix(0, 1, 0), {{"boot", "plain", {}}}, {}};
  for (int b = bones - 2; b >= 0; --b) chain = Node{"b" + std::to_string(b), true, translationMatrix(0, 1, 0), {}, {chain}};
  model.nodes = {chain, Node{"body", false, identityMatrix(), {{"body", "plain", skin}}, {}},
                 Node{"other", false, identityMatrix(), {{"boot", "plain", {}}}, {}}};
  return model;
}

class Sprite3DCacheHitTest : public kite_test::ScenePictureTest {
 protected:
  Sprite3DCacheHitTest() : ScenePictureTest(32, 32) {}
  kite::testing_support::TempDir files;
};

TEST_F(Sprite3DCacheHitTest, EverySpriteOfAModelDrawsWhatItBuilds) {
  const struct {
    const char* name;
    std::string path;
    uint64_t meshes;  // in the sprite and its child sprites
    bool bones;
    // The values of the shared vertex and index lists, one per 64 bytes
    // begun of each mesh: 9 floats and 3 indices a triangle (42 bytes), 30
    // parts of 3 indices over one triangle (216 bytes).
    uint64_t lists;
  } cases[] = {
      {"child sprites of an .obj", files.write("groups.obj", groupsObj(40)), 40, false, 40},
      {"meshes of one node", files.write("crate.k3b", K3bWriter::write(manyMeshes(30))), 30, false, 4},
      {"skin, bones and attached sprites", files.write("skinned.k3b", K3bWriter::write(skinned(20))), 3, true, 1},
  };
  constexpr int kSprites = 4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<uint64_t, kKinds + 1> first{};
    {
      const LoadAllowance::Scope load("first.ksb");
      ASSERT_NE(kite::Sprite3D::create(c.path), nullptr);
      first = drawnNow();
    }
    const LoadAllowance::Scope load("layout.ksb");
    std::vector<std::array<uint64_t, kKinds + 1>> drawn;
    for (int i = 0; i < kSprites; ++i) {
      ASSERT_NE(kite::Sprite3D::create(c.path), nullptr);
      drawn.push_back(drawnNow());
    }
    const auto& each = drawn[0];
    // A mesh is worth more than a node: 4 KB or more.
    EXPECT_GE(each[static_cast<size_t>(Kind::NODES)] * LoadAllowance::costPerItem(Kind::NODES), 4096u * c.meshes);
    EXPECT_EQ(each[static_cast<size_t>(Kind::BONES)] > 0, c.bones);
    // Shared, but drawn by each sprite every frame.
    EXPECT_EQ(each[static_cast<size_t>(Kind::VALUES)], c.lists);
    for (size_t kind = 0; kind <= kKinds; ++kind) {
      SCOPED_TRACE(kind);
      // The first sprite read the file besides.
      EXPECT_GE(first[kind], each[kind]);
      for (int i = 0; i < kSprites; ++i) EXPECT_EQ(drawn[i][kind], (i + 1) * each[kind]);
    }
  }
}

// As a layout naming one model many times: the hits that fit are built,
// the next is refused with one line naming the model and the budget, and
// builds nothing.
TEST_F(Sprite3DCacheHitTest, ReferencesPastTheBudgetAreRefusedAtTheFirstThatDoesNotFit) {
  const std::string path = files.write("many.obj", groupsObj(100));
  ASSERT_NE(kite::Sprite3D::create(path), nullptr);
  uint64_t each = 0;
  {
    const LoadAllowance::Scope load("layout.ksb");
    ASSERT_NE(kite::Sprite3D::create(path), nullptr);
    each = LoadAllowance::drawn(Kind::NODES);
  }
  ASSERT_GT(each, 0u);
  constexpr int kFitting = 3;
  const LoadAllowance::Scope load("layout.ksb");
  // Room for three sprites and one node more: the next sprite's own node
  // (nodes draw as they are made), not its meshes.
  ASSERT_TRUE(LoadAllowance::draw(Kind::NODES, LoadAllowance::budget(Kind::NODES) - kFitting * each - 1));
  testing::internal::CaptureStdout();
  int built = 0;
  kite::Sprite3D* refused = nullptr;
  for (int i = 0; i < 64 && refused == nullptr; ++i) {
    kite::Sprite3D* sprite = kite::Sprite3D::create();
    ASSERT_NE(sprite, nullptr);
    if (sprite->initWithFile(path)) {
      ++built;
    } else {
      refused = sprite;
    }
  }
  const std::string line = testing::internal::GetCapturedStdout();
  EXPECT_EQ(built, kFitting);
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(refused->getChildren().empty());
  EXPECT_TRUE(refused->getMeshes().empty());
  EXPECT_FALSE(load.ok());
  EXPECT_NE(line.find("layout.ksb"), std::string::npos) << line;
  EXPECT_NE(line.find(path), std::string::npos) << line;
  EXPECT_NE(line.find(LoadAllowance::noun(Kind::NODES)), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}

}  // namespace sprite3d_cache_hit_test

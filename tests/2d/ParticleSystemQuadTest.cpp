// ParticleSystemQuad: particles written into quads, texture coordinates,
// the draw command, capacity changes, GL buffers and the batch node.
#include "2d/ParticleSystemQuad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/ParticleBatchNode.h"
#include "2d/SheetFixtures.h"
#include "base/LoadAllowance.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "platform/TempDir.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureTestSupport.h"

namespace particle_quad_test {

using kite::Color4B;
using kite::Color4F;
using kite::ParticleSystem;
using kite::ParticleSystemQuad;
using kite::Rect;
using kite::V3F_C4B_T2F_Quad;
using kite::Vec2;
using kite_test::GLCall;
using kite_test::GLCallRecorder;

// Returned by the random source that steadySystem installs, so every particle it emits gets the
// same, known values.
constexpr int32_t kMiddle = 1 << 30;  // every ranged draw gives its base

// Shares its helpers across this file's tests, which read quads, indices and GL buffer names
// straight from the system rather than from a rendered image.
class ParticleSystemQuadTest : public texture_test_support::TexturedNodeTest {
 protected:
  // A system whose particles sit still at the emitter for 10 s, one born
  // per update of 0.1 s.
  static ParticleSystemQuad* steadySystem(int total) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
    EXPECT_NE(system, nullptr);
    system->setRandomSource([] { return kMiddle; });
    system->setLife(10.0f);
    system->setStartSize(4.0f);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setStartColor(Color4F(1, 1, 1, 1));
    system->setEndColor(Color4F(1, 1, 1, 1));
    // One update of 0.1 s asks for 1.05 births, so rounding cannot leave an update just short of
    // one birth; the 0.05 surplus adds up to a full extra birth only after about twenty updates,
    // and no test here runs that many.
    system->setEmissionRate(10.5f);
    // With an infinite duration the system never stops on its own, so only stopSystem or a reset
    // can end emission.
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    return system;
  }

  // Only x and y are compared, with a tolerance, because rotated corners come from sine and cosine
  // and keep tiny residues; z is checked separately.
  static void expectPoint(const kite::Vec3& vertex, float x, float y, const char* what) {
    EXPECT_NEAR(vertex.x, x, 1e-5f) << what;
    EXPECT_NEAR(vertex.y, y, 1e-5f) << what;
  }
  static void expectTex(const kite::V3F_C4B_T2F& vertex, float u, float v, const char* what) {
    EXPECT_FLOAT_EQ(vertex.texCoords.u, u) << what;
    EXPECT_FLOAT_EQ(vertex.texCoords.v, v) << what;
  }
};

// The quad is a square of side size centred on the given position. For example, size 10 at (100,
// 50) gives corners from 95 to 105 in x and 45 to 55 in y. A positive rotation turns the corners
// clockwise: bottom-left (-1, -1) moves to (-1, 1).
TEST_F(ParticleSystemQuadTest, ParticlesBecomeSquaresOfTheirColour) {
  struct Case {
    const char* what;
    float size;
    Vec2 at;
    float rotation;
    bool opacityModifyRGB;
    Color4F colour;
    Vec2 bl, br, tl, tr;
    Color4B expected;
  };
  // Colours become bytes by truncation after clamping to [0, 1]. Premultiplied (1, 0.5, 0, 0.5)
  // scales RGB by alpha to 0.5, 0.25, 0, which gives 127, 63, 0 and alpha 127. The straight case
  // gives 255, 127, 0, 127, and out-of-range components clamp to 0 or 255.
  const Case cases[] = {
      {"axis-aligned", 10, Vec2(100, 50), 0, false, Color4F(1, 1, 1, 1), Vec2(95, 45), Vec2(105, 45), Vec2(95, 55),
       Vec2(105, 55), Color4B(255, 255, 255, 255)},
      {"rotated 90", 2, Vec2(0, 0), 90, false, Color4F(0, 0, 1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, 1),
       Vec2(1, -1), Color4B(0, 0, 255, 255)},
      {"premultiplied", 2, Vec2(0, 0), 0, true, Color4F(1, 0.5f, 0, 0.5f), Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1),
       Vec2(1, 1), Color4B(127, 63, 0, 127)},
      {"straight", 2, Vec2(0, 0), 0, false, Color4F(1, 0.5f, 0, 0.5f), Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1),
       Vec2(1, 1), Color4B(255, 127, 0, 127)},
      {"drifted past the ends", 2, Vec2(0, 0), 0, false, Color4F(1.5f, -0.25f, 1.0000001f, 2), Vec2(-1, -1),
       Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1), Color4B(255, 0, 255, 255)},
  };
  for (const Case& c : cases) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    ASSERT_NE(system, nullptr);
    system->setOpacityModifyRGB(c.opacityModifyRGB);
    // Value-initialised, so every field the case does not set is zero, including the time to live.
    ParticleSystem::Particle particle{};
    particle.size = c.size;
    particle.rotation = c.rotation;
    particle.color = c.colour;
    // Called directly without an update, so the result depends only on the particle and the
    // position passed in.
    system->updateQuadWithParticle(&particle, c.at);
    const V3F_C4B_T2F_Quad& quad = system->getQuads()[0];
    expectPoint(quad.bl.vertices, c.bl.x, c.bl.y, c.what);
    expectPoint(quad.br.vertices, c.br.x, c.br.y, c.what);
    expectPoint(quad.tl.vertices, c.tl.x, c.tl.y, c.what);
    expectPoint(quad.tr.vertices, c.tr.x, c.tr.y, c.what);
    for (const kite::V3F_C4B_T2F* vertex : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
      EXPECT_EQ(vertex->colors, c.expected) << c.what;
      EXPECT_EQ(vertex->vertices.z, 0.0f) << c.what;
    }
  }
}

// The rectangle in points is multiplied by the content scale factor, then divided by the texture's
// pixel size. For example, at scale 2, (8, 4, 16, 8) becomes pixels (16, 8, 32, 16), which on 64 ×
// 32 gives u from 0.25 to 0.75 and v from 0.25 to 0.75. Top has the smaller v.
TEST_F(ParticleSystemQuadTest, TextureCoordinatesComeFromTheRectangleInPixels) {
  struct Case {
    float scale;
    Rect rect;  // points
    float left, right, top, bottom;
  };
  const Case cases[] = {
      {1, Rect(0, 0, 64, 32), 0, 1, 0, 1},
      {1, Rect(16, 8, 32, 16), 0.25f, 0.75f, 0.25f, 0.75f},
      {2, Rect(8, 4, 16, 8), 0.25f, 0.75f, 0.25f, 0.75f},
  };
  kite::Texture2D* texture = texture_test_support::whiteTexture(64, 32);
  for (const Case& c : cases) {
    // The content scale factor is global Director state, so each case sets it again before its
    // system is made.
    kite::Director::getInstance()->setContentScaleFactor(c.scale);
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(3);
    ASSERT_NE(system, nullptr);
    system->setTextureWithRect(texture, c.rect);
    // Every quad of the capacity gets the coordinates, not just live ones, so all three are
    // checked.
    for (int i = 0; i < 3; ++i) {
      const V3F_C4B_T2F_Quad& quad = system->getQuads()[i];
      expectTex(quad.bl, c.left, c.bottom, "bottom-left");
      expectTex(quad.br, c.right, c.bottom, "bottom-right");
      expectTex(quad.tl, c.left, c.top, "top-left");
      expectTex(quad.tr, c.right, c.top, "top-right");
    }
  }
}

// Setting the texture already in use again only rewrites the texture coordinates. A different
// texture also re-derives the opacity-modifies-RGB flag from that texture, and null is accepted.
TEST_F(ParticleSystemQuadTest, SameTextureNameOnlyResetsTheCoordinates) {
  kite::Texture2D* texture = texture_test_support::whiteTexture(8, 8, true);
  ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(2);
  ASSERT_NE(system, nullptr);
  system->setTexture(texture);
  EXPECT_TRUE(system->isOpacityModifyRGB());
  system->setOpacityModifyRGB(false);
  // One coordinate is overwritten so that the reset by the next setTexture can be seen.
  system->getQuads()[1].tr.texCoords = {0.5f, 0.5f};
  system->setTexture(texture);
  expectTex(system->getQuads()[1].tr, 1, 0, "coordinates reset");
  EXPECT_FALSE(system->isOpacityModifyRGB()) << "the blend rules are not revisited";

  system->setTexture(texture_test_support::whiteTexture(8, 8, true));
  EXPECT_TRUE(system->isOpacityModifyRGB());
  system->setTexture(nullptr);
  EXPECT_EQ(system->getTexture(), nullptr);
}

// A draw queues one command holding six vertices per live particle, as two triangles per quad.
// Three particles give one batch of 18 vertices, and no command is queued with zero particles or
// without a texture.
TEST_F(ParticleSystemQuadTest, DrawQueuesOneCommandOfTheLiveQuadsWhenThereIsSomethingToDraw) {
  struct Case {
    const char* what;
    int updates;
    bool textured;
    size_t batches;
  };
  const Case cases[] = {
      {"three live particles", 3, true, 1},
      {"no live particles", 0, true, 0},
      {"no texture", 3, false, 0},
  };
  for (const Case& c : cases) {
    ParticleSystemQuad* system = steadySystem(5);
    if (c.textured) system->setTexture(texture_test_support::whiteTexture(4, 4));
    for (int i = 0; i < c.updates; ++i) system->update(0.1f);
    // steadySystem emits exactly one particle per update here, so the count equals the number of
    // updates.
    EXPECT_EQ(system->getParticleCount(), c.updates) << c.what;

    // A fresh renderer in each case keeps the batch and vertex counts from adding up across cases.
    kite::Renderer renderer;
    renderer.initGLView();
    GLCallRecorder recorder;
    system->draw(&renderer, kite::Mat4::IDENTITY, 0);
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), c.batches) << c.what;
    EXPECT_EQ(renderer.getDrawnVertices(), c.batches * size_t(c.updates) * 6) << c.what;
  }
}

// The system owns two buffer names from creation, and a vertex array object only when shareable
// VAOs are configured and the extension entry point is loaded.
TEST_F(ParticleSystemQuadTest, UpdatesUploadTheQuadsToTheVertexBuffer) {
  ParticleSystemQuad* system = steadySystem(4);
  const GLuint* buffers = system->getBufferNames();
  EXPECT_NE(buffers[0], 0u);
  EXPECT_NE(buffers[1], 0u);
  const bool vao = kite::Configuration::getInstance()->supportsShareableVAO() && kite::gl.GenVertexArraysOES;
  EXPECT_EQ(system->getVAOName() != 0, vao);

  GLCallRecorder recorder;
  system->update(0.1f);
  ASSERT_EQ(recorder.count(GLCall::BufferSubData), 1);
  for (const kite_test::RecordedGLCall& call : recorder.calls()) {
    if (call.call != GLCall::BufferSubData) continue;
    EXPECT_EQ(call.args[0], GL_ARRAY_BUFFER);
    // The size argument of glBufferSubData is 4 quads × 96 bytes. Each quad has four vertices of
    // 24 bytes: 12 for position, 4 for colour and 8 for texture coordinates. The whole capacity is
    // sent, not only the one live quad.
    EXPECT_EQ(call.args[2], 4 * 96) << "every quad of the capacity";
  }
  recorder.clear();
  // Hidden systems still simulate, but the upload is skipped.
  system->setVisible(false);
  system->update(0.1f);
  EXPECT_EQ(recorder.count(GLCall::BufferSubData), 0) << "hidden systems upload nothing";
}

// setTotalParticles also resets the system and sets the emission rate to total / life. Lowering to
// 3 of 6 allocated slots keeps the arrays and gives a rate of 3 / 10 = 0.3. Raising to 20
// reallocates and gives 20 / 10 = 2.
TEST_F(ParticleSystemQuadTest, LoweringTheTotalKeepsTheArraysAndRaisingItReplacesThem) {
  ParticleSystemQuad* system = steadySystem(6);
  system->setTexture(texture_test_support::whiteTexture(4, 4));
  for (int i = 0; i < 4; ++i) system->update(0.1f);
  ASSERT_EQ(system->getParticleCount(), 4);
  V3F_C4B_T2F_Quad* quads = system->getQuads();
  // The system is stopped first so the test can show that setTotalParticles makes it active again.
  system->stopSystem();

  system->setTotalParticles(3);
  EXPECT_EQ(system->getQuads(), quads);
  EXPECT_EQ(system->getAllocatedParticles(), 6);
  EXPECT_EQ(system->getTotalParticles(), 3);
  EXPECT_FLOAT_EQ(system->getEmissionRate(), 0.3f);
  EXPECT_TRUE(system->isActive());
  // Slot 3 held a live particle; its time to live is zeroed rather than the record being dropped.
  EXPECT_EQ(system->getParticles()[3].timeToLive, 0.0f) << "every live particle dies at the next update";

  system->setTotalParticles(20);
  EXPECT_EQ(system->getAllocatedParticles(), 20);
  EXPECT_EQ(system->getTotalParticles(), 20);
  EXPECT_FLOAT_EQ(system->getEmissionRate(), 2.0f);
  const GLushort* last = system->getIndices() + 19 * 6;
  // Quad 19 uses vertices 19 × 4 = 76 to 79. The two triangles share the edge 77–78, in the order
  // 0, 1, 2, 3, 2, 1.
  EXPECT_EQ(std::vector<GLushort>(last, last + 6), (std::vector<GLushort>{76, 77, 78, 79, 78, 77}));
  expectTex(system->getQuads()[19].tr, 1, 0, "new quads get texture coordinates");
  system->update(0.1f);
  // All four zeroed particles die at once, and nothing is born in this update.
  EXPECT_EQ(system->getParticleCount(), 0);
}

// The systems made in one load share its 250,000 particle slots: made
// whole or grown, and a list read inside the load names itself when it
// passes them.
TEST_F(ParticleSystemQuadTest, SystemsOfOneLoadShareItsParticleSlots) {
  kite::testing_support::TempDir dir;
  kite::ValueMap list;
  list["maxParticles"] = 10;
  list["particleLifespan"] = 1.0f;
  // The list asks for 10 particles, so each system created from it draws 10 slots.
  const std::string listPath = sheet_fixtures::writePlist(dir, "sparks.plist", list);
  {
    const kite::LoadAllowance::Scope load("screen");
    ASSERT_NE(ParticleSystemQuad::createWithTotalParticles(100000), nullptr);
    ParticleSystemQuad* grown = ParticleSystemQuad::createWithTotalParticles(10);
    ASSERT_NE(grown, nullptr);
    grown->setTotalParticles(100000);
    EXPECT_EQ(grown->getAllocatedParticles(), 100000);
    ASSERT_NE(ParticleSystemQuad::createWithTotalParticles(49990), nullptr);
    ASSERT_NE(ParticleSystemQuad::create(listPath), nullptr);
    // 100,000 + 10 grown by 99,990 + 49,990 + 10 from the list adds up to exactly the 250,000
    // budget.
    EXPECT_EQ(kite::LoadAllowance::drawn(kite::LoadAllowance::Kind::PARTICLES), 250000u);

    testing::internal::CaptureStdout();
    // The next 10 slots would pass the budget, so creation fails and the refusal is logged with
    // the scope name and the list path.
    EXPECT_EQ(ParticleSystemQuad::create(listPath), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("screen refused: " + listPath + " passes the load's budget of 250000 particles"),
              std::string::npos)
        << log;
  }
  {
    // A new scope starts with its own full budget.
    const kite::LoadAllowance::Scope load("screen");
    ParticleSystemQuad* grown = ParticleSystemQuad::createWithTotalParticles(10);
    // One slot short of growing from 10 to 100,000.
    ASSERT_TRUE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::PARTICLES, 250000 - 10 - 99989));
    testing::internal::CaptureStdout();
    grown->setTotalParticles(100000);
    // The refusal is logged; the output is captured only to keep it out of the test log.
    testing::internal::GetCapturedStdout();
    // A refused growth leaves the allocation as it was.
    EXPECT_EQ(grown->getAllocatedParticles(), 10);
  }
}

// Attaching to a batch node frees the system's own quads, buffers and VAO, and copies its quads
// into the batch atlas starting at the atlas index. Detaching rebuilds the quads and buffers and
// keeps the texture.
TEST_F(ParticleSystemQuadTest, BatchNodeTakesTheQuadsAndDisablesDeadOnes) {
  kite::Texture2D* texture = texture_test_support::whiteTexture(4, 4);
  kite::ParticleBatchNode* batch = kite::ParticleBatchNode::createWithTexture(texture, 8);
  ASSERT_NE(batch, nullptr);
  ParticleSystemQuad* system = steadySystem(3);
  system->setTexture(texture);
  system->setPosition(10, 20);
  system->setPositionType(ParticleSystem::PositionType::GROUPED);
  system->update(0.1f);
  ASSERT_EQ(system->getParticleCount(), 1);
  const V3F_C4B_T2F_Quad first = system->getQuads()[0];

  // The atlas index must be set before attaching, since the copy starts at that index.
  system->setAtlasIndex(2);
  system->setBatchNode(batch);
  EXPECT_EQ(system->getQuads(), nullptr);
  EXPECT_EQ(system->getBufferNames()[0], 0u);
  EXPECT_EQ(system->getVAOName(), 0u);
  const V3F_C4B_T2F_Quad* atlas = batch->getTextureAtlas()->getQuads();
  EXPECT_EQ(atlas[2].tr.vertices, first.tr.vertices) << "own quads copied from the atlas index";

  // Batched quads are placed in the batch node's space.
  system->update(0.1f);
  ASSERT_EQ(system->getParticleCount(), 2);
  // A grouped particle sits at the node's position (10, 20) in batch space; half of the size 4 is
  // 2, so bottom-left is (8, 18).
  EXPECT_EQ(atlas[3].bl.vertices, kite::Vec3(8, 18, 0));
  kite::Renderer renderer;
  renderer.initGLView();
  system->draw(&renderer, kite::Mat4::IDENTITY, 0);
  renderer.render();
  EXPECT_EQ(renderer.getDrawnBatches(), 0u) << "the batch node draws";

  system->resetSystem();
  system->update(0.1f);  // both die; their quads collapse
  EXPECT_EQ(system->getParticleCount(), 1) << "one born again";
  EXPECT_EQ(atlas[2].tr.vertices, kite::Vec3(0, 0, 0));

  system->setBatchNode(nullptr);
  EXPECT_NE(system->getQuads(), nullptr);
  EXPECT_EQ(system->getTexture(), texture);
  EXPECT_NE(system->getBufferNames()[0], 0u);
}

// The atlas holds quads 0 to 3, so the third particle, at atlas index 2 + 2 = 4, falls outside it.
// The updates and the disableParticle calls with 4 and -1 only have to complete; nothing about the
// atlas is asserted.
TEST_F(ParticleSystemQuadTest, QuadsOutsideTheBatchAtlasAreNotWritten) {
  kite::ParticleBatchNode* batch = kite::ParticleBatchNode::createWithTexture(nullptr, 4);
  ASSERT_NE(batch, nullptr);
  ParticleSystemQuad* system = steadySystem(3);
  system->setAtlasIndex(2);
  system->setBatchNode(batch);
  for (int i = 0; i < 3; ++i) system->update(0.1f);
  EXPECT_EQ(system->getParticleCount(), 3);
  batch->disableParticle(4);
  batch->disableParticle(-1);
}

TEST_F(ParticleSystemQuadTest, DescribesItselfWithTagAndTotal) {
  ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(12);
  ASSERT_NE(system, nullptr);
  system->setTag(5);
  EXPECT_EQ(system->getDescription(), "<ParticleSystemQuad | Tag = 5, Total Particles = 12>");
  // Without arguments, create gives 150 particles.
  EXPECT_EQ(ParticleSystemQuad::create()->getTotalParticles(), 150);
}

}  // namespace particle_quad_test

/*
 * Checks render state blocks on the GL context. It covers which bits a block sets when a state
 * departs from the default, and what bind sends to GL as seen by a call recorder. It also covers
 * how the default block tracks what GL holds so that only differences are restored, how chained
 * states apply ancestors first, and how a state keeps and binds its texture. SetUp recreates the
 * default block and then forces GL into the values it records, so GL and the default block start
 * each test in agreement.
 */
#include "renderer/RenderState.h"

#include <gtest/gtest.h>

#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Texture2D.h"
#include "support/DirectorEnder.h"

namespace render_state_test {

using kite::gl;
using kite_test::GLCall;
using kite_test::GLCallRecorder;
using Block = kite::RenderState::StateBlock;

// Reads one integer GL state; returns 0 if the query writes nothing.
GLint glIntegerOf(GLenum name) {
  GLint value = 0;
  gl.GetIntegerv(name, &value);
  return value;
}

// A render state whose parent the test chooses, as passes and techniques do.
class ChainedState : public kite::RenderState {
 public:
  // Sets the parent directly and hands the state to the autorelease pool, so the caller holds no
  // reference of its own.
  static ChainedState* create(kite::RenderState* parent) {
    auto* state = new ChainedState();
    state->_parent = parent;
    state->autorelease();
    return state;
  }
};

// A real one-pixel texture.
class NamedTexture : public kite::Texture2D {
 public:
  NamedTexture() {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    // One opaque white RGBA pixel, 4 bytes, 1 by 1.
    initWithData(pixel, 4, PixelFormat::RGBA8888, 1, 1, kite::Size(1, 1));
  }
};

class RenderStateTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    // A fresh default block, and GL holding exactly what it records.
    kite::RenderState::finalize();
    kite::RenderState::initialize();
    // These match the default block: blending on with ONE, ZERO; culling off, back side,
    // counter-clockwise front; depth test on, depth write off, LESS.
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_ONE, GL_ZERO);
    gl.Disable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CCW);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.DepthFunc(GL_LESS);
    // These raw calls went around the state cache, so the cache is told to forget what it holds.
    kite::GL::invalidateStateCache();
  }

  static Block* defaults() { return Block::getDefaultState(); }
};

TEST_F(RenderStateTest, BitsMarkExactlyTheStatesThatDifferFromTheDefaults) {
  struct Case {
    const char* what;
    void (*change)(Block*);
    void (*undo)(Block*);
    uint64_t bit;
  };
  // Each case moves one state away from the default and back. The bit must appear and then clear,
  // and changing only the blend source marks the same bit as the whole function.
  const Case cases[] = {
      {"blend off", [](Block* b) { b->setBlend(false); }, [](Block* b) { b->setBlend(true); }, Block::RS_BLEND},
      {"blend function",
       [](Block* b) { b->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}); },
       [](Block* b) { b->setBlendFunc({GL_ONE, GL_ZERO}); }, Block::RS_BLEND_FUNC},
      {"blend source", [](Block* b) { b->setBlendSrc(GL_SRC_ALPHA); }, [](Block* b) { b->setBlendSrc(GL_ONE); },
       Block::RS_BLEND_FUNC},
      {"cull face on", [](Block* b) { b->setCullFace(true); }, [](Block* b) { b->setCullFace(false); },
       Block::RS_CULL_FACE},
      {"cull front", [](Block* b) { b->setCullFaceSide(GL_FRONT); }, [](Block* b) { b->setCullFaceSide(GL_BACK); },
       Block::RS_CULL_FACE_SIDE},
      {"depth test off", [](Block* b) { b->setDepthTest(false); }, [](Block* b) { b->setDepthTest(true); },
       Block::RS_DEPTH_TEST},
      {"depth write on", [](Block* b) { b->setDepthWrite(true); }, [](Block* b) { b->setDepthWrite(false); },
       Block::RS_DEPTH_WRITE},
      {"depth function", [](Block* b) { b->setDepthFunction(GL_LEQUAL); },
       [](Block* b) { b->setDepthFunction(GL_LESS); }, Block::RS_DEPTH_FUNC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new block sets no bits.
    Block* block = Block::create();
    EXPECT_EQ(block->getBits(), 0u);
    c.change(block);
    EXPECT_EQ(block->getBits(), c.bit);
    c.undo(block);
    EXPECT_EQ(block->getBits(), 0u);
  }
}

TEST_F(RenderStateTest, BindAppliesChangedStatesAndRestoresTheDefaultsItTouched) {
  Block* culling = Block::create();
  culling->setCullFace(true);
  culling->setDepthFunction(GL_LEQUAL);
  Block* plain = Block::create();

  GLCallRecorder recorder;
  // Only the two changed states reach GL, and the default block's bits now record that GL differs
  // in those two.
  culling->bind();
  EXPECT_EQ(recorder.sequence(), "Enable DepthFunc");
  EXPECT_EQ(recorder.count(GLCall::Enable, GL_CULL_FACE), 1);
  EXPECT_TRUE(gl.IsEnabled(GL_CULL_FACE));
  EXPECT_EQ(defaults()->getBits(), Block::RS_CULL_FACE | Block::RS_DEPTH_FUNC);

  // Bound again, nothing differs from what GL holds.
  recorder.clear();
  culling->bind();
  // GL already holds everything the block asks for, so nothing is sent.
  EXPECT_EQ(recorder.total(), 0u);

  // A block of defaults puts back only what the last one changed.
  plain->bind();
  // The plain block restores culling and the depth function, and the default block's bits return
  // to 0.
  EXPECT_EQ(recorder.sequence(), "Disable DepthFunc");
  EXPECT_EQ(recorder.count(GLCall::Disable, GL_CULL_FACE), 1);
  EXPECT_EQ(recorder.count(GLCall::DepthFunc, GL_LESS), 1);
  EXPECT_FALSE(gl.IsEnabled(GL_CULL_FACE));
  EXPECT_EQ(defaults()->getBits(), 0u);

  recorder.clear();
  plain->bind();
  EXPECT_EQ(recorder.total(), 0u);
}

TEST_F(RenderStateTest, StatesSetByTheNextBlockAreNotRestoredFirst) {
  Block* first = Block::create();
  first->setCullFace(true);
  first->setDepthWrite(true);
  first->bind();

  Block* second = Block::create();
  second->setDepthWrite(true);
  second->setCullFaceSide(GL_FRONT);

  GLCallRecorder recorder;
  second->bind();
  // Culling goes back to the default; depth write already holds and is left alone.
  EXPECT_EQ(recorder.sequence(), "Disable CullFace");
  EXPECT_EQ(recorder.count(GLCall::DepthMask), 0);
  // GL now culls front faces even though culling is off: the side is applied as a state of its
  // own.
  EXPECT_EQ(glIntegerOf(GL_CULL_FACE_MODE), GL_FRONT);
}

TEST_F(RenderStateTest, BlendFunctionGoesThroughTheStateCache) {
  Block* blending = Block::create();
  blending->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});

  GLCallRecorder recorder;
  blending->bind();
  // The blend pair is sent once, through the cache.
  EXPECT_EQ(recorder.count(GLCall::BlendFunc), 1);

  // The cache already holds the pair: setting it directly costs nothing.
  recorder.clear();
  kite::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(recorder.total(), 0u);

  // Restoring the default pair turns blending off through the cache, and the
  // default block records that GL no longer blends.
  Block::create()->bind();
  // Restoring ONE, ZERO disables GL_BLEND instead of sending the pair, and the default block takes
  // on blend off.
  EXPECT_EQ(recorder.count(GLCall::Disable, GL_BLEND), 1);
  EXPECT_FALSE(gl.IsEnabled(GL_BLEND));
  EXPECT_FALSE(defaults()->isBlend());
  EXPECT_EQ(defaults()->getBlendFunc(), (kite::BlendFunc{GL_ONE, GL_ZERO}));
}

TEST_F(RenderStateTest, ChainAppliesAncestorsFirstAndKeepsWhatAnyOfThemSets) {
  auto* root = ChainedState::create(nullptr);
  root->getStateBlock()->setCullFace(true);
  root->getStateBlock()->setDepthFunction(GL_LEQUAL);
  auto* leaf = ChainedState::create(root);
  leaf->getStateBlock()->setDepthFunction(GL_GREATER);

  GLCallRecorder recorder;
  leaf->bind(nullptr);
  // The leaf's depth function wins over its ancestor's.
  EXPECT_EQ(recorder.sequence(), "Enable DepthFunc DepthFunc");
  EXPECT_EQ(recorder.calls().back().args[0], GL_GREATER);
  EXPECT_TRUE(gl.IsEnabled(GL_CULL_FACE));

  // A state without the ancestor restores culling and the depth function.
  recorder.clear();
  ChainedState::create(nullptr)->bind(nullptr);
  // Culling and the depth function are restored once each, though two blocks had set the depth
  // function.
  EXPECT_EQ(recorder.sequence(), "Disable DepthFunc");
}

TEST_F(RenderStateTest, TextureIsRetainedAndBoundOnUnitZero) {
  auto* texture = new NamedTexture();
  auto* state = ChainedState::create(nullptr);
  state->setTexture(texture);
  // setTexture retains, so the count goes from 1 to 2; setting the same texture again adds
  // nothing.
  EXPECT_EQ(texture->getReferenceCount(), 2u);
  state->setTexture(texture);
  EXPECT_EQ(texture->getReferenceCount(), 2u);

  kite::GL::bindTexture2D(0);  // the upload left it bound
  GLCallRecorder recorder;
  state->bind(nullptr);
  // Binding the state binds its texture on unit zero.
  EXPECT_EQ(recorder.count(GLCall::BindTexture, GL_TEXTURE_2D), 1);
  GLint bound = 0;
  gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), texture->getName());

  state->setTexture(nullptr);
  // Clearing the texture releases the state's reference and leaves the test's own, which the next
  // line drops.
  EXPECT_EQ(texture->getReferenceCount(), 1u);
  texture->release();
}

}  // namespace render_state_test

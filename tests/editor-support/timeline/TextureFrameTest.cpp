// Texture key frames on real sprites: a cached sprite frame, or an image
// file when no frame has the name; the sprite keeps its blend function.
#include <gtest/gtest.h>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/timeline/Frame.h"
#include "renderer/GLTestSupport.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"

namespace texture_frame_test {

using editor::timeline::TextureFrame;

// Each test needs a live GL context and a content scale of 1, so a sprite's content size equals
// the pixel size of the frame or image it shows.
class TextureFrameTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    // The 8 x 4 image serves both tests: the first slices a smaller frame from it, the second
    // loads it whole, which is why their expected sizes differ.
    dir.write("kf-texture.png", sheet_fixtures::Canvas(8, 4).png());
  }
  // Emptying the frame cache, the texture cache and the autorelease pool keeps a frame or texture
  // registered by one test from answering the next test's lookup.
  void TearDown() override {
    kite::SpriteFrameCache::destroyInstance();
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  kite::testing_support::TempDir dir;
};

TEST_F(TextureFrameTest, ACachedSpriteFrameIsShown) {
  kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(dir / "kf-texture.png");
  ASSERT_NE(texture, nullptr);
  kite::ValueMap frames;
  // The frame is registered under the exact name the key frame will later ask for.
  frames["kf-frame.png"] = sheet_fixtures::frameDict(0, {0, 0, 2, 2, false, 0, 0, 2, 2, {}});
  kite::ValueMap sheet = sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0));
  kite::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
  kite::SpriteFrame* cached = kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("kf-frame.png");
  ASSERT_NE(cached, nullptr);

  kite::Sprite* sprite = kite::Sprite::create();
  TextureFrame* frame = TextureFrame::create();
  frame->setTextureName("kf-frame.png");
  frame->setNode(sprite);
  // The frame passes itself as the next frame and 0 as the frame number; only its texture name
  // affects the sprite.
  frame->onEnter(frame, 0);
  // The same texture pointer shows the cached frame's texture was used rather than a fresh image
  // load.
  EXPECT_EQ(sprite->getTexture(), texture);
  // 2 x 2 is the frame's size rather than the whole 8 x 4 texture, so the sprite shows only the
  // frame's rectangle.
  EXPECT_EQ(sprite->getContentSize(), kite::Size(2, 2));
}

TEST_F(TextureFrameTest, ANameThatIsNoSpriteFrameLoadsTheImageFileAndKeepsTheBlendFunction) {
  kite::Sprite* sprite = kite::Sprite::create();
  const kite::BlendFunc additive = {GL_SRC_ALPHA, GL_ONE};
  // The additive blend is set before the frame is entered, so a texture change that reset it would
  // show in the last check.
  sprite->setBlendFunc(additive);
  TextureFrame* frame = TextureFrame::create();
  // A file path matches no sprite frame name, so the key frame falls back to loading the image
  // file.
  frame->setTextureName(dir / "kf-texture.png");
  frame->setNode(sprite);
  frame->onEnter(frame, 0);
  ASSERT_NE(sprite->getTexture(), nullptr);
  EXPECT_EQ(sprite->getContentSize(), kite::Size(8, 4));
  EXPECT_EQ(sprite->getBlendFunc(), additive) << "a new texture would pick its own";
}

}  // namespace texture_frame_test

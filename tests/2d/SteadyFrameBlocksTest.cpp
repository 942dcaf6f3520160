// A steady frame takes no large block: the renderer's batches and a batch
// node's atlas, changed every frame, go into the storage made for them, in
// the engine and in the GL driver alike. A block taken and freed each frame
// is given back to the system and faulted in again by allocators that
// return freed memory soon (mimalloc within milliseconds). Counted through
// the address sanitizer's hooks, so only in the sanitized build.
#include <gtest/gtest.h>

#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/DecodePeakProbe.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureTestSupport.h"

namespace steady_frame_blocks_test {

using kite::Sprite;
using kite::SpriteBatchNode;

// glibc's default mmap threshold: a block this large is mapped on its own
// and unmapped when freed. The software driver's own per-frame bin blocks
// (64 KiB) stay below it.
constexpr uint64_t kLargeBlock = uint64_t{128} << 10;
// Each group's vertices pass the large block several times over.
constexpr int kSprites = 4000;

class SteadyFrameBlocksTest : public kite_test::ScenePictureTest {
 protected:
  SteadyFrameBlocksTest() : ScenePictureTest(256, 256) {}

  // Moves every sprite a point, so every frame sends all its vertices again.
  void moveAll(int frame) {
    for (size_t i = 0; i < sprites.size(); ++i)
      sprites[i]->setPosition(static_cast<float>((static_cast<int>(i) * 7 + frame) % 256),
                              static_cast<float>((static_cast<int>(i) * 13) % 256));
  }

  std::vector<Sprite*> sprites;
};

TEST_F(SteadyFrameBlocksTest, MovingSpritesAndABatchNodeTakeNoLargeBlockAfterTheFirstFrames) {
  if (!image_test_support::DecodePeakProbe::counted()) GTEST_SKIP() << "blocks are counted in the sanitized build";
  kite::Texture2D* texture = texture_test_support::solidTexture({0, 255, 0, 255}, 4);
  // Loose sprites go to the renderer's quad batch.
  for (int i = 0; i < kSprites; ++i) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    scene->addChild(sprite);
    sprites.push_back(sprite);
  }
  // A batch node's children go to its own atlas, sent again when they move.
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, kSprites);
  ASSERT_NE(batch, nullptr);
  scene->addChild(batch);
  for (int i = 0; i < kSprites; ++i) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    batch->addChild(sprite);
    sprites.push_back(sprite);
  }

  kite::Director* director = kite::Director::getInstance();
  int frame = 0;
  for (; frame < 5; ++frame) {
    moveAll(frame);
    director->mainLoop();
  }
  uint64_t largest = 0;
  {
    image_test_support::DecodePeakProbe probe;
    for (; frame < 15; ++frame) {
      moveAll(frame);
      director->mainLoop();
    }
    largest = probe.largestBlock();
  }
  EXPECT_LT(largest, kLargeBlock) << "a steady frame took a block of " << largest << " bytes";

  // And it drew them: the first sprite, last moved to (14, 0), covers (14, 1).
  readFrame();
  EXPECT_EQ(pixel(14, 1), kite::Color4B(0, 255, 0, 255));
}

}  // namespace steady_frame_blocks_test

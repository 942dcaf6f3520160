// A steady frame takes no block of 8 KB or more for the engine: the
// renderer's batches and a batch node's atlas, changed every frame, go into
// the storage made for them, in the engine and in the GL buffers it fills.
// A block taken and freed each frame is given back to the system and
// faulted in again by allocators that return freed memory soon (mimalloc
// within milliseconds). The software GL driver's own scratch for each draw
// (64 KiB blocks) is its own, taken whatever the engine sends, and is not
// held here. Counted through the address sanitizer's hooks, so only in the
// sanitized build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/FrameBlockProbe.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureTestSupport.h"

namespace steady_frame_blocks_test {

using kite::Sprite;
using kite::SpriteBatchNode;

using frame_block_probe::Block;
using frame_block_probe::FrameBlockProbe;

// Each group's vertices (96 bytes a sprite) pass 8 KB many times over.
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

TEST_F(SteadyFrameBlocksTest, MovingSpritesAndABatchNodeTakeNoBlockOf8KBForTheEngineAfterTheFirstFrames) {
  if (!FrameBlockProbe::counted()) GTEST_SKIP() << "blocks are counted in the sanitized build";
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
  std::vector<Block> blocks;
  size_t lost = 0;
  {
    FrameBlockProbe probe;
    // The probe's own check: a block the program takes is the engine's.
    std::vector<char> own(FrameBlockProbe::kLeastBytes);
    own[0] = 1;
    for (; frame < 15; ++frame) {
      moveAll(frame);
      director->mainLoop();
    }
    lost = probe.lost();
    blocks = probe.close();
  }
  ASSERT_EQ(lost, 0u);
  ASSERT_FALSE(blocks.empty());
  EXPECT_TRUE(blocks.front().engines && blocks.front().size == FrameBlockProbe::kLeastBytes)
      << "the probe did not see the test's own block as the program's: " << blocks.front().takenBy;
  std::string engines;
  for (size_t i = 1; i < blocks.size(); ++i)
    if (blocks[i].engines) engines += std::to_string(blocks[i].size) + " bytes by " + blocks[i].takenBy + "\n";
  EXPECT_EQ(engines, "") << "steady frames took blocks of 8 KB or more for the engine";

  // And it drew them: the first sprite, last moved to (14, 0), covers (14, 1).
  readFrame();
  EXPECT_EQ(pixel(14, 1), kite::Color4B(0, 255, 0, 255));
}

}  // namespace steady_frame_blocks_test

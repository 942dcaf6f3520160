// The stage objects' level-file keys: grass's picture number, and every
// object's keys read back from what it saved.
#include <gtest/gtest.h>

#include "HeroTestSupport.h"
#include "TextureObjGrass.h"
#include "2d/Sprite.h"
#include "renderer/TextureCache.h"

namespace stage_object_keys_test {

using hero_test_support::HeroWorldTest;

using StageObjectKeysTest = HeroWorldTest;

TEST_F(StageObjectKeysTest, GrassShowsItsPictureNumberCappedAt19AndIsNeverMirrored) {
  kite::TextureCache* textures = director->getTextureCache();
  const struct {
    int id;
    int shown;
  } cases[] = {{3, 3}, {19, 19}, {25, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TextureObjGrass* grass = TextureObjGrass::create();
    kite::ValueMap config{{"TextureID", kite::Value(c.id)}, {"IsFlipX", kite::Value(1)},
                          {"ScaleX", kite::Value(2.0f)}, {"ScaleY", kite::Value(0.5f)}};
    grass->loadConfig(config);
    EXPECT_EQ(grass->getGrassSprite()->getTexture(), textures->addImage(TextureObjGrass::pictureOf(c.shown)));
    EXPECT_FALSE(grass->isFlipX());
    EXPECT_EQ(grass->getGrassSprite()->getScaleX(), 2.0f);
    kite::ValueMap saved;
    grass->saveConfig(saved);
    EXPECT_EQ(saved["TextureID"].asInt(), c.shown);
    EXPECT_EQ(saved["IsFlipX"].asInt(), 0);
    EXPECT_EQ(saved["ScaleY"].asFloat(), 0.5f);
    // Scaled picture: 128 × 16 px.
    EXPECT_TRUE(grass->containsPoint(kite::Vec2(64, 8)));
    EXPECT_FALSE(grass->containsPoint(kite::Vec2(65, 0)));
  }
  // A fresh grass shows picture 1; no key keeps the number.
  TextureObjGrass* grass = TextureObjGrass::create();
  EXPECT_EQ(grass->getGrassSprite()->getTexture(), textures->addImage(TextureObjGrass::pictureOf(1)));
  kite::ValueMap none;
  grass->loadConfig(none);
  EXPECT_EQ(grass->getTextureID(), 1);
  // No body: the hero walks through grass.
  place(grass, 100, 100);
  EXPECT_EQ(grass->getBody(), nullptr);
}

}  // namespace stage_object_keys_test

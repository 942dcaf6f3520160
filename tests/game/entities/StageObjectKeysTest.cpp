// The stage objects' level-file keys: grass's picture number, and every
// object's keys read back from what it saved.
#include <gtest/gtest.h>

#include "EntityKeys.h"
#include "entities/EntityFactory.h"
#include "entities/TextureObjGrass.h"
#include "game/hero/HeroTestSupport.h"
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

// What the start-up catalogue check relies on: every class the catalogue
// names is built by name and answers its catalogue index as its type.
TEST_F(StageObjectKeysTest, FactoryBuildsEveryCatalogueClassWithItsType) {
  for (int type = 0; type < entity_class_names::kCount; ++type) {
    const char* name = game_test_support::kCatalogueClassNames[type];
    EntityBase* entity = createEntityByClassName(name);
    ASSERT_NE(entity, nullptr) << name;
    EXPECT_EQ(entity->getType(), type) << name;
  }
}

// Each class's keys, as the level files carry them, at values other than a
// fresh entity's: saved back with the same kinds and values.
TEST_F(StageObjectKeysTest, EveryObjectSavesBackTheKeysItLoaded) {
  using kite::Value;
  const struct {
    const char* name;
    kite::ValueMap overrides;
  } cases[] = {
      {"EntityBox", {{"TextureID", Value(2)}, {"z", Value(3)}}},
      {"EntityDynamicTrack",
       {{"ScaleX", Value(-1.0f)}, {"ScaleY", Value(0.5f)}, {"IsFlipX", Value(1)}, {"moveSpeed", Value(-3.0f)}}},
      {"EntityStoneHammer", {{"downSpeed", Value(4.0f)}, {"upSpeed", Value(2.0f)}, {"DelayTime", Value(1.5f)}}},
      {"EntityRig", {{"ScaleX", Value(2.0f)}, {"ScaleY", Value(1.5f)}, {"r", Value(90.0f)}}},
      {"EntityFireFlower",
       {{"ScaleX", Value(1.5f)}, {"ScaleY", Value(0.5f)}, {"WaitTime", Value(2.0f)}, {"DurationTime", Value(1.0f)},
        {"DelayTime", Value(4.0f)}}},
      {"EntityArrow", {{"moveSpeed", Value(5.0f)}, {"r", Value(270.0f)}}},
      {"EntityPlatform",
       {{"ScaleX", Value(0.5f)}, {"ScaleY", Value(2.0f)}, {"IsFlipX", Value(1)}, {"DelayTime", Value(2.0f)},
        {"WaitTime", Value(1.5f)}, {"moveSpeed", Value(2.0f)}}},
      {"TextureObjGrass", {{"ScaleX", Value(2.0f)}, {"ScaleY", Value(0.5f)}, {"TextureID", Value(7)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kite::ValueMap keys;
    std::string refused;
    ASSERT_TRUE(respack::levelEntity(c.name, 320.0f, 96.0f, c.overrides, keys, refused)) << refused;
    EntityBase* entity = createEntityByClassName(c.name);
    ASSERT_NE(entity, nullptr);
    entity->loadConfig(keys);
    kite::ValueMap saved;
    entity->saveConfig(saved);
    EXPECT_EQ(saved.size(), keys.size());
    for (const auto& key : keys) {
      SCOPED_TRACE(key.first);
      const auto found = saved.find(key.first);
      ASSERT_NE(found, saved.end());
      EXPECT_EQ(found->second.getType(), key.second.getType());
      EXPECT_EQ(found->second.asString(), key.second.asString());
    }
  }
}

}  // namespace stage_object_keys_test

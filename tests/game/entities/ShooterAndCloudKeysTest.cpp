// The level-file keys of the cannon, the pea shooter and the wind cloud:
// what they read when a key is absent, and that save and load give each
// other back the same map.
#include <gtest/gtest.h>

#include <string>

#include "entities/EntityDynamicCloud.h"
#include "entities/EntityFactory.h"
#include "entities/EntityShooterBase.h"
#include "game/hero/HeroTestSupport.h"
#include "2d/Sprite.h"

namespace shooter_and_cloud_keys_test {

using hero_test_support::HeroWorldTest;
using kite::Value;
using kite::ValueMap;

// The same kind and the same value.
::testing::AssertionResult sameValue(const Value& expected, const Value& seen) {
  // Both the kind and the description must agree, so a float 3 and an int 3 never count as the
  // same value, whatever their descriptions read.
  if (expected.getType() == seen.getType() && expected.getDescription() == seen.getDescription())
    return ::testing::AssertionSuccess();
  // The message shows both descriptions and both kinds as numbers, so a mismatch in kind alone is
  // still visible.
  return ::testing::AssertionFailure() << "expected " << expected.getDescription() << " (kind "
                                       << static_cast<int>(expected.getType()) << "), saw " << seen.getDescription()
                                       << " (kind " << static_cast<int>(seen.getType()) << ")";
}

// Only checks that each expected key is present with the same value; extra keys in seen pass, so
// callers compare sizes themselves where that matters.
void expectKeys(const ValueMap& expected, const ValueMap& seen) {
  for (const auto& key : expected) {
    auto found = seen.find(key.first);
    // An ASSERT here returns from this helper only, leaving the remaining keys of this call
    // unchecked while the test goes on.
    ASSERT_NE(found, seen.end()) << key.first;
    EXPECT_TRUE(sameValue(key.second, found->second)) << key.first;
  }
}

using ShooterAndCloudKeysTest = HeroWorldTest;

TEST_F(ShooterAndCloudKeysTest, EveryKeyRoundTripsThroughSaveAndLoad) {
  // Position and order keys that every case carries as well as its own.
  const ValueMap base = {{"x", Value(100.0f)}, {"y", Value(200.0f)}, {"z", Value(3)}, {"r", Value(0.0f)}};
  auto with = [&base](ValueMap own) {
    // insert never overwrites, so a key the case sets itself keeps the case's value over the base
    // one.
    own.insert(base.begin(), base.end());
    return own;
  };
  const struct {
    const char* name;
    ValueMap keys;
  } cases[] = {
      {"EntityDynamicCannon",
       with({{"ScaleX", Value(-1.5f)}, {"ScaleY", Value(0.5f)}, {"FireAngle", Value(30.0f)},
             {"FirePower", Value(12.0f)}, {"DelayTime", Value(2.0f)}, {"WaitTime", Value(0.5f)}})},
      {"EntityDynamicPeaShooter",
       with({{"ScaleX", Value(2.0f)}, {"ScaleY", Value(1.25f)}, {"FireAngle", Value(-15.0f)},
             {"FirePower", Value(7.5f)}, {"DelayTime", Value(1.0f)}, {"WaitTime", Value(0.0f)}})},
      {"EntityDynamicCloud",
       with({{"ScaleX", Value(1.5f)}, {"ScaleY", Value(0.75f)}, {"IsFlipX", Value(1)}, {"WaitTime", Value(2.0f)},
             {"DelayTime", Value(0.25f)}, {"BulletCount", Value(4)}, {"UpPowerSense", Value(0.5f)}})},
  };
  // Expected type numbers, in the order of cases; index moves on once per case.
  const int types[] = {24, 7, 9};
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityBase* entity = createEntityByClassName(c.name);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->getType(), types[index++]);
    // loadConfig takes a non-const map, so it gets a copy and c.keys stays as written for the
    // comparison below.
    ValueMap keys = c.keys;
    entity->loadConfig(keys);
    ValueMap saved;
    entity->saveConfig(saved);
    expectKeys(c.keys, saved);
    // saveConfig also writes the class name under "className".
    EXPECT_TRUE(sameValue(Value(c.name), saved["className"]));

    // Loading the saved map into a fresh entity and saving again must give the same size and
    // values: no key is dropped, added or changed by a reload.
    EntityBase* copy = createEntityByClassName(c.name);
    copy->loadConfig(saved);
    ValueMap again;
    copy->saveConfig(again);
    EXPECT_EQ(again.size(), saved.size());
    expectKeys(saved, again);
  }
  // The projectile and the wind zone never come from a level file.
  EXPECT_EQ(createEntityByClassName("BulletBase"), nullptr);
  EXPECT_EQ(createEntityByClassName("PowerSensor"), nullptr);
}

// A shooter keeps its defaults for absent or none keys; the cloud reads its
// two times even when absent, so a level without them gets 0.
TEST_F(ShooterAndCloudKeysTest, AbsentKeysGiveTheDefaults) {
  // keys holds one key set to an empty Value; saved lists what must come out after loading it.
  const struct {
    const char* name;
    ValueMap keys;
    ValueMap saved;
  } cases[] = {
      {"EntityDynamicCannon",
       {{"FirePower", Value()}},
       {{"ScaleX", Value(1.0f)}, {"ScaleY", Value(1.0f)}, {"FireAngle", Value(0.0f)}, {"FirePower", Value(200.0f)},
        {"DelayTime", Value(5.0f)}, {"WaitTime", Value(3.0f)}}},
      {"EntityDynamicPeaShooter",
       {{"ScaleX", Value()}},
       {{"ScaleX", Value(1.0f)}, {"ScaleY", Value(1.0f)}, {"FireAngle", Value(0.0f)}, {"FirePower", Value(200.0f)},
        {"DelayTime", Value(5.0f)}, {"WaitTime", Value(3.0f)}}},
      {"EntityDynamicCloud",
       {{"BulletCount", Value()}},
       {{"ScaleX", Value(1.0f)}, {"ScaleY", Value(1.0f)}, {"IsFlipX", Value(0)}, {"WaitTime", Value(0.0f)},
        {"DelayTime", Value(0.0f)}, {"BulletCount", Value(8)}, {"UpPowerSense", Value(0.0f)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No position keys are given, and only the keys in saved are checked.
    EntityBase* entity = createEntityByClassName(c.name);
    ValueMap keys = c.keys;
    entity->loadConfig(keys);
    ValueMap saved;
    entity->saveConfig(saved);
    expectKeys(c.saved, saved);
  }
}

// The editor hits the picture's scaled box around the node, edges included.
TEST_F(ShooterAndCloudKeysTest, EditorHitTestFollowsTheScaledPicture) {
  const struct {
    const char* name;
    float halfWidth;
    float halfHeight;
  } cases[] = {{"EntityDynamicCannon", 96, 16}, {"EntityDynamicPeaShooter", 64, 24}, {"EntityDynamicCloud", 128, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntityBase* entity = createEntityByClassName(c.name);
    ValueMap keys = {{"x", Value(500.0f)}, {"y", Value(300.0f)}, {"ScaleX", Value(2.0f)}, {"ScaleY", Value(0.5f)}};
    entity->loadConfig(keys);
    // A corner exactly on the box's edge counts as inside.
    EXPECT_TRUE(entity->containsPoint(kite::Vec2(500 + c.halfWidth, 300 - c.halfHeight)));
    // One pixel past the right edge, or past the top edge below, is outside.
    EXPECT_FALSE(entity->containsPoint(kite::Vec2(500 + c.halfWidth + 1, 300)));
    EXPECT_FALSE(entity->containsPoint(kite::Vec2(500, 300 + c.halfHeight + 1)));
    // Dragging in the editor puts the node at the given point.
    entity->setEditorPosition(kite::Vec2(10, 20));
    EXPECT_EQ(entity->getPosition(), kite::Vec2(10, 20));
  }
}

}  // namespace shooter_and_cloud_keys_test

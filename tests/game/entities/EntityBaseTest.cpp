// The entity base: its catalogue record, its properties in a level map, the
// flip of its picture, the factory by class name and the collision filter.
#include <gtest/gtest.h>

#include "entities/EntityFactory.h"
#include "entities/GameEnum.h"
#include "game/GameTestSupport.h"
#include "game/entities/TestEntity.h"
#include "base/AutoreleasePool.h"
#include "support/DirectorEnder.h"

namespace entity_base_test {

using game_test_support::DataFileBytes;
using game_test_support::ScratchWritable;
using game_test_support::TestEntity;

// Each test writes its data file into its own scratch folder, and TearDown empties the current
// autorelease pool so the entities made with create() in one test are released before the next one
// starts.
class EntityBaseTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  ScratchWritable scratch;
};

TEST_F(EntityBaseTest, InitCopiesTheCatalogueRecordOfItsType) {
  DataFileBytes file;
  scratch.writeDataFile(file.withCatalogue().str());
  // The types sample the catalogue at its start, early on and at its last used slot; each copied
  // record must carry its own index and the class name that the support table lists for it.
  for (int type : {0, 3, 28}) {
    TestEntity* entity = TestEntity::create(type);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->getEntityModel().EntityIndex, type);
    EXPECT_STREQ(entity->getEntityModel().EntityClassName, game_test_support::kCatalogueClassNames[type]);
  }
  // No record for types outside the catalogue: all zero.
  EXPECT_STREQ(TestEntity::create(1002)->getEntityModel().EntityClassName, "");
}

TEST_F(EntityBaseTest, WithoutADataFileTheRecordIsAllZero) {
  TestEntity* entity = TestEntity::create(5);
  ASSERT_NE(entity, nullptr);
  // A value-initialised EntityModel is all zero bytes, and comparing whole bytes catches any field
  // that was left non-zero, strings included.
  const EntityModel blank{};
  EXPECT_EQ(std::memcmp(&entity->getEntityModel(), &blank, sizeof blank), 0);
}

TEST_F(EntityBaseTest, SavedPropertiesLoadBackWithWholeDegrees) {
  DataFileBytes file;
  scratch.writeDataFile(file.withCatalogue().str());
  TestEntity* saved = TestEntity::create(28);
  saved->setPosition(kite::Vec2(12.5f, -3.25f));
  saved->setLocalZOrder(7);
  saved->setRotation(37.8f);
  kite::ValueMap config;
  // saveConfig must overwrite the stale string under "x" with a float while leaving keys it does
  // not write, such as "scaleX", untouched.
  config["x"] = "stale";
  config["scaleX"] = 2.0f;
  saved->saveConfig(config);
  EXPECT_EQ(config["x"].getType(), kite::Value::Type::FLOAT);
  EXPECT_EQ(config["z"].getType(), kite::Value::Type::INTEGER);
  EXPECT_EQ(config["className"].asString(), "EntityIceLand");
  EXPECT_EQ(config["scaleX"].asFloat(), 2.0f);

  TestEntity* loaded = TestEntity::create(28);
  loaded->loadConfig(config);
  EXPECT_EQ(loaded->getPosition(), kite::Vec2(12.5f, -3.25f));
  EXPECT_EQ(loaded->getLocalZOrder(), 7);
  // A rotation of 37.8 comes back as 37 because loading truncates toward zero: -37.8 gives -37,
  // 0.9 gives 0, the string "12.7" gives 12 and an empty value gives 0. 1e30 survives unchanged,
  // so the truncation never passes through an int.
  EXPECT_EQ(loaded->getRotation(), 37.0f);

  struct Case {
    kite::Value r;
    float degrees;
  };
  const Case cases[] = {{kite::Value(-37.8f), -37.0f}, {kite::Value(0.9f), 0.0f}, {kite::Value("12.7"), 12.0f},
                        {kite::Value(), 0.0f},         {kite::Value(1e30f), 1e30f}};
  for (const Case& c : cases) {
    kite::ValueMap rotation{{"r", c.r}};
    loaded->loadConfig(rotation);
    EXPECT_EQ(loaded->getRotation(), c.degrees) << c.r.asString();
    // Absent keys read as 0.
    EXPECT_EQ(loaded->getPosition(), kite::Vec2(0, 0));
    // The map holds only "r", yet position and z drop back to 0, so every load resets every key it
    // reads.
    EXPECT_EQ(loaded->getLocalZOrder(), 0);
  }
}

TEST_F(EntityBaseTest, FlipMirrorsTheDisplayNode) {
  TestEntity* entity = TestEntity::create(2);
  entity->setFlipX(false);
  // The mirror is inverted: no flip gives scale -1 and flip gives scale 1.
  EXPECT_EQ(entity->displayNode()->getScaleX(), -1.0f);
  EXPECT_FALSE(entity->isFlipX());
  entity->setFlipX(true);
  EXPECT_EQ(entity->displayNode()->getScaleX(), 1.0f);
  EXPECT_TRUE(entity->isFlipX());
}

TEST_F(EntityBaseTest, DefaultsOfBothFaces) {
  TestEntity* entity = TestEntity::create(2);
  EXPECT_FALSE(entity->getPropertyFlag1());
  EXPECT_TRUE(entity->isSolidForHero());
  EXPECT_FALSE(entity->getPropertyFlag3());
  EXPECT_TRUE(entity->isContactEnabled());
  EXPECT_FALSE(entity->isSolveEnabled());
  EXPECT_FALSE(entity->isDraggable());
  EXPECT_FALSE(entity->containsPoint(entity->getPosition()));
  // The base builds no body, so createBody returns null and getBody stays null afterwards.
  EXPECT_EQ(entity->createBody(), nullptr);
  EXPECT_EQ(entity->getBody(), nullptr);
}

// The probe class joins the factory from an archive of its own; this file
// never names it.
TEST_F(EntityBaseTest, FactoryBuildsRegisteredClassesByNameOnly) {
  EntityBase* probe = createEntityByClassName("StaticallyRegisteredEntityProbe");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->getType(), 28);
  // Each lookup builds a new object, never a shared one.
  EXPECT_NE(createEntityByClassName("StaticallyRegisteredEntityProbe"), probe);
  // Real classes that were never registered, the empty name and a lower-case spelling all fail, so
  // lookup is exact and case-sensitive.
  for (const char* name : {"BulletBase", "PowerSensor", "DynamicRainDrop", "YellowCard", "EntityWorldFrame", "",
                           "staticallyregisteredentityprobe"}) {
    EXPECT_EQ(createEntityByClassName(name), nullptr) << name;
  }
  // Registering a taken name is refused, and the first creator stays in place, as the next line
  // shows.
  EXPECT_FALSE(EntityFactory::registerClass("StaticallyRegisteredEntityProbe",
                                            []() -> EntityBase* { return nullptr; }));
  EXPECT_NE(createEntityByClassName("StaticallyRegisteredEntityProbe"), nullptr);
  for (int index : {-1, 4}) EXPECT_EQ(createPetByIndex(index), nullptr) << index;
}

TEST(GameEnumFilter, GroupsFollowTheTypeAndEveryBoxGetsItsOwn) {
  struct Case {
    int type;
    int16_t group;
    uint16_t category;
  };
  // The group is -(type + 1), so type 12 gets -13. The category is 1 for type 0 and 4 for any
  // other type. Because Box2D never lets fixtures that share a negative group collide, objects of
  // one type pass through each other.
  const Case cases[] = {{0, -1, 1}, {2, -3, 4}, {12, -13, 4}, {28, -29, 4}, {1002, -1003, 4}};
  for (const Case& c : cases) {
    const b2Filter filter = GameEnum::getb2Group(c.type);
    EXPECT_EQ(filter.groupIndex, c.group) << c.type;
    EXPECT_EQ(filter.categoryBits, c.category) << c.type;
    EXPECT_EQ(filter.maskBits, 0xFFFF) << c.type;
  }
  // The counter lives for the process and other tests in it build boxes:
  // boxes count down from -10004, each one past the last.
  const int16_t first = GameEnum::getb2Group(GameEnum::kTypeBox).groupIndex;
  // Boxes are the exception: each call takes the next value down from a counter shared by the
  // whole process, so boxes can collide with each other. Asking for another type in between, as
  // type 2 does here, leaves the counter where it was.
  EXPECT_LE(first, -10004);
  EXPECT_EQ(GameEnum::getb2Group(GameEnum::kTypeBox).groupIndex, first - 1);
  EXPECT_EQ(GameEnum::getb2Group(2).groupIndex, -3);
  EXPECT_EQ(GameEnum::getb2Group(GameEnum::kTypeBox).groupIndex, first - 2);
}

}  // namespace entity_base_test

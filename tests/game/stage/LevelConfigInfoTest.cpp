// Level files: where a level is looked for and saved, what loading builds,
// and what a broken file gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entities/EntityFactory.h"
#include "game/entities/TestEntity.h"
#include "game/stage/StageTestSupport.h"
#include "hero/HeroBase.h"
#include "stage/EntityLand.h"
#include "stage/GameBLL.h"
#include "stage/LevelConfigInfo.h"

namespace level_config_info_test {

using stage_test_support::levelEntity;
using stage_test_support::writeLevelFile;

// Fixture with an empty data file and a levels folder. TearDown destroys the controller, because
// loading colour entities adds them to its lists.
class LevelConfigInfoTest : public stage_test_support::StageTest {
 protected:
  void TearDown() override {
    GameBLL::destroyInstance();
    StageTest::TearDown();
  }
  void SetUp() override {
    StageTest::SetUp();
    scratch.writeDataFile(stage_test_support::dataFileWith({}));
    makeFolder("levels");
  }

  // Reads a saved plist and returns the i-th entry of its EntityList; at() throws when i is past
  // the end.
  static kite::ValueMap entityAt(const std::string& path, size_t i) {
    kite::ValueMap root = kite::FileUtils::getInstance()->getValueMapFromFile(path);
    return root["EntityList"].asValueVector().at(i).asValueMap();
  }
};

// A path with no slash yields itself as both directory and file name. Its writable copy then sits
// at "2.03/plain.plist/plain.plist".
TEST_F(LevelConfigInfoTest, PathSplitsAtTheLastSlashAndTheWritableCopyMirrorsIt) {
  const struct {
    const char* path;
    const char* directory;
    const char* fileName;
  } cases[] = {
      {"levels/level05.plist", "levels", "level05.plist"},
      {"a/b/c.plist", "a/b", "c.plist"},
      {"plain.plist", "plain.plist", "plain.plist"},
  };
  for (const auto& c : cases) {
    LevelConfigInfo* level = LevelConfigInfo::create(c.path);
    ASSERT_NE(level, nullptr) << c.path;
    EXPECT_EQ(level->getDirectory(), c.directory) << c.path;
    EXPECT_EQ(level->getFileName(), c.fileName) << c.path;
    // The writable copy mirrors the level's directory under "2.03" in the scratch folder, and
    // merely creating the level makes that folder.
    const std::string folder = scratch.dir / (std::string("2.03/") + c.directory);
    EXPECT_EQ(level->getWritableFilePath(), folder + "/" + c.fileName) << c.path;
    EXPECT_TRUE(kite::FileUtils::getInstance()->isDirectoryExist(folder)) << c.path;
    EXPECT_TRUE(level->getEntities().empty()) << c.path;
  }
}

// Five entries: a land, an unknown class, a dictionary with no className, a bare string and a hero
// with z. Only the two known classes become entities, and they keep file order; z becomes the
// local Z order.
TEST_F(LevelConfigInfoTest, LoadsKnownClassesInOrderSavesToTheWritableCopyAndReadsItBack) {
  kite::ValueMap noClass;
  noClass["x"] = 1.0f;
  ASSERT_TRUE(writeLevelFile(resource("levels/one.plist"),
                             {levelEntity("EntityLand", 0, 100, {{"x1", kite::Value(500.0f)}, {"y1", kite::Value(100.0f)}}),
                              levelEntity("NoSuchEntity", 5, 5), kite::Value(noClass), kite::Value("not a dictionary"),
                              levelEntity("HeroBase", 64, 32, {{"z", kite::Value(3)}})}));
  // The resource bytes are kept to show afterwards that saving leaves the shipped file untouched.
  const std::string resourceBytes = kite::testing_support::TempDir::read(resource("levels/one.plist"));

  LevelConfigInfo* level = LevelConfigInfo::create("levels/one.plist");
  ASSERT_EQ(level->getEntities().size(), 2);
  auto* land = dynamic_cast<EntityLand*>(level->getEntities().at(0));
  auto* hero = dynamic_cast<HeroBase*>(level->getEntities().at(1));
  ASSERT_NE(land, nullptr);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(land->getEndPoint(1), kite::Vec2(500, 100));
  EXPECT_EQ(hero->getPosition(), kite::Vec2(64, 32));
  EXPECT_EQ(hero->getLocalZOrder(), 3);
  // Loading gives no body and no parent.
  EXPECT_EQ(land->getBody(), nullptr);
  EXPECT_EQ(hero->getParent(), nullptr);

  // The entries skipped on load leave the state at kPartlyRead, and save still succeeds and writes
  // to the writable copy.
  land->setEditorPosition(kite::Vec2(7, 8));
  hero->setRotation(12.5f);
  EXPECT_EQ(level->getFileState(), LevelConfigInfo::FileState::kPartlyRead);
  EXPECT_TRUE(level->save());
  // The resource is never written, so nothing of it needs keeping.
  EXPECT_TRUE(level->getKeptCopy().empty());
  EXPECT_EQ(kite::testing_support::TempDir::read(resource("levels/one.plist")), resourceBytes);
  const std::string saved = level->getWritableFilePath();
  // Rotation is saved under "r" as a double.
  EXPECT_EQ(entityAt(saved, 1)["r"].getType(), kite::Value::Type::DOUBLE);
  EXPECT_FLOAT_EQ(entityAt(saved, 1)["r"].asFloat(), 12.5f);

  // Reloading reads the writable copy: the land's first end point is the edited 7,8, and the saved
  // rotation of 12.5 comes back as 12.
  LevelConfigInfo* again = LevelConfigInfo::create("levels/one.plist");
  ASSERT_EQ(again->getEntities().size(), 2);
  EXPECT_EQ(dynamic_cast<EntityLand*>(again->getEntities().at(0))->getEndPoint(0), kite::Vec2(7, 8));
  EXPECT_EQ(again->getEntities().at(1)->getRotation(), 12.0f);
  EXPECT_EQ(again->getEntities().at(1)->getLocalZOrder(), 3);
}

// Bricks sit at x 1, 3 and 6 and switches at 2 and 5. The land at 4 joins neither list, so each
// list keeps file order alone.
TEST_F(LevelConfigInfoTest, ColourSwitchesAndBricksJoinTheControllersListsInFileOrder) {
  // Stand-ins for the two colour classes unless they are built in.
  EntityFactory::registerClass("EntityColorCtrl",
                               []() -> EntityBase* { return game_test_support::TestEntity::create(23); });
  EntityFactory::registerClass("EntityColorCtrlBrick",
                               []() -> EntityBase* { return game_test_support::TestEntity::create(22); });
  ASSERT_TRUE(writeLevelFile(resource("levels/colours.plist"),
                             {levelEntity("EntityColorCtrlBrick", 1, 0), levelEntity("EntityColorCtrl", 2, 0),
                              levelEntity("EntityColorCtrlBrick", 3, 0), levelEntity("EntityLand", 4, 0),
                              levelEntity("EntityColorCtrl", 5, 0), levelEntity("EntityColorCtrlBrick", 6, 0)}));
  LevelConfigInfo::create("levels/colours.plist");
  // Lists each entity's x, cut to a whole number and followed by a space.
  auto xs = [](kite::Vector<EntityBase*>& list) {
    std::string text;
    for (EntityBase* entity : list) text += std::to_string(static_cast<int>(entity->getPositionX())) + " ";
    return text;
  };
  EXPECT_EQ(xs(GameBLL::getInstance()->getColorBricks()), "1 3 6 ");
  EXPECT_EQ(xs(GameBLL::getInstance()->getColorCtrls()), "2 5 ");
}

// No broken case yields any entities. Files whose shape is wrong are kUnreadable, while a
// well-formed list holding a bad className is kPartlyRead.
TEST_F(LevelConfigInfoTest, BrokenFilesGiveAnEmptyLevel) {
  const std::string good =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>EntityList</key><array><dict><key>className</key>"
      "<string>EntityLand</string></dict></array></dict></plist>";
  using State = LevelConfigInfo::FileState;
  const struct {
    const char* what;
    std::string bytes;
    State state;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), State::kUnreadable},
      {"not XML", "\x01\x02garbage", State::kUnreadable},
      {"empty", "", State::kUnreadable},
      {"list is a string", "<plist version=\"1.0\"><dict><key>EntityList</key><string>x</string></dict></plist>",
       State::kUnreadable},
      {"root is an array", "<plist version=\"1.0\"><array><string>EntityList</string></array></plist>",
       State::kUnreadable},
      {"class name is a dictionary",
       "<plist version=\"1.0\"><dict><key>EntityList</key><array><dict><key>className</key><dict/></dict>"
       "</array></dict></plist>",
       State::kPartlyRead},
  };
  for (const auto& c : cases) {
    scratch.dir.write("resources/levels/broken.plist", c.bytes);
    // The cache is dropped so the rewritten bytes at the same path are read again.
    kite::FileUtils::getInstance()->purgeCachedEntries();
    LevelConfigInfo* level = LevelConfigInfo::create("levels/broken.plist");
    ASSERT_NE(level, nullptr) << c.what;
    EXPECT_TRUE(level->getEntities().empty()) << c.what;
    EXPECT_EQ(level->getFileState(), c.state) << c.what;
  }
  // The whole file loads.
  scratch.dir.write("resources/levels/broken.plist", good);
  // With the whole good file in place, its single land loads and the state is kLoaded.
  LevelConfigInfo* whole = LevelConfigInfo::create("levels/broken.plist");
  EXPECT_EQ(whole->getEntities().size(), 1);
  EXPECT_EQ(whole->getFileState(), State::kLoaded);
  // A level with no file at all reports kMissing.
  EXPECT_EQ(LevelConfigInfo::create("levels/none.plist")->getFileState(), State::kMissing);
}

// A level file past 4 MB or listing more than 2,048 entities is refused
// whole, with a log line naming it and the limit; at either number it loads.
TEST_F(LevelConfigInfoTest, FilesPastTheirSizeOrEntityCountAreRefusedWhole) {
  EntityFactory::registerClass("LevelLimitEntity",
                               []() -> EntityBase* { return game_test_support::TestEntity::create(1); });
  const size_t maxEntities = 2048;
  const size_t maxBytes = 4 * 1024 * 1024;
  // Exactly 2048 entities load. At 2049 nothing is built and stdout carries the refusal line.
  for (const size_t count : {maxEntities, maxEntities + 1}) {
    ASSERT_TRUE(writeLevelFile(resource("levels/many.plist"),
                               std::vector<kite::Value>(count, levelEntity("LevelLimitEntity", 1, 2))));
    // The refusal is logged to stdout, so it is captured around create alone.
    testing::internal::CaptureStdout();
    LevelConfigInfo* level = LevelConfigInfo::create("levels/many.plist");
    const std::string log = testing::internal::GetCapturedStdout();
    const bool fits = count == maxEntities;
    EXPECT_EQ(level->getEntities().size(), fits ? count : 0) << count;
    EXPECT_EQ(level->getFileState(), fits ? LevelConfigInfo::FileState::kLoaded
                                          : LevelConfigInfo::FileState::kTooManyEntities)
        << count;
    EXPECT_EQ(log.find("levels/many.plist lists 2049 entities, more than the 2048 allowed") != std::string::npos,
              !fits)
        << count;
  }

  // One entity, padded with a comment to the size.
  const std::string head = "<?xml version=\"1.0\"?><!--";
  const std::string tail =
      "--><plist version=\"1.0\"><dict><key>EntityList</key><array><dict><key>className</key>"
      "<string>LevelLimitEntity</string></dict></array></dict></plist>";
  for (const size_t size : {maxBytes, maxBytes + 1}) {
    // Spaces inside the comment pad the file to exactly `size` bytes, which is 4194304 for the
    // limit and 4194305 for one byte past it.
    scratch.dir.write("resources/levels/long.plist", head + std::string(size - head.size() - tail.size(), ' ') + tail);
    testing::internal::CaptureStdout();
    LevelConfigInfo* level = LevelConfigInfo::create("levels/long.plist");
    const std::string log = testing::internal::GetCapturedStdout();
    const bool fits = size == maxBytes;
    EXPECT_EQ(level->getEntities().size(), fits ? 1 : 0) << size;
    EXPECT_EQ(level->getFileState(),
              fits ? LevelConfigInfo::FileState::kLoaded : LevelConfigInfo::FileState::kTooLarge)
        << size;
    EXPECT_EQ(log.find("long.plist has 4194305 bytes, more than the 4194304 allowed") != std::string::npos, !fits)
        << size;
  }
}

// Whether a writable copy gave nothing, and what reading the shipped level
// in its place keeps: the shipped entities alone, in the colour lists too.
TEST_F(LevelConfigInfoTest, TheShippedLevelReplacesAWritableCopysEntitiesAndColourEntries) {
  // Colour classes map to test entities so that the colour lists can be counted.
  EntityFactory::registerClass("EntityColorCtrl",
                               []() -> EntityBase* { return game_test_support::TestEntity::create(23); });
  EntityFactory::registerClass("EntityColorCtrlBrick",
                               []() -> EntityBase* { return game_test_support::TestEntity::create(22); });
  ASSERT_TRUE(writeLevelFile(resource("levels/mine.plist"),
                             {levelEntity("HeroBase", 64, 32), levelEntity("EntityColorCtrl", 9, 0)}));
  // The first create only supplies the writable path. It also adds the shipped switch to the
  // controller's list, which is cleared below.
  const std::string copy = LevelConfigInfo::create("levels/mine.plist")->getWritableFilePath();
  // The copy holds no hero, one brick and one switch, so it can be told apart from the shipped
  // level.
  ASSERT_TRUE(writeLevelFile(copy, {levelEntity("EntityColorCtrlBrick", 1, 0), levelEntity("EntityColorCtrl", 2, 0)}));
  GameBLL::getInstance()->getColorCtrls().clear();
  GameBLL::getInstance()->getColorBricks().clear();

  // When a writable copy exists it is read in place of the shipped file: there is no hero, and
  // each colour list holds the copy's one entry.
  LevelConfigInfo* level = LevelConfigInfo::create("levels/mine.plist");
  EXPECT_TRUE(level->isWritableCopyRead());
  EXPECT_FALSE(level->isWritableCopyUnread());
  EXPECT_FALSE(level->hasHero());
  EXPECT_EQ(GameBLL::getInstance()->getColorCtrls().size(), 1);
  EXPECT_EQ(GameBLL::getInstance()->getColorBricks().size(), 1);

  // Reading the shipped level replaces the entities with its hero and switch. It drops the copy's
  // brick, and the switch list then holds only the shipped switch, the same object as entity 1.
  EXPECT_EQ(level->readShippedLevel(), LevelConfigInfo::FileState::kLoaded);
  ASSERT_EQ(level->getEntities().size(), 2);
  EXPECT_TRUE(level->hasHero());
  EXPECT_TRUE(GameBLL::getInstance()->getColorBricks().empty());
  ASSERT_EQ(GameBLL::getInstance()->getColorCtrls().size(), 1);
  EXPECT_EQ(GameBLL::getInstance()->getColorCtrls().at(0), level->getEntities().at(1));
  // The copy's state stays, for its next save to keep it aside.
  EXPECT_TRUE(level->isWritableCopyRead());
  EXPECT_EQ(level->getFileState(), LevelConfigInfo::FileState::kLoaded);

  // A writable copy that cannot be read is flagged as unread.
  scratch.dir.write("2.03/levels/mine.plist", "\x01 not a level");
  EXPECT_TRUE(LevelConfigInfo::create("levels/mine.plist")->isWritableCopyUnread());
  // A damaged shipped level is no writable copy.
  std::remove(copy.c_str());
  scratch.dir.write("resources/levels/mine.plist", "\x01 not a level");
  kite::FileUtils::getInstance()->purgeCachedEntries();
  LevelConfigInfo* shipped = LevelConfigInfo::create("levels/mine.plist");
  EXPECT_EQ(shipped->getFileState(), LevelConfigInfo::FileState::kUnreadable);
  EXPECT_FALSE(shipped->isWritableCopyUnread());
}

// A writable copy not read whole that cannot be moved aside (every kept
// name taken) is not saved over.
TEST_F(LevelConfigInfoTest, AnUnreadWritableCopyThatCannotBeKeptIsNotSavedOver) {
  // The path comes from a first create. The copy is then damaged, and all 1000 kept names are
  // taken: ".bad", then ".bad.1" through ".bad.999".
  const std::string path = LevelConfigInfo::create("levels/mine.plist")->getWritableFilePath();
  scratch.dir.write("2.03/levels/mine.plist", "\x01 not a level");
  for (int i = 0; i < 1000; ++i)
    scratch.dir.write("2.03/levels/mine.plist.bad" + (i > 0 ? "." + std::to_string(i) : ""), "");
  LevelConfigInfo* level = LevelConfigInfo::create("levels/mine.plist");
  ASSERT_TRUE(level->isWritableCopyRead());
  // An added entity gives save something new to write.
  level->getEntities().pushBack(createEntityByClassName("EntityBox"));
  // Save fails, nothing is kept aside, and the damaged bytes stay exactly as written.
  EXPECT_FALSE(level->save());
  EXPECT_TRUE(level->getKeptCopy().empty());
  EXPECT_EQ(kite::testing_support::TempDir::read(path), "\x01 not a level");
}

// startElement takes name and value pairs ending in nullptr. Of the four elements, only EntityLand
// yields an entity, with x1,y1 as its second end point.
TEST_F(LevelConfigInfoTest, ElementReaderBuildsEntitiesFromAttributes) {
  LevelConfigInfo* level = LevelConfigInfo::create("levels/none.plist");
  const char* land[] = {"x", "10", "y", "20", "x1", "30", "y1", "40", nullptr};
  const char* none[] = {nullptr};
  level->startElement(nullptr, "Level", none);
  level->startElement(nullptr, "image", land);
  level->startElement(nullptr, "EntityLand", land);
  level->startElement(nullptr, "NoSuchEntity", land);
  ASSERT_EQ(level->getEntities().size(), 1);
  EXPECT_EQ(dynamic_cast<EntityLand*>(level->getEntities().at(0))->getEndPoint(1), kite::Vec2(30, 40));
}

}  // namespace level_config_info_test

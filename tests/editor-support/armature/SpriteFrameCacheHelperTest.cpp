/*
 * Checks how the helper counts its holds on the sprite frames of property-list sheets against the
 * frame cache. Each test writes a sheet image and list into the fixture's directory and adds or
 * removes the sheet through the helper. It then drains the autorelease pool and reads reference
 * counts off frames fetched from the cache. SetUp takes the helper and cache singletons; TearDown
 * destroys the cache, empties the texture cache and clears the pool, so autoreleased objects of
 * one test are freed before the next. The last tests go through the manager and DataReaderHelper
 * to show which sheet lists a loaded armature file records, with and without checking the sheet
 * files, and how a refused load drops only the sheets it loaded first.
 */
#include "editor-support/armature/SpriteFrameCacheHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "ArmatureReaderTestSupport.h"
#include "ArmatureWriter.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "base/Director.h"
#include "renderer/GLTestSupport.h"
#include "renderer/TextureCache.h"

namespace sprite_frame_cache_helper_test {

using editor::SpriteFrameCacheHelper;
using kite::SpriteFrame;
using kite::SpriteFrameCache;

class SpriteFrameCacheHelperTest : public armature_reader_test_support::ArmatureReaderTest {
 protected:
  // The base setup runs first, then a GL context is required and GPU info gathered before any
  // sheet image is loaded into the texture cache.
  void SetUp() override {
    ArmatureReaderTest::SetUp();
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    helper = SpriteFrameCacheHelper::getInstance();
    cache = SpriteFrameCache::getInstance();
  }
  // The base teardown runs before the frame cache is destroyed; the texture cache is then emptied
  // and the pool cleared, so the next test starts with no frames or textures from this one.
  void TearDown() override {
    ArmatureReaderTest::TearDown();
    SpriteFrameCache::destroyInstance();
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // A 64 x 32 sheet image and a property list naming the frames; the
  // returned path is the list's.
  std::string writeSheet(const std::string& base, const std::vector<std::string>& frameNames) {
    // The image is 64 wide, so up to eight names fit along the top row at the 8-step spacing used
    // below.
    dir.write(base + ".png", sheet_fixtures::Canvas(64, 32).png());
    kite::ValueMap frames;
    float x = 0;
    for (const std::string& name : frameNames) {
      // x advances by 8 per name, so two names get frames at x 0 and x 8.
      frames[name] = sheet_fixtures::frameDict(0, {x, 0, 8, 8, false, 0, 0, 8, 8, {}});
      x += 8;
    }
    return sheet_fixtures::writePlist(dir, base + ".plist", sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0)));
  }
  // The image sits beside the list under the same base name.
  std::string image(const std::string& base) { return dir / (base + ".png"); }
  // New frames are autoreleased; counts are read after the frame's pool.
  static void drainPool() { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // Singletons taken in SetUp; the fixture does not own them.
  SpriteFrameCacheHelper* helper = nullptr;
  SpriteFrameCache* cache = nullptr;
};

TEST_F(SpriteFrameCacheHelperTest, ASheetAddedTwiceHoldsOneReferencePerFrame) {
  const std::string plist = writeSheet("once", {"once-a", "once-b"});
  // The second add of the same path must not add a second hold, which the count of 2 below shows.
  helper->addSpriteFrameFromFile(plist, image("once"));
  helper->addSpriteFrameFromFile(plist, image("once"));
  // Without draining, the autorelease from frame creation would still count and every expected
  // count would be one higher.
  drainPool();
  SpriteFrame* frame = cache->getSpriteFrameByName("once-a");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getReferenceCount(), 2u);  // the cache and the helper

  // The test's own hold keeps the frame alive through the removal, so its count can be read: 3
  // before, 1 after, meaning the removal dropped both the cache's hold and the helper's.
  frame->retain();
  helper->removeSpriteFrameFromFile(plist);
  EXPECT_EQ(frame->getReferenceCount(), 1u);
  // Removing the sheet also evicts its frames from the cache.
  EXPECT_EQ(cache->getSpriteFrameByName("once-a"), nullptr);
  frame->release();
}

TEST_F(SpriteFrameCacheHelperTest, TwoSheetsNamingOneFrameEachHoldOne) {
  const std::string first = writeSheet("first", {"common", "only-first"});
  const std::string second = writeSheet("second", {"common"});
  helper->addSpriteFrameFromFile(first, image("first"));
  // The cache keeps the first sheet's frame; both records hold it.
  helper->addSpriteFrameFromFile(second, image("second"));
  drainPool();
  SpriteFrame* common = cache->getSpriteFrameByName("common");
  ASSERT_NE(common, nullptr);
  common->retain();
  EXPECT_EQ(common->getReferenceCount(), 4u);  // the cache, two records and the test

  // From 4 to 2: removing the first sheet drops the cache's hold and the first record's, although
  // the second sheet still names the frame.
  helper->removeSpriteFrameFromFile(first);
  EXPECT_EQ(common->getReferenceCount(), 2u);  // the second record and the test
  // The second record's removal leaves only the test's hold.
  helper->removeSpriteFrameFromFile(second);
  EXPECT_EQ(common->getReferenceCount(), 1u);
  common->release();
}

TEST_F(SpriteFrameCacheHelperTest, AFrameStillShownSurvivesTheSheetsRemoval) {
  const std::string plist = writeSheet("shown", {"shown-used", "shown-unused"});
  helper->addSpriteFrameFromFile(plist, image("shown"));
  drainPool();
  SpriteFrame* used = cache->getSpriteFrameByName("shown-used");
  ASSERT_NE(used, nullptr);
  // 2 here is the cache and the helper's record.
  EXPECT_EQ(cache->getSpriteFrameByName("shown-unused")->getReferenceCount(), 2u);
  // The sprite takes its own hold on the frame it shows.
  kite::Sprite* sprite = kite::Sprite::createWithSpriteFrame(used);
  ASSERT_NE(sprite, nullptr);
  sprite->retain();
  // The drain clears the sprite's autorelease, so the sprite stays alive only through the test's
  // retain.
  drainPool();

  // The unused frame goes with its last two holders (the sanitizer sees it).
  helper->removeSpriteFrameFromFile(plist);
  EXPECT_EQ(cache->getSpriteFrameByName("shown-unused"), nullptr);
  EXPECT_EQ(sprite->getSpriteFrame(), used);
  // After removal the only hold left on the shown frame is the sprite's.
  EXPECT_EQ(used->getReferenceCount(), 1u);
  // The frame object still reads an 8 pixel wide rectangle after its sheet went away.
  EXPECT_EQ(used->getRectInPixels().size.width, 8.0f);
  // This release ends the sprite, and with it the last hold on the used frame.
  sprite->release();
}

// Every spelling of a sheet's path is the one sheet: held once, read once
// and given back by one removal under any spelling.
TEST_F(SpriteFrameCacheHelperTest, TwoSpellingsOfAPathAreOneSheet) {
  const std::string plist = writeSheet("spelt", {"spelt-frame"});
  // Inserting "./" into the path gives a different string for the same file.
  const std::string otherSpelling = dir / "./spelt.plist";
  helper->addSpriteFrameFromFile(plist, image("spelt"));
  // Looking up the other spelling finds the record made under the first.
  EXPECT_TRUE(helper->holds(otherSpelling));
  // Adding under the second spelling is treated as a duplicate and adds no hold.
  helper->addSpriteFrameFromFile(otherSpelling, image("spelt"));
  drainPool();
  SpriteFrame* frame = cache->getSpriteFrameByName("spelt-frame");
  ASSERT_NE(frame, nullptr);
  frame->retain();
  EXPECT_EQ(frame->getReferenceCount(), 3u);  // the cache, one record and the test

  // One removal under the other spelling takes the count from 3 to 1, dropping both the cache's
  // hold and the record's.
  helper->removeSpriteFrameFromFile(otherSpelling);
  EXPECT_EQ(frame->getReferenceCount(), 1u);
  // The record is gone under the first spelling too.
  EXPECT_FALSE(helper->holds(plist));
  frame->release();
}

// A file loaded by a layout whose load is refused afterwards: the sheet it
// was first to load goes with it, the sheet another file held before stays.
TEST_F(SpriteFrameCacheHelperTest, ARefusedLoadDropsOnlyTheSheetsItLoadedFirst) {
  // A null content decoder leaves the written JSON to the real decoders.
  editor::DataReaderHelper::setContentDecoder(nullptr);
  const std::string held = writeSheet("held", {"held-frame"});
  const std::string fresh = writeSheet("fresh", {"fresh-frame"});
  // This sheet has a hold from before the layout's load, which is what keeps it through the
  // refusal.
  helper->addSpriteFrameFromFile(held, image("held"));

  armaturewriter::Export data;
  data.armatures.resize(1);
  data.armatures[0].name = "Sheets";
  // Sheets are named by image; the reader finds the list beside each image.
  data.spriteSheets = {"held.png", "fresh.png"};
  std::string json, error;
  ASSERT_TRUE(armaturewriter::ArmatureWriter::writeJson(data, &json, &error)) << error;
  const std::string path = dir.write("sheets.json", json);
  {
    // While this scope lives, the file added next is loaded on behalf of the named layout.
    kite::LoadAllowance::Scope layout("layout.json");
    addFile(path);
    EXPECT_TRUE(helper->holds(fresh));
    // Drawing one more than the whole bones budget is refused, which refuses the layout's load
    // when the scope closes.
    EXPECT_FALSE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BONES,
                                           kite::LoadAllowance::budget(kite::LoadAllowance::Kind::BONES) + 1));
  }
  // Once the scope closes, the armature and the sheet first loaded by it are gone, while the sheet
  // held before stays in both the helper and the cache.
  EXPECT_EQ(manager->getArmatureData("Sheets"), nullptr);
  EXPECT_FALSE(helper->holds(fresh));
  EXPECT_EQ(cache->getSpriteFrameByName("fresh-frame"), nullptr);
  EXPECT_TRUE(helper->holds(held));
  EXPECT_NE(cache->getSpriteFrameByName("held-frame"), nullptr);
  // The remaining hold is given back so TearDown finds nothing recorded.
  helper->removeSpriteFrameFromFile(held);
}

// Retain and release on a missing list, and removal of a path never added, are checked only for
// not failing.
TEST_F(SpriteFrameCacheHelperTest, UnreadableListsRecordNothingAndUnknownPathsAreHarmless) {
  helper->retainSpriteFrames(dir / "missing.plist");
  helper->releaseSpriteFrames(dir / "missing.plist");
  helper->removeSpriteFrameFromFile(dir / "never-added.plist");

  // A frame the cache does not know is recorded as null and skipped.
  const std::string plist = writeSheet("unknown", {"unknown-frame"});
  // The sheet was written but never added to the cache, so every frame of its list is recorded as
  // null.
  helper->retainSpriteFrames(plist);
  helper->releaseSpriteFrames(plist);
  // Retain and release on such a list do not put its frames into the cache.
  EXPECT_EQ(cache->getSpriteFrameByName("unknown-frame"), nullptr);
}

TEST_F(SpriteFrameCacheHelperTest, AFileNamesItsSheetsWithOrWithoutTheFileTests) {
  // The manager loads sheets only once a file was registered through it.
  addFile(dir / "flag.json");
  ASSERT_TRUE(manager->isAutoLoadSpriteFile());

  writeSheet("hero/body", {"hero-body"});
  // fire gets an image and a list, but the list holds particle settings, not frames.
  dir.write("hero/fire.png", sheet_fixtures::Canvas(4, 4).png());
  kite::ValueMap particle;
  particle["particleLifespan"] = 1.5f;
  sheet_fixtures::writePlist(dir, "hero/fire.plist", particle);

  struct Case {
    bool checkSheetFiles;
    std::vector<std::string> expected;
  };
  // With the check, only body.plist is recorded, the one real sheet list. Without it, each name
  // before the null entry becomes a list path by swapping .png for .plist, so "missing.v1.png"
  // gives "missing.v1.plist". after.png lies past the null and is never recorded.
  const Case cases[] = {
      {true, {dir / "hero/body.plist"}},
      {false, {dir / "hero/body.plist", dir / "hero/fire.plist", dir / "hero/missing.v1.plist"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checkSheetFiles ? "checked" : "unchecked");
    editor::DataReaderHelper::DecodeContext context;
    context.filename = dir / "hero/hero.json";
    context.baseFilePath = dir / "hero/";
    // The null entry ends the list in both cases.
    editor::DataReaderHelper::addSpriteSheets({"body.png", "fire.png", "missing.v1.png", nullptr, "after.png"},
                                              context, c.checkSheetFiles);
    EXPECT_EQ(manager->getRelativeData(context.filename)->plistFiles, c.expected);
    ASSERT_NE(cache->getSpriteFrameByName("hero-body"), nullptr);
    // Removing the file's info also evicts the body frames, so the next case starts with the cache
    // empty.
    manager->removeArmatureFileInfo(context.filename);
    EXPECT_EQ(cache->getSpriteFrameByName("hero-body"), nullptr);
  }
}

TEST_F(SpriteFrameCacheHelperTest, JsonExportsTestTheirSheetsAndBinaryExportsDoNot) {
  // Through the real decoders, as the game registers its exports.
  editor::DataReaderHelper::setContentDecoder(nullptr);
  writeSheet("hero/body", {"hero-body"});
  writeSheet("hero/after", {"hero-after"});
  dir.write("hero/fire.png", sheet_fixtures::Canvas(4, 4).png());
  kite::ValueMap particle;
  particle["particleLifespan"] = 1.5f;
  sheet_fixtures::writePlist(dir, "hero/fire.plist", particle);

  armaturewriter::Export data;
  data.armatures.resize(1);
  data.armatures[0].name = "Hero";
  // missing.png has no files at all, unlike body and fire.
  data.spriteSheets = {"body.png", "fire.png", "missing.png"};
  std::string json, binary, error;
  ASSERT_TRUE(armaturewriter::ArmatureWriter::writeJson(data, &json, &error)) << error;
  // The binary form is written from the same data before the JSON text is edited, so it still
  // names missing.png and not after.png.
  ASSERT_TRUE(armaturewriter::ArmatureWriter::writeBinary(data, true, &binary, &error)) << error;
  // A null entry ends the JSON list.
  json.replace(json.find("\"missing.png\""), 13, "null,\"after.png\"");

  const std::string jsonPath = dir.write("hero/hero.ExportJson", json);
  addFile(jsonPath);
  EXPECT_NE(manager->getArmatureData("Hero"), nullptr);
  // The JSON path checks its sheets: fire's list is particle data, and after.png lies past the
  // null, so only body's list is recorded.
  EXPECT_EQ(manager->getRelativeData(jsonPath)->plistFiles, std::vector<std::string>{dir / "hero/body.plist"});
  EXPECT_NE(cache->getSpriteFrameByName("hero-body"), nullptr);
  // after's sheet exists on disk but is never loaded, because it lies past the null entry.
  EXPECT_EQ(cache->getSpriteFrameByName("hero-after"), nullptr);
  // Removing the JSON file's info clears "Hero", so the binary load below must bring it back on
  // its own.
  manager->removeArmatureFileInfo(jsonPath);
  EXPECT_EQ(manager->getArmatureData("Hero"), nullptr);

  const std::string binaryPath = dir.write("hero/NewAnimation.ksb", binary);
  addFile(binaryPath);
  EXPECT_NE(manager->getArmatureData("Hero"), nullptr);
  // The binary path records every name unchecked, including one with no files.
  const std::vector<std::string> handedOver = {dir / "hero/body.plist", dir / "hero/fire.plist",
                                               dir / "hero/missing.plist"};
  EXPECT_EQ(manager->getRelativeData(binaryPath)->plistFiles, handedOver);
  EXPECT_NE(cache->getSpriteFrameByName("hero-body"), nullptr);
}

}  // namespace sprite_frame_cache_helper_test

/*
 * Checks how the sprite frame cache turns sheet plists into named frames. Each test writes PNG
 * sheets and plists into a temporary folder through the sheet fixtures, loads them with
 * addSpriteFramesWithFile, then looks frames up by name and compares their rects, offsets, sizes
 * and textures. SetUp requires a GL context and fetches the director and the cache singleton.
 * TearDown resets the load limits, destroys the cache, empties the texture cache, restores a
 * content scale of 1 and clears the current autorelease pool, so each test starts with no frames,
 * textures or remembered sheet names. Load budgets come from LoadAllowance scopes and budgets, and
 * textures are looked up in the director's texture cache by full path.
 */
#include "2d/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>

#include "SheetFixtures.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "support/DirectorEnder.h"

namespace sprite_frame_cache_test {

using kite::Rect;
using kite::Size;
using kite::SpriteFrame;
using kite::SpriteFrameCache;
using kite::Vec2;
using kite::ValueMap;
using sheet_fixtures::FrameSpec;
using sheet_fixtures::frameDict;
using sheet_fixtures::metadata;
using sheet_fixtures::sheet;

class SpriteFrameCacheTest : public ::testing::Test {
  // Declared before the other members, so it is constructed first and destroyed last, after the
  // temporary folder and the pointers.
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp keeps gtest from running the test body when there is no GL
    // context to load textures into.
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    director = kite::Director::getInstance();
    cache = SpriteFrameCache::getInstance();
  }
  void TearDown() override {
    kite::LoadAllowance::resetLimits();
    // Dropping the singleton makes the next test's getInstance start a cache that remembers no
    // sheet names, so a file read in one test is read again in the next.
    SpriteFrameCache::destroyInstance();
    director->getTextureCache()->removeAllTextures();
    director->setContentScaleFactor(1.0f);
    // Releases the autoreleased frames and textures the test made, so they do not outlive it.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // A 64 x 32 sheet image under the given name.
  std::string writeTexture(const std::string& name) { return dir.write(name, sheet_fixtures::Canvas(64, 32).png()); }

  // Looks the texture up by full path in the director's texture cache; the tests use a null result
  // to show that a picture was never loaded or has been taken back.
  kite::Texture2D* texture(const std::string& name) { return director->getTextureCache()->getTextureForKey(dir / name); }

  // dir / name gives the full path of a file inside the folder, as used for every plist and PNG
  // here.
  kite::testing_support::TempDir dir;
  kite::Director* director = nullptr;
  SpriteFrameCache* cache = nullptr;
};

// Runs formats 0 to 3 at scales 1 and 2, with formats 2 and 3 written rotated. Point values are
// pixel values over the scale: at scale 2 the rect (2, 4, 12, 8) becomes (1, 2, 6, 4), the offset
// (1, -1) and the original size (8, 6).
TEST_F(SpriteFrameCacheTest, EveryFormatGivesTheFrameInPointsAtEitherScale) {
  // Trimmed frame at (2, 4), 12 x 8 pixels, offset (2, -2) in a 16 x 12 image;
  // format 0 stores a negative original width, whose absolute value counts.
  struct Case {
    int format;
    float scale;
    bool rotated;
  };
  const Case cases[] = {{0, 1, false}, {1, 1, false}, {2, 1, true}, {3, 1, true},
                        {0, 2, false}, {1, 2, false}, {2, 2, true}, {3, 2, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.format) + " scale " + std::to_string(c.scale));
    director->setContentScaleFactor(c.scale);
    // Each case gets its own names, f0 to f7, because the cache is shared across cases and does
    // not read a sheet name a second time.
    const std::string base = "f" + std::to_string(n++);
    writeTexture(base + ".png");
    // Fields as used here: x, y, width, height, rotated, offset x, offset y, original width,
    // original height, aliases.
    FrameSpec frameLayout{2, 4, 12, 8, c.rotated, 2, -2, c.format == 0 ? -16 : 16, 12, {}};
    ValueMap frames;
    frames[base + "-frame"] = frameDict(c.format, frameLayout);
    sheet_fixtures::writePlist(dir, base + ".plist", sheet(frames, metadata(c.format)));

    cache->addSpriteFramesWithFile(dir / (base + ".plist"));
    SpriteFrame* frame = cache->getSpriteFrameByName(base + "-frame");
    ASSERT_NE(frame, nullptr);
    const float s = c.scale;
    // The rotated cases expect this same 12 x 8 rect: the rotation flag does not swap the stored
    // width and height.
    EXPECT_TRUE(frame->getRectInPixels().equals(Rect(2, 4, 12, 8)));
    EXPECT_TRUE(frame->getRect().equals(Rect(2 / s, 4 / s, 12 / s, 8 / s)));
    EXPECT_TRUE(frame->getOffsetInPixels().equals(Vec2(2, -2)));
    EXPECT_TRUE(frame->getOffset().equals(Vec2(2 / s, -2 / s)));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(Size(16, 12)));
    EXPECT_TRUE(frame->getOriginalSize().equals(Size(16 / s, 12 / s)));
    EXPECT_EQ(frame->isRotated(), c.rotated);
    // The frame's texture is the same object the texture cache holds under the PNG's full path.
    EXPECT_EQ(frame->getTexture(), texture(base + ".png"));
  }
}

// Aliases listed in a frame's entry resolve to that same frame object, a name that is not listed
// gives null, and removing the sheet drops the aliases with the frame.
TEST_F(SpriteFrameCacheTest, AliasesFindTheFrameUntilItsSheetIsRemoved) {
  writeTexture("ui/chars.png");
  ValueMap frames;
  frames["hero.png"] = frameDict(3, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {"a", "b"}});
  sheet_fixtures::writePlist(dir, "ui/chars.plist", sheet(frames, metadata(3)));
  // The same full path string is used to add the sheet and to remove it.
  const std::string plist = dir / "ui/chars.plist";

  cache->addSpriteFramesWithFile(plist);
  SpriteFrame* hero = cache->getSpriteFrameByName("hero.png");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("a"), hero);
  EXPECT_EQ(cache->getSpriteFrameByName("b"), hero);
  EXPECT_EQ(cache->getSpriteFrameByName("c"), nullptr);

  cache->removeSpriteFramesFromFile(plist);
  EXPECT_EQ(cache->getSpriteFrameByName("hero.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("a"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("b"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ASheetLoadsOnceAndTheFirstFrameOfANameWins) {
  writeTexture("one.png");
  writeTexture("two.png");
  ValueMap frames;
  frames["shared.png"] = frameDict(1, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  sheet_fixtures::writePlist(dir, "one.plist", sheet(frames, metadata(1)));
  // The frames map is reused, so two.plist holds only shared.png with a 4 x 4 rect at (16, 16);
  // the map later gains late.png for the rewritten one.plist.
  frames["shared.png"] = frameDict(1, FrameSpec{16, 16, 4, 4, false, 0, 0, 4, 4, {}});
  sheet_fixtures::writePlist(dir, "two.plist", sheet(frames, metadata(1)));

  cache->addSpriteFramesWithFile(dir / "one.plist");
  SpriteFrame* first = cache->getSpriteFrameByName("shared.png");
  cache->addSpriteFramesWithFile(dir / "two.plist");
  EXPECT_EQ(cache->getSpriteFrameByName("shared.png"), first);
  // The kept frame still has its 8 x 8 rect from one.plist, not the 4 x 4 one from two.plist.
  EXPECT_TRUE(first->getRectInPixels().equals(Rect(0, 0, 8, 8)));

  // The same name again reads nothing, even when the file gained a frame.
  frames["late.png"] = frameDict(1, FrameSpec{0, 0, 2, 2, false, 0, 0, 2, 2, {}});
  sheet_fixtures::writePlist(dir, "one.plist", sheet(frames, metadata(1)));
  cache->addSpriteFramesWithFile(dir / "one.plist");
  EXPECT_EQ(cache->getSpriteFrameByName("late.png"), nullptr);

  // Removing the sheet forgets its name, so it loads again.
  cache->removeSpriteFramesFromFile(dir / "one.plist");
  // After the removal the rewritten file is read in full, late.png included.
  cache->addSpriteFramesWithFile(dir / "one.plist");
  EXPECT_NE(cache->getSpriteFrameByName("late.png"), nullptr);
}

// A sheet is one file however its path is spelled. A refused load forgets
// the sheets it read and, once the pool has let go of what the load made,
// takes back their frames and pictures that nothing else holds.
TEST_F(SpriteFrameCacheTest, ASheetIsOneFileHoweverSpelledAndARefusedLoadForgetsIt) {
  writeTexture("one.png");
  writeTexture("two.png");
  ValueMap frames;
  frames["a.png"] = frameDict(1, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  frames["b.png"] = frameDict(1, FrameSpec{8, 0, 8, 8, false, 0, 0, 8, 8, {}});
  sheet_fixtures::writePlist(dir, "one.plist", sheet(frames, metadata(1)));
  ValueMap others;
  others["c.png"] = frameDict(1, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  sheet_fixtures::writePlist(dir, "two.plist", sheet(others, metadata(1)));
  ValueMap grown = frames;
  grown["late.png"] = frameDict(1, FrameSpec{0, 0, 2, 2, false, 0, 0, 2, 2, {}});
  SpriteFrame* kept = nullptr;
  {
    // Every add inside this scope belongs to one load, under the name given; the load ends when
    // the scope closes.
    kite::LoadAllowance::Scope load("layout.json");
    cache->addSpriteFramesWithFile(dir / "one.plist");
    cache->addSpriteFramesWithFile(dir / "two.plist");
    // Rewritten while the load is open; the next two adds spell the same file with "/./" and with
    // "//", so the cache has to match them to the one.plist it already read.
    sheet_fixtures::writePlist(dir, "one.plist", sheet(grown, metadata(1)));
    cache->addSpriteFramesWithFile(dir.path() + "/./one.plist");
    cache->addSpriteFramesWithFile(dir.path() + "//one.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("late.png"), nullptr) << "read once";
    // Held by something outside the load.
    kept = cache->getSpriteFrameByName("b.png");
    // The extra retain is a holder outside the load, so b.png must outlive the refusal and keep
    // one.png's texture alive.
    kept->retain();
    // Asking for one node more than the NODES budget makes draw return false, which refuses this
    // load.
    EXPECT_FALSE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::NODES,
                                           kite::LoadAllowance::budget(kite::LoadAllowance::Kind::NODES) + 1));
  }
  // Clearing the pool releases what the load made: a.png, c.png and two.png's texture have no
  // other holder and go, while the retained b.png and the texture it uses stay.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(cache->getSpriteFrameByName("a.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("c.png"), nullptr);
  EXPECT_EQ(texture("two.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("b.png"), kept);
  EXPECT_NE(texture("one.png"), nullptr) << "held by the kept frame";
  kept->release();

  // The refusal forgot one.plist, so this add reads the rewritten file and finds late.png.
  cache->addSpriteFramesWithFile(dir.path() + "/./one.plist");
  EXPECT_NE(cache->getSpriteFrameByName("late.png"), nullptr) << "read again";
}

// A sheet read on its own is one load with its picture, however the
// picture is named: past the pixel budget it is refused with one line
// naming the sheet and keeps no frame, and it is read again later, its
// picture decoded once.
TEST_F(SpriteFrameCacheTest, ASheetReadOnItsOwnIsOneLoadWithItsPicture) {
  writeTexture("one.png");
  ValueMap frames;
  frames["a.png"] = frameDict(1, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  sheet_fixtures::writePlist(dir, "one.plist", sheet(frames, metadata(1)));
  // One below the 2048 pixels of the 64 x 32 picture, so decoding that picture alone passes the
  // budget, and the log reports the budget as 2047.
  kite::LoadAllowance::setBudget(kite::LoadAllowance::Kind::PIXELS, 64 * 32 - 1);
  // The two forms, the texture found through the sheet and the texture named by the caller, must
  // be refused the same way.
  for (const bool pictureNamed : {false, true}) {
    SCOPED_TRACE(pictureNamed ? "picture named by the caller" : "picture named by the sheet");
    // Collects the refusal line the load prints to standard output.
    testing::internal::CaptureStdout();
    if (pictureNamed) {
      cache->addSpriteFramesWithFile(dir / "one.plist", dir / "one.png");
    } else {
      cache->addSpriteFramesWithFile(dir / "one.plist");
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // The line names the plist as the load and the PNG as what passed the budget.
    EXPECT_EQ(log, "LoadAllowance: " + dir / "one.plist" + " refused: " + dir / "one.png" +
                       " passes the load's budget of 2047 texture pixels\n");
    // Clearing the pool frees what the refused load made before the lookups check that it is gone.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(cache->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(texture("one.png"), nullptr);
  }
  // Restores the default budgets, so the next load fits.
  kite::LoadAllowance::resetLimits();
  {
    kite::LoadAllowance::Scope load("layout.json");
    cache->addSpriteFramesWithFile(dir / "one.plist");
    // Without nine-patch frames the picture is decoded once, for its
    // texture.
    EXPECT_EQ(kite::LoadAllowance::drawn(kite::LoadAllowance::Kind::PIXELS), 64u * 32u);
  }
  // Checked after the scope closes: a load that was not refused keeps its frames.
  EXPECT_NE(cache->getSpriteFrameByName("a.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesItsFramesOnly) {
  writeTexture("one.png");
  writeTexture("two.png");
  ValueMap one;
  one["a.png"] = frameDict(0, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  one["b.png"] = frameDict(0, FrameSpec{8, 0, 8, 8, false, 0, 0, 8, 8, {}});
  // An empty metadata map makes this a format 0 sheet whose texture is found from the sheet's own
  // name.
  sheet_fixtures::writePlist(dir, "one.plist", sheet(one, ValueMap()));
  ValueMap two;
  two["c.png"] = frameDict(0, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  sheet_fixtures::writePlist(dir, "two.plist", sheet(two, ValueMap()));
  cache->addSpriteFramesWithFile(dir / "one.plist");
  cache->addSpriteFramesWithFile(dir / "two.plist");

  SpriteFrame* kept = cache->getSpriteFrameByName("a.png");
  kept->retain();  // a sprite still showing it
  cache->removeSpriteFramesFromFile(dir / "one.plist");
  EXPECT_EQ(cache->getSpriteFrameByName("a.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("b.png"), nullptr);
  EXPECT_NE(cache->getSpriteFrameByName("c.png"), nullptr);
  // The retained frame stays usable, with its rect unchanged, after the cache lets go of it.
  EXPECT_TRUE(kept->getRectInPixels().equals(Rect(0, 0, 8, 8)));
  kept->release();

  cache->removeSpriteFramesFromFile(dir / "missing.plist");  // nothing to read
  EXPECT_NE(cache->getSpriteFrameByName("c.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TexturePathComesFromTheSheetNameOrSitsBesideIt) {
  ValueMap frames;
  frames["x.png"] = frameDict(0, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  // No metadata: ui/sheet.plist takes ui/sheet.png.
  writeTexture("ui/sheet.png");
  sheet_fixtures::writePlist(dir, "ui/sheet.plist", sheet(frames, ValueMap()));
  cache->addSpriteFramesWithFile(dir / "ui/sheet.plist");
  ASSERT_NE(cache->getSpriteFrameByName("x.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("x.png")->getTexture(), texture("ui/sheet.png"));

  // A texture file name is taken relative to the sheet's folder.
  ValueMap other;
  other["y.png"] = frameDict(0, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  writeTexture("ui/sub/atlas.png");
  // The metadata names atlas.png, which is looked up in ui/sub, beside the plist.
  sheet_fixtures::writePlist(dir, "ui/sub/sheet.plist", sheet(other, metadata(0, "atlas.png")));
  cache->addSpriteFramesWithFile(dir / "ui/sub/sheet.plist");
  ASSERT_NE(cache->getSpriteFrameByName("y.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("y.png")->getTexture(), texture("ui/sub/atlas.png"));
}

// A sheet whose PNG does not exist yet records nothing, so the same add succeeds once the PNG is
// written.
TEST_F(SpriteFrameCacheTest, ASheetWhoseTextureIsMissingIsTriedAgainLater) {
  ValueMap frames;
  frames["x.png"] = frameDict(0, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  sheet_fixtures::writePlist(dir, "late.plist", sheet(frames, ValueMap()));
  cache->addSpriteFramesWithFile(dir / "late.plist");
  EXPECT_EQ(cache->getSpriteFrameByName("x.png"), nullptr);

  writeTexture("late.png");
  cache->addSpriteFramesWithFile(dir / "late.plist");
  EXPECT_NE(cache->getSpriteFrameByName("x.png"), nullptr);

  cache->addSpriteFramesWithFile(dir / "nowhere.plist");  // no file: no effect

  // The forms naming the texture: a missing or null texture records nothing.
  ValueMap named;
  named["n.png"] = frameDict(1, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  sheet_fixtures::writePlist(dir, "named.plist", sheet(named, metadata(1)));
  // The cast selects the overload that takes a texture pointer rather than a texture path.
  cache->addSpriteFramesWithFile(dir / "named.plist", static_cast<kite::Texture2D*>(nullptr));
  cache->addSpriteFramesWithFile(dir / "named.plist", dir / "absent.png");
  EXPECT_EQ(cache->getSpriteFrameByName("n.png"), nullptr);
  // Neither failed attempt marked named.plist as read, so this add with an existing PNG loads its
  // frame.
  cache->addSpriteFramesWithFile(dir / "named.plist", dir / "late.png");
  ASSERT_NE(cache->getSpriteFrameByName("n.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("n.png")->getTexture(), texture("late.png"));
}

TEST_F(SpriteFrameCacheTest, BadEntriesAreSkippedAndTheRestKept) {
  writeTexture("bad.png");
  writeTexture("odd.png");
  ValueMap frames;
  frames["fine.png"] = frameDict(2, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  // A string where a frame dictionary belongs is skipped, while fine.png from the same sheet is
  // still added.
  frames["broken.png"] = kite::Value("not a dictionary");
  sheet_fixtures::writePlist(dir, "bad.plist", sheet(frames, metadata(2)));
  cache->addSpriteFramesWithFile(dir / "bad.plist");
  EXPECT_NE(cache->getSpriteFrameByName("fine.png"), nullptr);
  EXPECT_EQ(cache->getSpriteFrameByName("broken.png"), nullptr);

  // An unknown format gives no frames.
  ValueMap odd;
  odd["odd.png"] = frameDict(2, FrameSpec{0, 0, 8, 8, false, 0, 0, 8, 8, {}});
  // Format 7 in the metadata means no frames are read, even though the entry itself is a valid
  // format 2 frame.
  sheet_fixtures::writePlist(dir, "odd.plist", sheet(odd, metadata(7)));
  cache->addSpriteFramesWithFile(dir / "odd.plist");
  EXPECT_EQ(cache->getSpriteFrameByName("odd.png"), nullptr);

  // A sheet without frames adds nothing.
  sheet_fixtures::writePlist(dir, "empty.plist", ValueMap{{"metadata", kite::Value(metadata(1, "odd.png"))}});
  cache->addSpriteFramesWithFile(dir / "empty.plist");
}

// Nine-patch marks sit on a frame's first row and first column. The insets are read from those
// marks for frames named with ".9" and stored on the texture, keyed by frame.
TEST_F(SpriteFrameCacheTest, NinePatchFramesRecordTheirInsetsOnTheTexture) {
  // Sheet 32 x 16. btn.9.png: unrotated 10 x 6 at (0, 0); top marks at 3..6,
  // left marks at rows 2..3. rot.9.png: a 6 x 10 image stored turned a
  // quarter clockwise at (12, 0) as 10 x 6; its top marks at x 2..3 and its
  // left marks at y 2..4 (texture x = 9 - y).
  sheet_fixtures::Canvas canvas(32, 16);
  for (int x = 3; x <= 6; ++x) canvas.set(x, 0);
  for (int y = 2; y <= 3; ++y) canvas.set(0, y);
  // The original top marks at x 2..3 land in the stored column 12 + 9 = 21, at rows 2..3.
  for (int ox = 2; ox <= 3; ++ox) canvas.set(12 + 9, ox);
  // The original left marks at y 2..4 land on row 0, at columns 19, 18 and 17.
  for (int oy = 2; oy <= 4; ++oy) canvas.set(12 + 9 - oy, 0);
  dir.write("nine.png", canvas.png());
  ValueMap frames;
  frames["btn.9.png"] = frameDict(2, FrameSpec{0, 0, 10, 6, false, 0, 0, 10, 6, {}});
  frames["rot.9.png"] = frameDict(2, FrameSpec{12, 0, 6, 10, true, 0, 0, 6, 10, {}});
  frames["plain.png"] = frameDict(2, FrameSpec{0, 8, 4, 4, false, 0, 0, 4, 4, {}});
  sheet_fixtures::writePlist(dir, "nine.plist", sheet(frames, metadata(2)));

  cache->addSpriteFramesWithFile(dir / "nine.plist");
  kite::Texture2D* tex = texture("nine.png");
  ASSERT_NE(tex, nullptr);
  // Set once at least one ".9" frame of the sheet has been read.
  ASSERT_TRUE(tex->isContain9PatchInfo());
  // Top marks at x 3..6 give inset x 3 and width 4, and left marks at rows 2..3 give y 2 and
  // height 2.
  EXPECT_TRUE(tex->getSpriteFrameCapInset(cache->getSpriteFrameByName("btn.9.png")).equals(Rect(3, 2, 4, 2)));
  // Read back in the frame's unrotated space: marks at x 2..3 give x 2 and width 2, and marks at y
  // 2..4 give y 2 and height 3.
  EXPECT_TRUE(tex->getSpriteFrameCapInset(cache->getSpriteFrameByName("rot.9.png")).equals(Rect(2, 2, 2, 3)));
  // Frames not so named fall back to the texture's own (empty) insets.
  EXPECT_TRUE(tex->getSpriteFrameCapInset(cache->getSpriteFrameByName("plain.png")).equals(Rect()));
}

}  // namespace sprite_frame_cache_test

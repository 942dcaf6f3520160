// The pictures, the bitmap font and the music of the resource pack decode,
// and the pictures the game loads by name are there with the sizes its
// bodies and repeated textures rely on.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "BitmapFontWriter.h"
#include "game/data/PackTestSupport.h"
#include "2d/BMFontConfiguration.h"
#include "base/AutoreleasePool.h"
#include "renderer/Image.h"

namespace resource_pack_files_test {

using pack_test_support::ManifestEntry;
using pack_test_support::manifestOfKind;
using pack_test_support::packHas;
using pack_test_support::packPath;

class ResourcePackFilesTest : public ::testing::Test {
 protected:
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// Each listed picture decodes at its size, shows its signature colour at
// its centre, and no two pictures share one.
TEST_F(ResourcePackFilesTest, EveryListedPictureDecodesWithItsSignatureColour) {
  const std::vector<ManifestEntry> pictures = manifestOfKind("picture");
  ASSERT_GT(pictures.size(), 200u);
  std::set<unsigned> colours;
  for (const ManifestEntry& entry : pictures) {
    SCOPED_TRACE(entry.path);
    // insert's second member is false when the colour is already in the set, so the second picture
    // using a colour is the one reported.
    EXPECT_TRUE(colours.insert(entry.rgb).second) << "colour shared";
    // The image is released on both branches below, including when decoding fails.
    kite::Image* image = new kite::Image();
    if (image->initWithImageFile(packPath(entry.path))) {
      EXPECT_EQ(image->getWidth(), entry.width);
      EXPECT_EQ(image->getHeight(), entry.height);
      // This is the byte offset of the centre pixel, taken row-major at four bytes per pixel, as
      // reading centre[3] as alpha assumes. For a 64 x 64 picture it gives (32 * 64 + 32) * 4 =
      // 8320.
      const size_t at = (static_cast<size_t>(entry.height / 2) * entry.width + entry.width / 2) * 4;
      const unsigned char* centre = image->getData() + at;
      // The first three bytes are packed into one 0xRRGGBB value to compare with the manifest's
      // rgb. For example, bytes 0x12, 0x34 and 0x56 become 0x123456.
      EXPECT_EQ(static_cast<unsigned>(centre[0] << 16 | centre[1] << 8 | centre[2]), entry.rgb);
      EXPECT_EQ(centre[3], 255);
    } else {
      ADD_FAILURE() << "does not decode";
    }
    image->release();
  }
}

// What the game loads by name, formats expanded.
TEST_F(ResourcePackFilesTest, PicturesTheGameNamesAreThere) {
  std::vector<std::string> names = {
      "KiteRes/demoimgs/pic_emptyheart.png", "KiteRes/demoimgs/pic_emptylucky.png",
      "KiteRes/demoimgs/pic_halfheart.png", "KiteRes/demoimgs/pic_halflucky.png", "KiteRes/demoimgs/pic_heart.png",
      "KiteRes/demoimgs/pic_lucky.png", "KiteRes/imgs/arrow/arrow.png", "KiteRes/imgs/music/pic_off.png",
      "KiteRes/imgs/music/pic_on.png", "KiteRes/imgs/objects/S3_item02.png", "KiteRes/imgs/objects/S4_item04.png",
      "KiteRes/imgs/objects/area01_box.png", "KiteRes/imgs/objects/area02_post01.png",
      "KiteRes/imgs/objects/area02_post02.png", "KiteRes/imgs/objects/area02_transporter01.png",
      "KiteRes/imgs/objects/area02_transporter04.png", "KiteRes/imgs/objects/area06_key.png",
      "KiteRes/imgs/objects/book/book_close/book_close04.png", "KiteRes/imgs/objects/cloud/S1_cloud01.png",
      "KiteRes/imgs/objects/cloud/testWind.png", "KiteRes/imgs/objects/goldcoin/pic_gold06.png",
      "KiteRes/imgs/objects/item_block.png", "KiteRes/imgs/objects/item_chair.png",
      "KiteRes/imgs/objects/item_fireflower.png", "KiteRes/imgs/objects/item_ladder.png",
      "KiteRes/imgs/objects/item_platform.png", "KiteRes/imgs/objects/item_rainycloud.png",
      "KiteRes/imgs/objects/item_rig.png", "KiteRes/imgs/objects/item_smallstone.png",
      "KiteRes/imgs/objects/item_spidernet.png", "KiteRes/imgs/objects/item_unrealbrick.png",
      "KiteRes/imgs/objects/peashooter/S1_Bullet.png", "KiteRes/imgs/objects/peashooter/S1_pea01.png",
      "KiteRes/imgs/objects/peashooter/pic_ball.png", "KiteRes/imgs/objects/peashooter/pic_mofa01.png",
      "KiteRes/imgs/objects/rabbit/rabbitattack/S1_Rabbit_attack01.png",
      "KiteRes/imgs/objects/rain/S1_Raindrop01.png", "KiteRes/imgs/objects/slime/S1_Slime01.png",
      "KiteRes/imgs/objects/star/pic_star.png", "KiteRes/imgs/spriteSelect/pic_bigstar.png",
      "KiteRes/imgs/spriteSelect/pic_bigstar02.png", "KiteRes/imgs/stageSelect/btn_chapterlock.png",
      "KiteRes/imgs/stageSelect/pic_scene02.png", "KiteRes/imgs/ui/btn_Play.png", "KiteRes/imgs/ui/btn_PlayPush.png",
      "KiteRes/imgs/ui/btn_PlayPush02.png", "KiteRes/imgs/ui/btn_controller01.png",
      "KiteRes/imgs/ui/btn_controller02.png", "KiteRes/imgs/ui/btn_controller03.png",
      "KiteRes/imgs/ui/btn_controller04.png", "KiteRes/imgs/ui/flr_skill_exit.png", "imgs/hurt.png",
      "imgs/logo/img_logo1.png", "imgs/stageSelect/pic_star.png", "imgs/stageSelect/pic_star02.png"};
  char name[128];
  // The value i runs over 0 and 1. This gives ctrl_0 and ctrl_1, stick_0 and stick_1, and so on,
  // while the chapter buttons use i + 1 to give btn_chapter1 and btn_chapter2 with their pushed
  // forms.
  for (int i = 0; i < 2; ++i) {
    for (const char* format : {"KiteRes/imgs/colorstick/ctrl_%d.png", "KiteRes/imgs/colorstick/stick_%d.png",
                               "KiteRes/imgs/colorstick/stick_bg_%d.png", "KiteRes/imgs/objects/area02_transporter_%d.png"}) {
      snprintf(name, sizeof(name), format, i);
      names.push_back(name);
    }
    snprintf(name, sizeof(name), "KiteRes/imgs/stageSelect/btn_chapter%d.png", i + 1);
    names.push_back(name);
    snprintf(name, sizeof(name), "KiteRes/imgs/stageSelect/btn_chapter%d_push.png", i + 1);
    names.push_back(name);
  }
  for (int id = 1; id <= 19; ++id) {
    snprintf(name, sizeof(name), "KiteRes/imgs/grass/grass%d.png", id);
    names.push_back(name);
  }
  for (const char* grade : {"S", "A", "B", "C", "D"}) {
    snprintf(name, sizeof(name), "KiteRes/imgs/result/pic_%s.png", grade);
    names.push_back(name);
  }
  // The literal 0 before %d makes the single digits 1 to 9 into pic_relive01 to pic_relive09.
  for (int digit = 1; digit <= 9; ++digit) {
    snprintf(name, sizeof(name), "fonts/reborn/pic_relive0%d.png", digit);
    names.push_back(name);
  }
  for (int n = 1; n <= 4; ++n) {
    for (const char* format : {"imgs/pic_fairy0%d.png", "imgs/pic_fairyname0%d.png", "imgs/pic_name0%d.png"}) {
      snprintf(name, sizeof(name), format, n);
      names.push_back(name);
    }
    // The fairy number is used twice, giving pic_fairy01_1 through pic_fairy04_4.
    snprintf(name, sizeof(name), "imgs/pic_fairy0%d_%d.png", n, n);
    names.push_back(name);
  }
  std::set<std::string> listed;
  // Because listed is a set, count returns 0 or 1. Each name must exist in the pack and also
  // appear among the manifest's pictures.
  for (const ManifestEntry& entry : manifestOfKind("picture")) listed.insert(entry.path);
  for (const std::string& path : names) {
    EXPECT_TRUE(packHas(path)) << path;
    EXPECT_EQ(listed.count(path), 1u) << path << " is not in the manifest";
  }
}

// Sizes that bodies are built from, and textures drawn with repeat wrapping
// (power-of-two sides).
TEST_F(ResourcePackFilesTest, SizesTheStageObjectsRelyOn) {
  struct Case {
    const char* path;
    int width;  // 0: only the checks below
    int height;
  };
  const Case exact[] = {
      {"KiteRes/imgs/objects/area01_box.png", 64, 64},
      {"KiteRes/imgs/objects/item_chair.png", 64, 64},
      {"KiteRes/imgs/objects/item_smallstone.png", 64, 64},
      {"KiteRes/imgs/objects/area02_transporter04.png", 432, 55},
      {"KiteRes/imgs/objects/area02_transporter_0.png", 42, 11},
      {"KiteRes/imgs/objects/area02_transporter_1.png", 42, 11},
  };
  // Looking up a path that is missing from the manifest with operator[] inserts a default entry
  // rather than failing. A missing picture therefore shows up only through the size checks below.
  std::map<std::string, ManifestEntry> byPath;
  for (const ManifestEntry& entry : manifestOfKind("picture")) byPath[entry.path] = entry;
  for (const Case& c : exact) {
    EXPECT_EQ(byPath[c.path].width, c.width) << c.path;
    EXPECT_EQ(byPath[c.path].height, c.height) << c.path;
  }
  // The bullet's circle is as wide as its picture.
  const ManifestEntry& bullet = byPath["KiteRes/imgs/objects/peashooter/S1_Bullet.png"];
  EXPECT_EQ(bullet.width, bullet.height);
  // Enemy bodies are 35 and 55 pixels smaller than their pictures.
  const ManifestEntry& slime = byPath["KiteRes/imgs/objects/slime/S1_Slime01.png"];
  // The strict bound keeps the slime's picture minus 35 at one pixel or more. A 36 pixel side, for
  // instance, leaves a 1 pixel body. The rabbit has the same rule with 55.
  EXPECT_GT(slime.width, 35);
  EXPECT_GT(slime.height, 35);
  const ManifestEntry& rabbit = byPath["KiteRes/imgs/objects/rabbit/rabbitattack/S1_Rabbit_attack01.png"];
  EXPECT_GT(rabbit.width, 55);
  EXPECT_GT(rabbit.height, 55);
  // n & (n - 1) clears the lowest set bit, so it is zero only when a single bit is set. For
  // example, 64 & 63 is 0, but 48 & 47 is 32. The n > 0 test rejects zero.
  auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  for (const char* repeated : {"KiteRes/imgs/objects/item_block.png", "KiteRes/imgs/objects/S4_item04.png"}) {
    EXPECT_TRUE(powerOfTwo(byPath[repeated].width)) << repeated;
    EXPECT_TRUE(powerOfTwo(byPath[repeated].height)) << repeated;
  }
}

// The control file parses with every character of the number texts, and
// its page is beside it.
TEST_F(ResourcePackFilesTest, BitmapFontParsesWithItsPage) {
  const std::vector<ManifestEntry> fonts = manifestOfKind("font");
  ASSERT_EQ(fonts.size(), 1u);
  kite::BMFontConfiguration* font = kite::BMFontConfiguration::create(packPath(fonts[0].path));
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->getCommonHeight(), 0);
  for (const char* c = respack::kFontCharacters; *c != '\0'; ++c) {
    // Casting to unsigned char keeps character bytes above 127 from being looked up as negative
    // codes.
    const kite::BMFontDef* def = font->findFontDef(static_cast<unsigned char>(*c));
    ASSERT_NE(def, nullptr) << "'" << *c << "'";
    EXPECT_GT(def->xAdvance, 0) << "'" << *c << "'";
  }
  // Together with the loop above, this means the font has no entries outside kFontCharacters,
  // provided that string repeats no character.
  EXPECT_EQ(font->getFontDefCount(), std::string(respack::kFontCharacters).size());
  kite::Image* page = new kite::Image();
  // The page named by the control file is decoded here so the lambda below can bound every glyph
  // by its size. It is released after that walk.
  EXPECT_TRUE(page->initWithImageFile(font->getAtlasName())) << font->getAtlasName();
  // Every letter lies inside the page.
  font->forEachFontDef([page](const kite::BMFontDef& def) {
    // Each glyph's right and bottom edges must fall within the page's width and height.
    EXPECT_LE(def.x + def.width, static_cast<float>(page->getWidth()));
    EXPECT_LE(def.y + def.height, static_cast<float>(page->getHeight()));
  });
  page->release();
}

// The tracks are WAV data under their ".mp3" names, a few seconds long.
TEST_F(ResourcePackFilesTest, MusicDecodes) {
  const std::vector<ManifestEntry> tracks = manifestOfKind("music");
  ASSERT_EQ(tracks.size(), 2u);
  for (const ManifestEntry& track : tracks) {
    SCOPED_TRACE(track.path);
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // SDL_LoadWAV reads the data by its content, whatever the file's extension. On failure it
    // returns null, and SDL_GetError gives the reason.
    ASSERT_NE(SDL_LoadWAV(packPath(track.path).c_str(), &spec, &samples, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    // Mono 16-bit samples take two bytes per sample, so seconds = bytes / (freq * 2). For example,
    // 88200 bytes at 22050 Hz gives 2 seconds.
    const double seconds = static_cast<double>(length) / (spec.freq * 2);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 10.0);
    // SDL_FreeWAV releases the sample buffer that SDL_LoadWAV allocated.
    SDL_FreeWAV(samples);
  }
  // Both background tracks must be present under the exact names the game opens.
  EXPECT_TRUE(packHas("sound/bgmusic_town.mp3"));
  EXPECT_TRUE(packHas("sound/bgmusic_forest.mp3"));
}

}  // namespace resource_pack_files_test

// The marks the pack's pictures carry for the player: every arrow points
// the way its use means, the grades and the revive countdown digits each
// show their own character, captionless buttons carry lettering, plates
// read their words, and backgrounds laid edge to edge show no seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "GameTables.h"
#include "PackGlyphs.h"
#include "PackPaths.h"
#include "SkeletonFiles.h"
#include "TimelineFiles.h"
#include "game/data/PackTestSupport.h"
#include "base/AutoreleasePool.h"
#include "renderer/Image.h"

namespace resource_pack_marks_test {

using pack_test_support::ManifestEntry;
using pack_test_support::packPath;

// A decoded picture of the pack with its signature colour.
struct Picture {
  int width = 0;
  int height = 0;
  unsigned rgb = 0;
  std::vector<unsigned char> rgba;

  bool opaque(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] != 0; }
  unsigned colour(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return static_cast<unsigned>(p[0] << 16 | p[1] << 8 | p[2]);
  }
  // Pixels of the lettering: inside the picture, neither fill nor outline.
  bool dot(int x, int y) const { return opaque(x, y) && colour(x, y) == 0xffffff; }
  int lettered() const {
    int count = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) count += dot(x, y);
    return count;
  }
};

// The character whose dots are exactly these rows, '?' for none.
char characterOf(const std::vector<std::string>& rows) {
  for (int c = 32; c < 127; ++c) {
    const char* const* glyph = respack::glyphRows(static_cast<char>(c));
    bool same = glyph != nullptr;
    for (int row = 0; same && row < respack::kGlyphRows; ++row) same = rows[static_cast<size_t>(row)] == glyph[row];
    if (same) return static_cast<char>(c);
  }
  return '?';
}

// Reads the pack's dot lettering back from a picture: the lettering's dots
// are its only white pixels. Its first character must have a dot in its
// left column, and some character dots in the top and bottom rows, so that
// the white pixels' box gives the dot grid.
std::string readLettering(const Picture& picture) {
  int left = picture.width, right = -1, top = picture.height, bottom = -1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!picture.dot(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0 || (bottom - top + 1) % respack::kGlyphRows != 0) return "";
  const int scale = (bottom - top + 1) / respack::kGlyphRows;
  const int cell = (respack::kGlyphColumns + 1) * scale;
  const int count = (right - left + 1 + scale + cell - 1) / cell;
  std::string text;
  for (int glyph = 0; glyph < count; ++glyph) {
    std::vector<std::string> rows(respack::kGlyphRows, std::string(respack::kGlyphColumns, ' '));
    for (int row = 0; row < respack::kGlyphRows; ++row) {
      for (int column = 0; column < respack::kGlyphColumns; ++column) {
        const int x = left + glyph * cell + column * scale + scale / 2, y = top + row * scale + scale / 2;
        if (x < picture.width && picture.dot(x, y)) rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = '#';
      }
    }
    text += characterOf(rows);
  }
  return text;
}

Picture load(const std::string& path) {
  Picture picture;
  for (const ManifestEntry& entry : pack_test_support::manifestOfKind("picture"))
    if (entry.path == path) picture.rgb = entry.rgb;
  auto* image = new kite::Image();
  if (image->initWithImageFile(packPath(path)) && image->hasAlpha()) {
    picture.width = image->getWidth();
    picture.height = image->getHeight();
    picture.rgba.assign(image->getData(), image->getData() + image->getDataLen());
  }
  image->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return picture;
}

enum class Way { Right, Left, Down };

// The opaque run across the shape a fifth of the way in from either end
// along `way`: an arrow is broad at its tail and narrow at its tip.
bool pointsTo(const Picture& picture, Way way) {
  auto across = [&picture, way](float share) {
    int run = 0;
    if (way == Way::Down) {
      const int y = static_cast<int>(share * static_cast<float>(picture.height));
      for (int x = 0; x < picture.width; ++x) run += picture.opaque(x, y);
    } else {
      const int x = static_cast<int>((way == Way::Right ? share : 1.0f - share) * static_cast<float>(picture.width));
      for (int y = 0; y < picture.height; ++y) run += picture.opaque(x, y);
    }
    return run;
  };
  return across(0.2f) > 2 * across(0.8f) && across(0.8f) > 0;
}

TEST(ResourcePackMarksTest, ArrowsPointTheWayTheirUseMeans) {
  const struct {
    std::string path;
    Way way;
  } cases[] = {
      // The joypad turns and mirrors one arrow for all four ways, as the
      // stage's arrow pads turn theirs.
      {"KiteRes/imgs/ui/btn_controller03.png", Way::Right},
      {"KiteRes/imgs/ui/btn_controller04.png", Way::Right},
      {"KiteRes/imgs/arrow/arrow.png", Way::Right},
      {"KiteRes/imgs/menu/btn_arrow.png", Way::Right},
      {"KiteRes/imgs/menu/btn_arrow_push.png", Way::Right},
      {"KiteRes/imgs/menu/btn_arrow_left.png", Way::Left},
      {"KiteRes/imgs/menu/btn_arrow_left_push.png", Way::Left},
      {"KiteRes/imgs/menu/btn_back.png", Way::Left},
      {"KiteRes/imgs/menu/btn_back_push.png", Way::Left},
      {respack::timelinePicturePath("GoArmatures", "line_go"), Way::Right},
      {respack::timelinePicturePath("DialogArrows", "line_arrow"), Way::Down},
  };
  for (const auto& c : cases) {
    const Picture picture = load(c.path);
    ASSERT_GT(picture.width, 0) << c.path;
    EXPECT_TRUE(pointsTo(picture, c.way)) << c.path;
  }
}

// Beside its colour each picture of a set shows a character of its own: the
// pixels that show the fill differ from every other's in many places.
TEST(ResourcePackMarksTest, GradesAndCountdownDigitsShowTheirCharacter) {
  std::vector<std::vector<std::string>> sets(2);
  for (const char* grade : {"S", "A", "B", "C", "D"})
    sets[0].push_back(std::string("KiteRes/imgs/result/pic_") + grade + ".png");
  for (int digit = 1; digit <= 9; ++digit)
    sets[1].push_back("fonts/reborn/pic_relive0" + std::to_string(digit) + ".png");
  for (const std::vector<std::string>& set : sets) {
    std::vector<std::vector<bool>> fills;
    for (const std::string& path : set) {
      const Picture picture = load(path);
      ASSERT_GT(picture.width, 0) << path;
      EXPECT_GT(picture.lettered(), picture.width * picture.height / 20) << path;
      std::vector<bool> fill;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          fill.push_back(picture.opaque(x, y) && picture.colour(x, y) == picture.rgb);
      fills.push_back(fill);
    }
    for (size_t a = 0; a < fills.size(); ++a) {
      for (size_t b = a + 1; b < fills.size(); ++b) {
        ASSERT_EQ(fills[a].size(), fills[b].size());
        size_t differ = 0;
        for (size_t i = 0; i < fills[a].size(); ++i) differ += fills[a][i] != fills[b][i];
        EXPECT_GT(differ, fills[a].size() / 100) << set[a] << " and " << set[b];
      }
    }
  }
}

// Buttons the layouts give no caption to: chapters, the stage start, the
// difficulty pages and the top bar's round buttons.
TEST(ResourcePackMarksTest, CaptionlessButtonsCarryLettering) {
  const std::string menu = "KiteRes/imgs/menu/";
  const std::vector<std::string> paths = {
      "KiteRes/imgs/stageSelect/btn_chapter1.png", "KiteRes/imgs/stageSelect/btn_chapter2_push.png",
      "KiteRes/imgs/stageSelect/btn_chapterlock.png", "KiteRes/imgs/ui/btn_Play.png",
      "KiteRes/imgs/ui/btn_PlayPush.png", menu + "difficult_0.png", menu + "difficult_1.png",
      menu + "difficult_2.png", menu + "btn_continue.png", menu + "btn_settings.png", menu + "btn_end_push.png"};
  for (const std::string& path : paths) {
    const Picture picture = load(path);
    ASSERT_GT(picture.width, 0) << path;
    EXPECT_GT(picture.lettered(), 60) << path;
  }
}

// Plates the player reads: the result animations say whether the stage was
// won, the title screen's logo and the logo scene's picture name the game,
// the result popup's title, each fairy's name plates and each level's title
// plate on the stage map (its area and place there). The centre still shows
// the signature colour the picture is probed for.
TEST(ResourcePackMarksTest, PlatesReadTheirWords) {
  std::vector<std::pair<std::string, std::string>> plates = {
      {respack::skeletonPagePath("Success_animation"), "CLEAR"},
      {respack::skeletonPagePath("Fail_animation"), "FAILED"},
      {respack::skeletonPagePath("Logo_animation"), "KITE"},
      {"imgs/logo/img_logo1.png", "KITE"},
      {"KiteRes/imgs/result/pic_title.png", "RESULT"},
  };
  const char* const fairies[] = {"WIND", "POWER", "MAGIC", "TIME"};
  for (int n = 1; n <= 4; ++n) {
    plates.push_back({respack::formatName("imgs/pic_name0%d.png", n), fairies[n - 1]});
    plates.push_back({respack::formatName("imgs/pic_fairyname0%d.png", n), fairies[n - 1]});
  }
  std::map<int, int> placeInArea;
  for (const respack::MainLevel& level : respack::mainLevels())
    plates.push_back({respack::titleImagePath(level.record),
                      respack::formatName("STAGE %d-%d", level.area, ++placeInArea[level.area])});
  for (const auto& [path, words] : plates) {
    const Picture picture = load(path);
    ASSERT_GT(picture.width, 0) << path;
    EXPECT_EQ(readLettering(picture), words) << path;
    EXPECT_EQ(picture.colour(picture.width / 2, picture.height / 2), picture.rgb) << path;
  }
}

// The map's background is one picture repeated along the stage: its edges
// show the fill, so no dark line crosses the stage where two copies meet.
TEST(ResourcePackMarksTest, MapBackgroundsShowNoSeam) {
  int backgrounds = 0;
  for (const ManifestEntry& entry : pack_test_support::manifestOfKind("picture")) {
    if (entry.path.rfind("KiteRes/imgs/maps/", 0) != 0) continue;
    ++backgrounds;
    const Picture picture = load(entry.path);
    ASSERT_GT(picture.width, 0) << entry.path;
    int seam = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const bool edge = std::min(x, picture.width - 1 - x) < 4 || std::min(y, picture.height - 1 - y) < 4;
        seam += edge && !(picture.opaque(x, y) && picture.colour(x, y) == picture.rgb);
      }
    EXPECT_EQ(seam, 0) << entry.path;
  }
  EXPECT_GT(backgrounds, 0);
}

}  // namespace resource_pack_marks_test

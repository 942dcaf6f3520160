// The marks the pack's pictures carry for the player: every arrow points
// the way its use means, the grades and the revive countdown digits each
// show their own character, and captionless buttons carry lettering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  int lettered() const {
    int count = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) count += opaque(x, y) && colour(x, y) == 0xffffff;
    return count;
  }
};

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

}  // namespace resource_pack_marks_test

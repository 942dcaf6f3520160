// A load whose pictures pass its pixel budget is refused with one line,
// naming the picture that passed and the budget, however the pictures are
// reached: sprites of a layout, or the pages of a rig's atlas. The
// director's texture cache drops nothing on its own budget inside a load,
// and the loaders add no line of their own.
#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/rig/SkeletonRenderer.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/ImageFixtures.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace picture_refusal_line_test {

// A one-bit grey PNG of a few kilobytes, one dot set at `seed` so no two
// are alike; only its header when `headerOnly`, the pixels then never read.
std::string png(int width, int height, int seed, bool headerOnly = false) {
  const size_t rowBytes = (size_t(width) + 7) / 8;
  std::vector<uint8_t> rows(rowBytes * size_t(height), 0);
  rows[size_t(seed) % rows.size()] = 0x80;
  const std::vector<uint8_t> bytes = image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_GRAY, 1, rows);
  const std::string text(bytes.begin(), bytes.end());
  return headerOnly ? text.substr(0, text.find("IDAT") + 4) : text;
}

size_t lines(const std::string& log) {
  size_t count = 0;
  for (char c : log) count += c == '\n';
  return count;
}

class PictureRefusalLineTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::Director::getInstance();
  }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // A JSON layout of one sprite per picture, each named in the layout's
  // folder.
  std::string layout(const std::string& name, const std::vector<std::string>& pictures) {
    std::string sprites;
    for (const std::string& path : pictures) {
      const std::string picture = path.substr(path.rfind('/') + 1);
      sprites += (sprites.empty() ? "" : ", ") + std::string(R"({"classname": "Sprite", "options": {"fileName": ")") +
                 picture + R"("}, "children": []})";
    }
    return _dir.write(name, R"({"kiteVersion": "", "nodeTree": {"classname": "Node", "options": {}, "children": [)" +
                                  sprites + "]}}");
  }

  // A rig's skeleton and an atlas of one page per picture.
  std::string rig(const std::vector<std::string>& pages) {
    std::string atlas;
    for (const std::string& page : pages) {
      atlas += page + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n\n";
    }
    _dir.write("rig/skeleton.atlas", atlas);
    return _dir.write("rig/skeleton.json", R"({"bones": [{"name": "root"}]})");
  }

  kite::testing_support::TempDir _dir;

 private:
  kite_test::LoadStateRestorer _loadState;
};

// 2^25 pixels are two 4096 x 4096 pictures. Each case's pictures before the
// one that passes decode for real, filling the director's cache to its
// budget as a screen would; the one that passes is a header alone.
TEST_F(PictureRefusalLineTest, APicturePastTheLoadsBudgetRefusesItWithOneLineNamingIt) {
  struct Case {
    const char* name;
    // Writes the files; answers the top file and the picture that passes.
    std::function<std::pair<std::string, std::string>()> write;
    // Loads the top file; true when it loaded.
    std::function<bool(const std::string&)> load;
  };
  const auto loadLayout = [](const std::string& file) {
    return kite::SceneLoader::getInstance()->createNode(file) != nullptr;
  };
  const Case cases[] = {
      {"a picture just past the budget, by 65,552 pixels",
       [this] {
         const std::string passing = _dir.write("just/past.png", png(4097, 16, 0, true));
         return std::make_pair(layout("just/layout.json", {_dir.write("just/a.png", png(4096, 4096, 1)),
                                                           _dir.write("just/b.png", png(4096, 4096, 2)), passing}),
                               passing);
       },
       loadLayout},
      {"the second of two 4096 x 4096 pictures",
       [this] {
         const std::string passing = _dir.write("second/b.png", png(4096, 4096, 4, true));
         return std::make_pair(layout("second/layout.json", {_dir.write("second/dot.png", png(8, 8, 3)),
                                                             _dir.write("second/a.png", png(4096, 4096, 5)), passing}),
                               passing);
       },
       loadLayout},
      {"rig atlas pages",
       [this] {
         std::vector<std::string> pages;
         for (int i = 0; i < 16; ++i) {
           const std::string name = "page-" + std::to_string(i) + ".png";
           _dir.write("rig/" + name, png(4096, 4096, 10 + i, i >= 2));
           pages.push_back(name);
         }
         return std::make_pair(rig(pages), _dir / "rig/page-2.png");
       },
       [this](const std::string& skeleton) {
         auto* node = new rig::SkeletonRenderer(skeleton, _dir / "rig/skeleton.atlas");
         const bool loaded = node->getSkeleton() != nullptr;
         node->release();
         return loaded;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto files = c.write();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c.load(files.first));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines(log), 1u) << log;
    EXPECT_NE(log.find(files.first + " refused: " + files.second +
                       " passes the load's budget of 33554432 texture pixels"),
              std::string::npos)
        << log;
    // What the refused load made goes with the frame.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

}  // namespace picture_refusal_line_test

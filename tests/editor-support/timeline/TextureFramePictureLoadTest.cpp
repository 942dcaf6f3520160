// The pictures of texture frames load when the frames are entered, after
// the load that read them: that load draws their pixels from the pictures'
// headers, once per file, so a timeline naming pictures past the budget is
// refused at load while one of small pictures loads as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsbWriter.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"
#include "platform/TempDir.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace texture_frame_picture_load_test {

using kite::LoadAllowance;
using ksbwriter::KeyFrame;

// The first 33 bytes of a one-bit grey PNG: the signature and its header
// chunk, declaring the size. Nothing past it is read before the frame is
// entered.
std::string pngHeader(uint32_t width, uint32_t height) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  }
  bytes += std::string("\x01\0\0\0\0", 5) + std::string(4, '\0');
  return bytes;
}

class TextureFramePictureLoadTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override { kite::Director::getInstance(); }

  std::string picture(const std::string& name, uint32_t side) { return _dir.write(name, pngHeader(side, side)); }

  // A .ksb file whose action has one texture timeline per list of
  // pictures, each frame naming the next picture.
  std::string timelineFile(const std::string& name, const std::vector<std::vector<std::string>>& timelines) {
    ksbwriter::Document document;
    ksbwriter::TreeNode root;
    root.options.name = "root";
    document.root = root;
    ksbwriter::Action action;
    action.duration = 600;
    int tag = 1;
    for (const auto& pictures : timelines) {
      ksbwriter::Timeline timeline{"FileData", tag++, {}};
      int index = 0;
      for (const std::string& path : pictures) {
        timeline.frames.push_back(KeyFrame{index++, false, ksbwriter::Resource{path, "", 0}, {}});
      }
      action.timelines.push_back(timeline);
    }
    document.action = action;
    const std::string path = _dir / name;
    EXPECT_TRUE(ksbwriter::writeFile(document, path));
    return path;
  }

  kite::testing_support::TempDir _dir;

 private:
  kite_test::LoadStateRestorer _loadState;
};

// 2^25 pixels are two 4096 x 4096 pictures: the third refuses the load,
// whether three nodes name one each or one node's frames name them all.
TEST_F(TextureFramePictureLoadTest, PicturesPastTheBudgetRefuseTheLoadWithOneLine) {
  std::vector<std::string> big;
  for (int i = 0; i < 16; ++i) big.push_back(picture("big-" + std::to_string(i) + ".png", 4096));
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> timelines;
  } cases[] = {
      {"nodes.ksb", {{big[0]}, {big[1]}, {big[2]}, {big[3]}}},
      {"frames.ksb", {big}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = timelineFile(c.name, c.timelines);
    testing::internal::CaptureStdout();
    EXPECT_EQ(kite::SceneLoader::getInstance()->createTimeline(file), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(file + " refused: " + big[2] + " passes the load's budget of 33554432 texture pixels"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("refused", log.find("refused") + 1), std::string::npos) << "one line: " << log;
  }
}

// Small pictures load as before, each drawn once however many frames and
// copies name it; a copy of the timeline in a later load draws them again.
TEST_F(TextureFramePictureLoadTest, EachPictureIsDrawnOncePerLoad) {
  std::vector<std::string> small;
  for (int i = 0; i < 16; ++i) small.push_back(picture("small-" + std::to_string(i) + ".png", 8));
  std::vector<std::string> repeated(100, small[0]);
  const std::string sixteen = timelineFile("sixteen.ksb", {small});
  const std::string hundred = timelineFile("hundred.ksb", {repeated, repeated});
  {
    LoadAllowance::Scope load("screen.ksb");
    editor::timeline::ActionTimeline* action = kite::SceneLoader::getInstance()->createTimeline(sixteen);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->getTimelines().size(), 1u);
    EXPECT_EQ(action->getTimelines().at(0)->getFrames().size(), 16u);
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::PIXELS), 16u * 64u);
    EXPECT_NE(kite::SceneLoader::getInstance()->createTimeline(sixteen), nullptr);
    EXPECT_NE(kite::SceneLoader::getInstance()->createTimeline(hundred), nullptr);
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::PIXELS), 16u * 64u);
  }
  LoadAllowance::Scope later("other.ksb");
  EXPECT_NE(kite::SceneLoader::getInstance()->createTimeline(hundred), nullptr);
  EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::PIXELS), 64u);
}

}  // namespace texture_frame_picture_load_test

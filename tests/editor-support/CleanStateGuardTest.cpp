// The clean-state guard's comparison, which its listener runs after every
// test: each part a test changes is named with what it left, and a part put
// back, reset to what a new one reads or emptied of entries is not.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/BMFontConfiguration.h"
#include "3d/ModelDataCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "editor-support/GUIReader.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "platform/FileUtils.h"
#include "platform/TextRasterizer.h"
#include "support/CleanStateGuard.h"

namespace clean_state_guard_test {

using editor::timeline::ActionTimelineCache;

struct Change {
  const char* what;
  std::function<void()> make;
  std::function<void()> undo;
  // Both in the one line naming the part.
  std::string part;
  std::string left;
  // Made before the first reading, when the change needs it.
  std::function<void()> before = [] {};
};

void endDirector() {
  kite::Director::getInstance()->end();
  kite::Director::getInstance()->mainLoop();
}

void noPause() {}

// A private-use character no installed font covers, drawn in a system font.
void drawUncoveredCharacter() {
  kite::FontDefinition def;
  def._fontName = "DejaVu Sans";
  def._fontSize = 12;
  kite::TextBitmap bitmap;
  kite::rasterizeText("\xF3\xB0\x80\x81", def, &bitmap);  // U+F0001
}

// A bitmap font's configuration read and kept by its cache.
std::string writeBitmapFont() {
  const std::string path = testing::TempDir() + "guard-probe.fnt";
  std::ofstream(path) << "info face=\"Probe\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 "
                         "spacing=1,1\n"
                         "common lineHeight=41 base=30 scaleW=64 scaleH=64 pages=1 packed=0\n"
                         "page id=0 file=\"page.png\"\n"
                         "chars count=1\n"
                         "char id=65 x=1 y=2 width=10 height=12 xoffset=0 yoffset=3 xadvance=11 page=0 chnl=15\n";
  return path;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(CleanStateGuardTest, APartLeftChangedIsNamedWithWhatWasLeftUntilItIsPutBack) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  ASSERT_NE(files, nullptr);
  const std::vector<std::string> searchPaths = files->getSearchPaths();
  const std::string writable = files->getWritablePathSetting();
  editor::GUIReader* reader = editor::GUIReader::getInstance();
  ASSERT_NE(reader, nullptr);
  const std::string readerPath = reader->getFilePath();
  ActionTimelineCache* timelines = ActionTimelineCache::getInstance();
  ASSERT_NE(timelines, nullptr);
  kite::Node* scheduled = nullptr;
  const auto scheduleOnDirector = [&](bool perFrame) {
    scheduled = new kite::Node();
    if (perFrame) {
      scheduled->scheduleUpdateWithPriority(7);
    } else {
      scheduled->schedule(KT_SCHEDULE_SELECTOR(kite::Node::update), 1.0f);
    }
  };
  const auto unscheduleAndEnd = [&] {
    scheduled->unscheduleUpdate();
    scheduled->unschedule(KT_SCHEDULE_SELECTOR(kite::Node::update));
    scheduled->release();
    endDirector();
  };

  const Change changes[] = {
      {"search path", [&] { files->addSearchPath("/guard-probe/search/"); },
       [&] { files->setSearchPaths(searchPaths); }, "the search paths", "/guard-probe/search/"},
      {"search path reset", [&] { files->setSearchPaths({"/guard-probe/only/"}); },
       [&] { files->setSearchPaths({}); }, "the search paths", "/guard-probe/only/"},
      {"writable path", [&] { files->setWritablePath("/guard-probe/writable/"); },
       [&] { files->setWritablePath(writable); }, "the writable path", "/guard-probe/writable/"},
      {"reader path", [&] { reader->setFilePath("guard-probe/"); }, [&] { reader->setFilePath(readerPath); },
       "the GUI reader's file path", "guard-probe/"},
      {"timeline", [&] { timelines->loadAnimationActionWithJsonContent("guard-probe.json", "{}"); },
       [&] { timelines->removeAction("guard-probe.json"); }, "the timeline cache gained", "\"guard-probe.json\""},
      // A director made and not ended; ending it leaves none.
      {"director", [] { kite::Director::getInstance(); }, endDirector, "the director: nothing at the start",
       "\"kite::DisplayLinkDirector at 0x"},
      // A scene run on a director found made waits for the next frame;
      // ending the director leaves none.
      {"scene", [] { kite::Director::getInstance()->runWithScene(kite::Scene::create()); }, endDirector,
       "the director's scenes gained", "waiting kite::Scene at", [] { kite::Director::getInstance(); }},
      // Callbacks left on a director found made are named by their target.
      {"per-frame update", [&] { scheduleOnDirector(true); }, unscheduleAndEnd, "the director's scheduler gained",
       "\"per-frame update of kite::Node at 0x", [] { kite::Director::getInstance(); }},
      {"timer", [&] { scheduleOnDirector(false); }, unscheduleAndEnd, "the director's scheduler gained",
       "\"timers of kite::Node at 0x", [] { kite::Director::getInstance(); }},
      // Limits set for later loads; putting back the defaults leaves none.
      {"load budget", [] { kite::LoadAllowance::setBudget(kite::LoadAllowance::Kind::NODES, 7); },
       [] { kite::LoadAllowance::resetLimits(); }, "the load limits", "\"budget of nodes 7\""},
      {"load total", [] { kite::LoadAllowance::setMaxTotalBytes(4096); },
       [] { kite::LoadAllowance::setMaxTotalBytes(kite::LoadAllowance::kDefaultMaxTotalBytes); }, "the load limits",
       "\"total of 4096 bytes\""},
      {"pause point hook", [] { kite::LoadAllowance::BackgroundTurn::setPausePointHook(noPause); },
       [] { kite::LoadAllowance::BackgroundTurn::setPausePointHook(nullptr); }, "the background turn",
       "a pause point hook"},
      // Configurations and models cached by file name would be handed to a
      // later test that writes other contents under the same name.
      {"bitmap font", [] { ASSERT_NE(kite::FNTConfigLoadFile(writeBitmapFont()), nullptr); },
       [] {
         kite::FNTConfigRemoveCache();
         std::remove(writeBitmapFont().c_str());
       },
       "the bitmap-font configurations gained", "guard-probe.fnt"},
      {"3D model",
       [] {
         kite::ModelDataCache::getInstance()->addEntry(testing::TempDir() + "guard-probe.obj",
                                                       std::make_unique<kite::ModelCacheEntry>());
       },
       [] { kite::ModelDataCache::getInstance()->removeAllEntries(); }, "the 3D model cache gained",
       "guard-probe.obj"},
      // What the text rasteriser remembers would change how later texts draw.
      {"text rasteriser", drawUncoveredCharacter, [] { kite::resetTextRasterizer(); }, "the text rasteriser's memory",
       "uncovered character U+F0001"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.before();
    const kite_test::StateSnapshot before = kite_test::captureState();
    change.make();
    const std::vector<std::string> left = kite_test::stateLeftovers(before, kite_test::captureState());
    ASSERT_EQ(left.size(), 1u) << joined(left);
    EXPECT_EQ(left[0].rfind(change.part, 0), 0u) << left[0];
    EXPECT_NE(left[0].find(change.left), std::string::npos) << left[0];
    change.undo();
    EXPECT_EQ(joined(kite_test::stateLeftovers(before, kite_test::captureState())), "");
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

// A test may find another's leftovers: putting back what a new instance
// has, or dropping cache entries, leaves nothing of its own.
TEST(CleanStateGuardTest, DefaultsPutBackAndCacheEntriesDroppedAreNoLeftover) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  ASSERT_NE(files, nullptr);
  const std::vector<std::string> searchPaths = files->getSearchPaths();
  ActionTimelineCache* timelines = ActionTimelineCache::getInstance();
  ASSERT_NE(timelines, nullptr);
  files->addSearchPath("/guard-probe/earlier/");
  timelines->loadAnimationActionWithJsonContent("guard-probe-earlier.json", "{}");

  const kite_test::StateSnapshot before = kite_test::captureState();
  files->setSearchPaths({});
  timelines->removeAction("guard-probe-earlier.json");
  EXPECT_EQ(joined(kite_test::stateLeftovers(before, kite_test::captureState())), "");
  files->setSearchPaths(searchPaths);
}

// Run only by tests/guard-leak.sh, which expects the guard's listener to fail
// the first two tests, naming what each left, and to pass the last, which
// finds the leftovers but adds nothing of its own.
TEST(CleanStateGuardLeak, DISABLED_LeavesASearchPathBehind) {
  kite::FileUtils::getInstance()->addSearchPath("/guard-probe/left-behind/");
}

TEST(CleanStateGuardLeak, DISABLED_LeavesADirectorBehind) { kite::Director::getInstance(); }

TEST(CleanStateGuardLeak, DISABLED_RunsAfterTheLeakAndChangesNothing) {
  EXPECT_NE(kite::FileUtils::getInstance()->getSearchPaths().size(), 0u);
}

}  // namespace clean_state_guard_test

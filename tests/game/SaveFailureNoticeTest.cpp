// Progress that cannot be saved, played headless: the saves fail for real
// (a cap on file sizes the kernel holds root to as well), the player is told
// once, in the scene in front of them, and the game plays on; a save that
// goes through again ends the failure, and the next one is told anew. A
// first launch on a folder that cannot take the data file plays from the
// pack's copy in memory and says why at once.
#include <gtest/gtest.h>

#include <errno.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZQSystem.h"
#include "data/DataFileLayout.h"
#include "data/HeroModelBLL.h"
#include "data/PlayerModelBLL.h"
#include "game/GameDriver.h"
#include "game/SaveFailureSupport.h"
#include "game/screens/ScreenTestSupport.h"
#include "hero/HeroBase.h"
#include "hud/GameUILayer.h"
#include "hud/PopDialogLayer.h"
#include "screens/HelloScene.h"
#include "screens/LogoScene.h"
#include "screens/MenuScene.h"
#include "screens/PopBase.h"
#include "screens/PopConfirmLayer.h"
#include "screens/SaveFailureText.h"
#include "screens/StageScene.h"
#include "screens/ScreenWidgets.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/GameStates.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace save_failure_notice_test {

using save_failure_support::FileSizeCap;
using save_failure_support::TmpfsMount;
using screen_widgets::find;

// Smaller than the data file, larger than the settings store.
constexpr rlim_t kBelowTheDataFile = data_file_layout::kFileSize / 2;

class SaveFailureNotice : public game_driver::GameDriver {
 protected:
  // From launch to the town's stage map.
  void openStageMap() {
    std::string log;
    ASSERT_TRUE(launch(&log));
    step();
    ZQSystem::getInstance()->changeScene(ZQSystem::kMenu);
    ASSERT_TRUE(runUntil([this] { return running<MenuScene>() != nullptr; }, 60, "menu"));
    steps(30);
    ASSERT_TRUE(tap(running<MenuScene>()->getRoot(), "btn_start"));
    steps(30);
  }

  // The notices on show anywhere in the running scene.
  std::vector<PopConfirmLayer*> notices() const {
    std::vector<PopConfirmLayer*> found;
    const std::function<void(kite::Node*)> walk = [&](kite::Node* node) {
      auto* box = dynamic_cast<PopConfirmLayer*>(node);
      auto* line = box != nullptr ? find<kite::ui::Text>(box->getRoot(), "text_info") : nullptr;
      const std::string text = line != nullptr ? line->getString() : std::string();
      if (text.rfind(save_failure_text::kNoticeText, 0) == 0 || text.rfind(save_failure_text::kSettingsNoticeText, 0) == 0)
        found.push_back(box);
      for (kite::Node* child : node->getChildren()) walk(child);
    };
    if (kite::Scene* scene = kite::Director::getInstance()->getRunningScene()) walk(scene);
    return found;
  }
  static std::string textOf(PopConfirmLayer* box) {
    return find<kite::ui::Text>(box->getRoot(), "text_info")->getString();
  }
};

TEST_F(SaveFailureNotice, AStageStartThatCannotBeSavedIsToldOnceInTheStageWhichPlaysOn) {
  openStageMap();
  if (HasFatalFailure()) return;
  const std::string before = dataFileBytes();
  const int points = PlayerBLL::getInstance()->getActionPoints();
  {
    const FileSizeCap cap(kBelowTheDataFile);
    // The spend's save fails while the stage is on its way: the notice
    // waits for the stage, the scene the player will see.
    kite::ui::PageView* pages = running<MenuScene>()->getStageLayer()->getPageView();
    ASSERT_TRUE(tap(pages->getPage(pages->getCurPageIndex()), "btn_start"));
    ASSERT_TRUE(runUntil([this] { return running<GameLayer>() != nullptr && !notices().empty(); }, 60, "notice"));
    ASSERT_EQ(notices().size(), 1u);
    PopConfirmLayer* box = notices().front();
    GameBLL* controller = GameBLL::getInstance();
    EXPECT_EQ(box->getParent(), controller->getGameUILayer());
    EXPECT_EQ(textOf(box), "游戏进度无法保存：存档文件超过了系统允许的大小。可以继续游戏，但退出后本次的进度会丢失。");
    // Not saved, yet spent for the run.
    EXPECT_EQ(dataFileBytes(), before);
    EXPECT_LT(PlayerBLL::getInstance()->getActionPoints(), points);

    // The stage waits for the answer.
    steps(120);
    renderFrame();
    shoot("save-notice-in-stage");
    EXPECT_TRUE(controller->isHeldByMessage());
    EXPECT_NE(controller->getStateMachine()->getCurrentState(), GameStateRun::Instance());
    ASSERT_TRUE(tap(box->getRoot(), "btn_ok"));
    steps(2);
    EXPECT_TRUE(notices().empty());
    EXPECT_FALSE(controller->isHeldByMessage());

    // Through the dialogue, whose lines are not saved either, and on to
    // play: no second notice, and the hero walks.
    for (int i = 0; i < 20 && screen_test_support::childOf<PopDialogLayer>(controller->getGameUILayer()); ++i) {
      tap(kite::Vec2(640, 360));
      steps(10);
    }
    ASSERT_EQ(controller->getStateMachine()->getCurrentState(), GameStateRun::Instance());
    PlayerBLL::getInstance()->addGold(1);
    const float start = controller->getHero()->getPositionX();
    hold(kite::Vec2(230, 150), 60, 1);
    EXPECT_GT(controller->getHero()->getPositionX(), start + 10);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(dataFileBytes(), before);
  }

  // A save that goes through ends the failure: the next one is told anew.
  PlayerBLL::getInstance()->addGold(1);
  EXPECT_NE(dataFileBytes(), before);
  steps(2);
  EXPECT_TRUE(notices().empty());
  {
    const FileSizeCap cap(kBelowTheDataFile);
    PlayerBLL::getInstance()->addGold(1);
    steps(2);
  }
  EXPECT_EQ(notices().size(), 1u);
}

TEST_F(SaveFailureNotice, SettingsThatCannotBeSavedAreToldOverTheTown) {
  openStageMap();
  if (HasFatalFailure()) return;
  {
    const FileSizeCap cap(16);
    SoundBLL::getInstance()->setEffectOff(true);
    SoundBLL::getInstance()->setMusicOff(true);
    steps(2);
  }
  ASSERT_EQ(notices().size(), 1u);
  // Over everything of the town, its top bar included.
  EXPECT_EQ(notices().front()->getParent(), kite::Director::getInstance()->getRunningScene());
  EXPECT_EQ(notices().front()->getLocalZOrder(), PopBase::kTopZOrder);
  EXPECT_EQ(textOf(notices().front()),
            "声音设置无法保存：存档文件超过了系统允许的大小。可以继续游戏，但退出后声音设置会恢复原样。");
  // The settings hold for the run.
  EXPECT_TRUE(SoundBLL::getInstance()->isEffectOff());
}

// The cap fails the game's saves, never the test's own report: output that
// goes to a file already past the cap arrives whole.
TEST(SaveFailureSupport, ASizeCapLeavesTheTestsOwnOutputWhole) {
  kite::testing_support::TempDir dir;
  const std::string report = dir.write("report.txt", std::string(2048, '.'));
  const std::string save = dir.write("save.bin", std::string(2048, '.'));
  std::fflush(stdout);
  const int kept = dup(STDOUT_FILENO);
  const int file = open(report.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(file, 0);
  dup2(file, STDOUT_FILENO);
  close(file);
  bool saveFailed = false;
  {
    const FileSizeCap cap(1024);
    std::printf("a failure's text\n");
    std::fflush(stdout);
    std::FILE* grown = std::fopen(save.c_str(), "a");
    saveFailed = grown != nullptr && (std::fputs("more", grown) < 0 || std::fflush(grown) != 0);
    if (grown != nullptr) std::fclose(grown);
  }
  std::fflush(stdout);
  dup2(kept, STDOUT_FILENO);
  close(kept);
  EXPECT_TRUE(saveFailed);
  EXPECT_EQ(kite::testing_support::TempDir::read(report), std::string(2048, '.') + "a failure's text\n");
}

// A first launch on a writable folder that cannot take the data file.
struct FirstLaunchCase {
  const char* name;
  // Makes `folder` (empty, the game's writable folder) refuse the data file;
  // the words its cause is told in, or empty, with `notChecked` set, where
  // this process cannot make it so.
  std::string (*prepare)(const std::string& folder, std::unique_ptr<TmpfsMount>& mount, std::string& notChecked);
  // Whether the sound settings, kept beside the data file's folder, can
  // still be saved.
  bool settingsSaved;
};

void PrintTo(const FirstLaunchCase& c, std::ostream* out) { *out << c.name; }

std::string readOnly(const std::string& folder, std::unique_ptr<TmpfsMount>& mount, std::string& notChecked) {
  // Root writes into any folder whatever its mode: a read-only disk stops it.
  if (geteuid() != 0) return chmod(folder.c_str(), 0555) == 0 ? "存档文件夹没有写入权限" : "";
  mount = std::make_unique<TmpfsMount>(folder, 64);
  if (!mount->mounted() || !mount->makeReadOnly())
    notChecked = mount->mounted() ? "the tmpfs cannot be made read-only" : mount->why();
  return "存档所在的磁盘是只读的";
}

std::string full(const std::string& folder, std::unique_ptr<TmpfsMount>& mount, std::string& notChecked) {
  mount = std::make_unique<TmpfsMount>(folder, 16);
  if (!mount->mounted() || !mount->fill()) notChecked = mount->mounted() ? "the tmpfs did not fill" : mount->why();
  return "磁盘空间已满";
}

std::string folderInTheFilesPlace(const std::string& folder, std::unique_ptr<TmpfsMount>&, std::string&) {
  std::filesystem::create_directories(folder + kDataFileVersion + "/data.zqm");
  return "存档文件的位置被一个文件夹占用了";
}

// What the game prints while it lives; the capture ends with it in any case.
class KeptOutput {
 public:
  KeptOutput() { ::testing::internal::CaptureStdout(); }
  ~KeptOutput() {
    if (!_taken) ::testing::internal::GetCapturedStdout();
  }
  KeptOutput(const KeptOutput&) = delete;
  KeptOutput& operator=(const KeptOutput&) = delete;
  std::string take() {
    _taken = true;
    return ::testing::internal::GetCapturedStdout();
  }

 private:
  bool _taken = false;
};

class FirstLaunch : public SaveFailureNotice, public ::testing::WithParamInterface<FirstLaunchCase> {
 protected:
  void TearDown() override {
    SaveFailureNotice::TearDown();
    chmod(writableFolder().c_str(), 0755);
  }
  // The text of the first text widget of that name anywhere in the running scene.
  static std::string textNamed(const std::string& name) {
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    const std::function<kite::ui::Text*(kite::Node*)> walk = [&](kite::Node* node) -> kite::ui::Text* {
      if (auto* text = dynamic_cast<kite::ui::Text*>(node); text != nullptr && text->getName() == name) return text;
      for (kite::Node* child : node->getChildren())
        if (kite::ui::Text* found = walk(child)) return found;
      return nullptr;
    };
    kite::ui::Text* text = scene != nullptr ? walk(scene) : nullptr;
    return text != nullptr ? text->getString() : "missing";
  }
  std::unique_ptr<TmpfsMount> mount;
};

TEST_P(FirstLaunch, PlaysFromThePacksCopyAndTellsWhyOnceAtTheStart) {
  std::string notChecked;
  const std::string words = GetParam().prepare(writableFolder(), mount, notChecked);
  if (!notChecked.empty()) GTEST_SKIP() << "not checked: " << notChecked;
  ASSERT_FALSE(words.empty());
  const std::string dataFile = scratch.dataFile();

  std::string launchLog;
  ASSERT_TRUE(launch(&launchLog));
  KeptOutput output;
  // Told on the logo, whose hand-over waits for the answer.
  ASSERT_TRUE(runUntil([this] { return running<LogoScene>() != nullptr && !notices().empty(); }, 10, "notice"));
  steps(300);
  renderFrame();
  shoot(std::string("first-launch-") + GetParam().name);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(textOf(notices().front()),
            "游戏进度无法保存：" + words + "。可以继续游戏，但退出后本次的进度会丢失。");
  EXPECT_NE(running<LogoScene>(), nullptr);
  ASSERT_TRUE(tap(notices().front()->getRoot(), "btn_ok"));
  ASSERT_TRUE(runUntil([this] { return running<HelloScene>() != nullptr; }, 60, "title"));
  steps(30);

  // The town shows the pack's hero, and the stage map its first level.
  ASSERT_TRUE(tap(running<HelloScene>()->getRoot(), "btn_start"));
  ASSERT_TRUE(runUntil([this] { return running<MenuScene>() != nullptr; }, 60, "menu"));
  steps(60);
  const std::string pack = pack_test_support::packPath(kDataFileTemplate);
  const HeroModel* hero = HeroModelBLL::create(pack)->getModel();
  EXPECT_EQ(textNamed("text_mingzi"), recordText(hero->HeroName));
  EXPECT_EQ(textNamed("Text_lv"), "LV." + std::to_string(hero->HeroLevel));
  EXPECT_EQ(textNamed("Text_gold"), std::to_string(PlayerModelBLL::create(pack)->getModel()->Gold));

  // A setting not kept is news to a player told that progress is not.
  SoundBLL::getInstance()->setEffectOff(true);
  steps(2);
  if (GetParam().settingsSaved) {
    EXPECT_TRUE(notices().empty());
  } else {
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(textOf(notices().front()),
              "声音设置无法保存：" + words + "。可以继续游戏，但退出后声音设置会恢复原样。");
    ASSERT_TRUE(tap(notices().front()->getRoot(), "btn_ok"));
    steps(2);
  }
  ASSERT_TRUE(tap(running<MenuScene>()->getRoot(), "btn_start"));
  steps(30);
  kite::ui::PageView* pages = running<MenuScene>()->getStageLayer()->getPageView();
  kite::Node* page = pages->getPage(pages->getCurPageIndex());
  auto* start = page != nullptr ? kite::ui::Helper::seekWidgetByName(page, "btn_start") : nullptr;
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->getTag(), 0);

  // The first level plays to its result; its progress is kept for the run.
  tap(centreOf(start));
  ASSERT_TRUE(runUntil([this] { return running<GameLayer>() != nullptr; }, 60, "stage"));
  GameBLL* controller = GameBLL::getInstance();
  for (int i = 0; i < 20 && screen_test_support::childOf<PopDialogLayer>(controller->getGameUILayer()); ++i) {
    tap(kite::Vec2(640, 360));
    steps(10);
  }
  size_t noticesInPlay = 0;
  ASSERT_NE(playToResult([&] { noticesInPlay += notices().size(); }), nullptr);
  EXPECT_EQ(noticesInPlay, 0u);
  EXPECT_EQ(LevelBLL::getInstance()->getLevel(1)->LevelState, 1);
  const std::string log = launchLog + output.take();

  // Nothing was written; the log names the file twice: what the game does
  // about it, and that the player is told.
  EXPECT_FALSE(std::filesystem::is_regular_file(dataFile));
  std::istringstream lines(log);
  std::vector<std::string> naming;
  for (std::string line; std::getline(lines, line);)
    if (line.find(dataFile) != std::string::npos) naming.push_back(line);
  ASSERT_EQ(naming.size(), 2u) << log;
  EXPECT_NE(naming[0].find("cannot be had"), std::string::npos) << naming[0];
  EXPECT_NE(naming[1].find("Progress is not being saved"), std::string::npos) << naming[1];
}

// The built game, whose writable folder cannot be made (a file holds its
// name): each cause in one line, however often the game asks for the folder.
TEST_F(SaveFailureNotice, TheBuiltGameSaysOnceThatItsFolderCannotBeMade) {
  std::filesystem::remove(writableFolder());
  { std::ofstream(scratch.dir / "kite-game") << "not a folder"; }
  std::string log;
  ASSERT_EQ(relaunch(240, &log), 0) << log;
  auto count = [&log](const std::string& words) {
    size_t found = 0;
    for (size_t at = log.find(words); at != std::string::npos; at = log.find(words, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("Cannot create the writable directory"), 1u) << log;
  EXPECT_EQ(count("data.zqm cannot be had (Not a directory): the game plays"), 1u) << log;
  EXPECT_EQ(count("Progress is not being saved"), 1u) << log;
  EXPECT_EQ(count("data.zqm"), 2u) << log;
}

INSTANTIATE_TEST_SUITE_P(Folders, FirstLaunch,
                         ::testing::Values(FirstLaunchCase{"read-only", readOnly, false},
                                           FirstLaunchCase{"full", full, false},
                                           FirstLaunchCase{"folder-at-the-files-place", folderInTheFilesPlace, true}),
                         [](const ::testing::TestParamInfo<FirstLaunchCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace save_failure_notice_test

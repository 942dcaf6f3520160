// The words a failed save is told in, each row a real failure of a real
// save: the notice names what was not saved, and what stands in its way,
// the folder, the file or the disk. Each save runs in a child, as an
// ordinary user where a row needs one (root writes into any folder), so a
// size cap or a lost privilege ends with it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "data/PlayerModelBLL.h"
#include "data/ProgressSaveReport.h"
#include "data/SoundBLL.h"
#include "game/GameTestSupport.h"
#include "game/SaveFailureSupport.h"
#include "screens/SaveFailureText.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/UserDefault.h"
#include "platform/AudioPlayerTestSupport.h"
#include "support/ChildProcess.h"
#include "support/DirectorEnder.h"

namespace save_failure_cause_test {

using save_failure_support::FileSizeCap;
using save_failure_support::Immutable;
using save_failure_support::TmpfsMount;
using Subject = ProgressSaveReport::Subject;

constexpr const char* kProgress = "游戏进度无法保存：";
constexpr const char* kProgressTail = "。可以继续游戏，但退出后本次的进度会丢失。";

struct Where {
  std::string root;    // the writable folder, where the settings go
  std::string folder;  // the data file's folder
  std::string file;    // the data file
};

// What stays in the way until the row ends.
struct Obstacles {
  std::unique_ptr<TmpfsMount> mount;
  std::unique_ptr<Immutable> immutable;
};

struct CauseCase {
  const char* name;
  Subject subject;
  // A small tmpfs, in KiB, made the data file's folder before the file is
  // written (0: none).
  size_t mountKiB;
  // Breaks what the save needs, once the table is loaded; empty, or why
  // this process cannot.
  std::string (*breakIt)(const Where& where, Obstacles& obstacles);
  // Run as an ordinary user: root's saves ignore a folder's mode.
  bool asOrdinaryUser;
  bool capFileSize;
  std::string notice;
};

std::string folderReadOnly(const Where& where, Obstacles&) {
  chmod(where.folder.c_str(), 0555);
  return "";
}
std::string rootReadOnly(const Where& where, Obstacles&) {
  chmod(where.root.c_str(), 0555);
  return "";
}
std::string folderImmutable(const Where& where, Obstacles& obstacles) {
  obstacles.immutable = std::make_unique<Immutable>(where.folder);
  return obstacles.immutable->made() ? "" : "no folder can be made immutable here";
}
std::string fileImmutable(const Where& where, Obstacles& obstacles) {
  obstacles.immutable = std::make_unique<Immutable>(where.file);
  return obstacles.immutable->made() ? "" : "no file can be made immutable here";
}
std::string diskReadOnly(const Where&, Obstacles& obstacles) {
  return obstacles.mount->makeReadOnly() ? "" : "the tmpfs cannot be made read-only";
}
std::string diskFull(const Where&, Obstacles& obstacles) {
  return obstacles.mount->fill() ? "" : "the tmpfs did not fill";
}
std::string fileAtTheFoldersPlace(const Where& where, Obstacles&) {
  std::filesystem::rename(where.folder, where.folder + ".aside");
  FILE* file = std::fopen(where.folder.c_str(), "w");
  if (file != nullptr) std::fclose(file);
  return "";
}
std::string folderAtTheFilesPlace(const Where& where, Obstacles&) {
  std::filesystem::remove(where.file);
  std::filesystem::create_directory(where.file);
  return "";
}
std::string nothing(const Where&, Obstacles&) { return ""; }

void PrintTo(const CauseCase& c, std::ostream* out) { *out << c.name; }

class SaveFailureCause : public ::testing::TestWithParam<CauseCase> {
 protected:
  SaveFailureCause() {
    kite::UserDefault::destroyInstance();
    // A director without a view sends no events until told to.
    kite::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    listener = kite::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        ProgressSaveReport::kEvent, [this](kite::EventCustom* event) {
          const auto* report = static_cast<const ProgressSaveReport*>(event->getUserData());
          if (report != nullptr && !report->saved) told = save_failure_text::noticeText(*report);
        });
  }
  ~SaveFailureCause() override {
    kite::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    SoundBLL::destroyInstance();
    kite::UserDefault::destroyInstance();
    chmod(where().root.c_str(), 0755);
    chmod(where().folder.c_str(), 0755);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  Where where() const {
    const std::string root = scratch.dir.path();
    return {root, root + kDataFileVersion, root + kDataFileVersion + "/data.zqm"};
  }

  // The notice the save in a child was told in; empty when it told none.
  std::string saveInAChild(const CauseCase& c) {
    const std::string printed = kite::testing_support::printedInAChild(
        [&] {
          std::unique_ptr<FileSizeCap> cap;
          if (c.capFileSize) cap = std::make_unique<FileSizeCap>(16);
          if (c.subject == Subject::kSoundSettings) {
            SoundBLL::getInstance()->setEffectOff(true);
          } else {
            table->getModel()->Gold += 1;
            table->saveData();
          }
          cap.reset();
          // After the save's own lines: the notice, a line of its own.
          printf("\n%s", told.c_str());
        },
        c.asOrdinaryUser);
    return printed.substr(printed.rfind('\n') + 1);
  }

  kite_test::DirectorEnder directorEnder;
  game_test_support::ScratchWritable scratch;
  kite_test::RecordingAudioPlayer audio;
  kite::EventListenerCustom* listener = nullptr;
  PlayerModelBLL* table = nullptr;
  std::string told;
};

TEST_P(SaveFailureCause, TheNoticeNamesWhatWasNotSavedAndWhatStandsInTheWay) {
  const CauseCase& c = GetParam();
  const Where at = where();
  // Reached by an ordinary user too.
  chmod(at.root.c_str(), 0755);
  std::filesystem::create_directories(at.folder);
  Obstacles obstacles;
  if (c.mountKiB > 0) {
    obstacles.mount = std::make_unique<TmpfsMount>(at.folder, c.mountKiB);
    if (!obstacles.mount->mounted()) GTEST_SKIP() << "not checked: " << obstacles.mount->why();
  }
  scratch.writeDataFile(game_test_support::DataFileBytes().str());
  chmod(at.file.c_str(), 0644);
  table = PlayerModelBLL::create(at.file);
  ASSERT_EQ(table->getPath(), at.file);

  const std::string notChecked = c.breakIt(at, obstacles);
  if (!notChecked.empty()) GTEST_SKIP() << "not checked: " << notChecked;
  EXPECT_EQ(saveInAChild(c), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SaveFailureCause,
    ::testing::Values(
        CauseCase{"folder_not_writable", Subject::kProgress, 0, folderReadOnly, true, false,
                  std::string(kProgress) + "存档文件夹没有写入权限" + kProgressTail},
        CauseCase{"folder_immutable", Subject::kProgress, 0, folderImmutable, false, false,
                  std::string(kProgress) + "存档文件夹没有写入权限" + kProgressTail},
        CauseCase{"file_immutable", Subject::kProgress, 0, fileImmutable, false, false,
                  std::string(kProgress) + "存档文件被设为不可修改" + kProgressTail},
        CauseCase{"disk_read_only", Subject::kProgress, 256, diskReadOnly, false, false,
                  std::string(kProgress) + "存档所在的磁盘是只读的" + kProgressTail},
        CauseCase{"disk_full", Subject::kProgress, 192, diskFull, false, false,
                  std::string(kProgress) + "磁盘空间已满" + kProgressTail},
        CauseCase{"file_at_the_folders_place", Subject::kProgress, 0, fileAtTheFoldersPlace, false, false,
                  std::string(kProgress) + "存档文件夹的位置被别的文件占用了" + kProgressTail},
        CauseCase{"folder_at_the_files_place", Subject::kProgress, 0, folderAtTheFilesPlace, false, false,
                  std::string(kProgress) + "存档文件的位置被一个文件夹占用了" + kProgressTail},
        CauseCase{"file_size_cap", Subject::kProgress, 0, nothing, false, true,
                  std::string(kProgress) + "存档文件超过了系统允许的大小" + kProgressTail},
        CauseCase{"settings_folder_not_writable", Subject::kSoundSettings, 0, rootReadOnly, true, false,
                  "声音设置无法保存：存档文件夹没有写入权限。可以继续游戏，但退出后声音设置会恢复原样。"}),
    [](const ::testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

}  // namespace save_failure_cause_test

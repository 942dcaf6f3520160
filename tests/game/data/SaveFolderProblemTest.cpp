// Why a save cannot go into a folder, read from the folder as a save meets
// it: its place taken by a file or a link to nothing, a part of its path
// that is a file, a folder this user may not write, and a full file system.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "data/SaveFolderProblem.h"
#include "game/SaveFailureSupport.h"
#include "platform/TempDir.h"

namespace save_folder_problem_test {

using kite::testing_support::TempDir;

TEST(SaveFolderProblem, NamesWhatStandsInTheSavesWay) {
  TempDir dir;
  dir.write("file", "x");
  std::filesystem::create_directories(dir / "open/inner");
  std::filesystem::create_symlink(dir / "nowhere/at/all", dir / "dangling");
  std::filesystem::create_directories(dir / "locked");
  chmod((dir / "locked").c_str(), 0555);
  // Root writes into any folder: the mode stops only others.
  const int locked = geteuid() == 0 ? 0 : EACCES;

  struct Case {
    std::string folder;
    int problem;
  };
  const Case cases[] = {
      {dir / "open", 0},
      {dir / "open/", 0},
      // Missing, it would be made in a folder that takes it.
      {dir / "open/new/deeper", 0},
      {dir / "file", ENOTDIR},
      {dir / "file/levels", ENOTDIR},
      {dir / "dangling", ENOTDIR},
      {dir / "locked", locked},
      {dir / "locked/levels", locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(saveFolderProblem(c.folder), c.problem) << std::strerror(saveFolderProblem(c.folder));
  }
  {
    const save_failure_support::NoFreeSpace full;
    EXPECT_EQ(saveFolderProblem(dir / "open"), ENOSPC);
    EXPECT_EQ(saveFolderProblem(dir / "open/new"), ENOSPC);
    EXPECT_EQ(saveFolderProblem(dir / "file"), ENOTDIR);
  }
  chmod((dir / "locked").c_str(), 0755);
}

}  // namespace save_folder_problem_test

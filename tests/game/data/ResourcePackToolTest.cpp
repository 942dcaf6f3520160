// The pack generator as the build runs it: the same bytes on every run, a
// pack replaced whole, and a failed run that leaves what was there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "StagingFolder.h"
#include "platform/TempDir.h"

namespace resource_pack_tool_test {

namespace fs = std::filesystem;
using kite::testing_support::TempDir;

// Every file under a folder: relative path → bytes.
std::map<std::string, std::string> folderContents(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = TempDir::read(entry.path().string());
  }
  return files;
}

// Far past a run's honest time (tens of seconds under the sanitizers): only
// a generator that hangs meets it, and is killed.
constexpr int kToolBoundSeconds = 600;

// The exit status of the generator run on a resource root.
int runTool(const std::string& root) {
  const std::string command = "timeout -k 10 " + std::to_string(kToolBoundSeconds) + " '" + KITE_RESPACK_TOOL +
                              "' '" + root + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 124 || code == 137) ADD_FAILURE() << "the generator did not end within " << kToolBoundSeconds << " s";
  return code;
}

// The build wrote the pack with this very tool; a second run over a copy of
// that pack gives the same bytes and replaces the folder whole: a file the
// pack does not make is gone and a damaged one is written again. (One run
// under the sanitizers takes tens of seconds, so the build's run is the first.)
TEST(ResourcePackToolTest, RunsWriteIdenticalBytesAndReplaceThePackWhole) {
  const auto reference = folderContents(KITE_PACK_DIR);
  ASSERT_GT(reference.size(), 200u);
  ASSERT_TRUE(reference.count("manifest.txt"));
  TempDir root;
  fs::copy(KITE_PACK_DIR, root / "res", fs::copy_options::recursive);
  root.write("res/stale.png", "old");
  root.write("res/manifest.txt", "damaged");

  ASSERT_EQ(runTool(root.path()), 0);
  const auto files = folderContents(root / "res");
  EXPECT_EQ(files.count("stale.png"), 0u);
  EXPECT_EQ(files.size(), reference.size());
  for (const auto& [name, bytes] : reference) {
    const auto written = files.find(name);
    ASSERT_NE(written, files.end()) << name;
    EXPECT_TRUE(bytes == written->second) << name << " differs";
  }
  // Nothing is left beside the pack.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
}

TEST(ResourcePackToolTest, UnwritableRootFailsWithoutAPack) {
  TempDir scratch;
  const std::string file = scratch.write("plain-file", "x");
  EXPECT_EQ(runTool(file + "/root"), 1);
  EXPECT_EQ(TempDir::read(file), "x");
}

// A write that fails midway leaves the previous folder untouched and no
// staging folder behind.
TEST(ResourcePackToolTest, FailedWriteKeepsThePreviousFolder) {
  TempDir root;
  root.write("pack/old.txt", "previous");
  const std::string target = root / "pack";
  {
    respack::StagingFolder folder(target);
    ASSERT_TRUE(folder.open());
    EXPECT_TRUE(folder.writeText("a/new.txt", "new"));
    // "a/new.txt" is a file, so nothing can go below it.
    EXPECT_FALSE(folder.writeText("a/new.txt/below.txt", "x"));
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(folder.writeText("later.txt", "skipped after a failure"));
    EXPECT_FALSE(folder.commit());
  }
  EXPECT_EQ(folderContents(target), (std::map<std::string, std::string>{{"old.txt", "previous"}}));
  EXPECT_FALSE(fs::exists(target + ".staging"));
}

TEST(ResourcePackToolTest, CommitSwapsTheStagedFolderIn) {
  TempDir root;
  const std::string target = root / "pack";
  for (const char* contents : {"first", "second"}) {
    {
      respack::StagingFolder refused(target);
      ASSERT_TRUE(refused.open());
      EXPECT_FALSE(refused.writeText("../outside.txt", "refused"));
      EXPECT_FALSE(refused.commit()) << "a refused name is a failure";
    }
    respack::StagingFolder folder(target);
    ASSERT_TRUE(folder.open());
    EXPECT_TRUE(folder.writeText(std::string(contents) + "/file.txt", contents));
    EXPECT_TRUE(folder.commit());
    EXPECT_EQ(folderContents(target),
              (std::map<std::string, std::string>{{std::string(contents) + "/file.txt", contents}}));
  }
  EXPECT_FALSE(fs::exists(target + ".staging"));
  EXPECT_FALSE(fs::exists(root / "outside.txt"));
}

}  // namespace resource_pack_tool_test

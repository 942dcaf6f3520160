// What a lookup costs does not grow with what earlier work left: a name
// missing from hundreds of search paths costs no stat once their folders are
// known, a change made by anyone is still seen, and a search path held for
// what needs it goes when that does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/linux/FileUtilsLinux.h"

namespace kite {
namespace file_utils_lookup_test {

using testing_support::TempDir;

// Counts the stats a lookup makes.
class CountingFileUtils : public FileUtilsLinux {
 public:
  explicit CountingFileUtils(const std::string& root) : FileUtilsLinux(root) { init(); }
  mutable uint64_t stats = 0;

 protected:
  bool isFileExistInternal(const std::string& path) const override {
    ++stats;
    return FileUtilsLinux::isFileExistInternal(path);
  }
};

class FileUtilsLookupTest : public testing::Test {
 protected:
  TempDir tmp;
  std::string root = tmp / "R/";
  CountingFileUtils files{root};
};

// A miss tries every candidate once, each answered from the folders'
// listings; later misses in the same folders try none, whatever the number
// of search paths. (The levels lie a folder down so that the root, also
// searched, holds few enough names to be read in one step.)
TEST_F(FileUtilsLookupTest, AMissingNameCostsNothingOnceItsFoldersAreKnown) {
  constexpr int kPaths = 300;
  for (int i = 0; i < kPaths; ++i) {
    tmp.write("R/levels/level" + std::to_string(i) + "/ground.png", "g");
    files.addSearchPath("levels/level" + std::to_string(i));
  }
  tmp.write("R/levels/level7/missing/other.png", "o");
  uint64_t tried = files.candidatesTried();
  EXPECT_EQ(files.fullPathForFilename("missing/a.png"), "");
  EXPECT_EQ(files.candidatesTried() - tried, uint64_t{kPaths + 1});
  EXPECT_EQ(files.stats, 0u);
  const uint64_t read = files.folderListings().foldersRead();

  tried = files.candidatesTried();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(files.fullPathForFilename("missing/b" + std::to_string(i) + ".png"), "");
  EXPECT_EQ(files.candidatesTried() - tried, 0u);
  EXPECT_EQ(files.stats, 0u);
  EXPECT_EQ(files.folderListings().foldersRead(), read);

  // A name some folder holds, though at none of its candidates: each
  // candidate is tried, from the listings.
  tried = files.candidatesTried();
  EXPECT_EQ(files.fullPathForFilename("missing/ground.png"), "");
  EXPECT_EQ(files.candidatesTried() - tried, uint64_t{kPaths + 1});
  EXPECT_EQ(files.stats, 0u);
  // A name a folder holds is still checked by the system.
  EXPECT_EQ(files.fullPathForFilename("ground.png"), root + "levels/level0/ground.png");
  EXPECT_EQ(files.stats, 1u);
}

// Files and folders made by other means than the engine, after a miss, in
// a folder read before, in one missing before, and in a search path added
// after; and one removed is no longer found.
TEST_F(FileUtilsLookupTest, WhatChangesAfterAMissIsFound) {
  tmp.write("R/a/keep.txt", "k");
  files.setSearchPaths({"a", "b"});
  const struct {
    const char* name;
    const char* made;
  } cases[] = {
      {"x.png", "R/a/x.png"},              // in a folder read before
      {"new/y.png", "R/b/new/y.png"},      // in a folder that did not exist
      {"deep/er/z.png", "R/deep/er/z.png"},  // two folders down, under the root
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.fullPathForFilename(c.name), "");
    const std::string made = tmp / c.made;
    for (size_t i = tmp.path().size(); i < made.size(); ++i)
      if (made[i] == '/') mkdir(made.substr(0, i).c_str(), 0755);
    std::ofstream(made) << "made";
    EXPECT_EQ(files.fullPathForFilename(c.name), made);
  }

  EXPECT_EQ(files.fullPathForFilename("late.png"), "");
  tmp.write("R/late/late.png", "l");
  files.addSearchPath("late");
  EXPECT_EQ(files.fullPathForFilename("late.png"), root + "late/late.png");

  // A folder renamed away, and another put in its place.
  tmp.write("R/b/sub/one.png", "1");
  EXPECT_EQ(files.fullPathForFilename("sub/two.png"), "");
  ASSERT_EQ(rename((root + "b/sub").c_str(), (root + "b/old").c_str()), 0);
  tmp.write("R/b/sub/two.png", "2");
  EXPECT_EQ(files.fullPathForFilename("sub/two.png"), root + "b/sub/two.png");

  // A removed file: found no more once its cached answer goes.
  ASSERT_EQ(remove((root + "a/x.png").c_str()), 0);
  files.purgeCachedEntries();
  EXPECT_EQ(files.fullPathForFilename("x.png"), "");
}

// A miss known from its folders holds only for the search it was made in:
// a file that stood all along, in a folder no lookup had read, is found once
// the search paths or resolutions come to name it.
TEST_F(FileUtilsLookupTest, AMissIsLookedUpAgainWhenTheSearchChanges) {
  tmp.write("R/a/keep.txt", "k");
  tmp.write("R/added/one.png", "1");
  tmp.write("R/set/two.png", "2");
  tmp.write("R/a/hd/three.png", "3");
  tmp.write("R/a/sd/four.png", "4");
  const struct {
    const char* name;
    std::function<void(FileUtils&)> change;
    const char* found;
  } cases[] = {
      {"one.png", [](FileUtils& f) { f.addSearchPath("added"); }, "added/one.png"},
      {"two.png", [](FileUtils& f) { f.setSearchPaths({"a", "set"}); }, "set/two.png"},
      {"three.png", [](FileUtils& f) { f.addSearchResolutionsOrder("hd"); }, "a/hd/three.png"},
      {"four.png", [](FileUtils& f) { f.setSearchResolutionsOrder({"sd"}); }, "a/sd/four.png"},
  };
  files.setSearchPaths({"a"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.fullPathForFilename(c.name), "");
    // Known missing now: a second miss tries no candidate.
    const uint64_t tried = files.candidatesTried();
    EXPECT_EQ(files.fullPathForFilename(c.name), "");
    EXPECT_EQ(files.candidatesTried(), tried);
    c.change(files);
    EXPECT_EQ(files.fullPathForFilename(c.name), root + c.found);
  }
}

// Files made, renamed into place and removed in a search folder, as a game
// saving there does, leave what is known of a folder part: a miss there
// still tries no candidate. A link made there is followed.
TEST_F(FileUtilsLookupTest, FilesMadeInASearchFolderKeepMissesFree) {
  tmp.write("R/s/a.png", "a");
  tmp.write("R/t/sub/x.png", "x");
  files.addSearchPath("s");
  EXPECT_EQ(files.fullPathForFilename("sub/m0.png"), "");
  for (int i = 0; i < 20; ++i) {
    tmp.write("R/s/c.tmp", "c");
    ASSERT_EQ(rename((root + "s/c.tmp").c_str(), (root + "s/c" + std::to_string(i) + ".dat").c_str()), 0);
    if (i >= 5) {
      ASSERT_EQ(remove((root + "s/c" + std::to_string(i - 5) + ".dat").c_str()), 0);
    }
  }
  const uint64_t tried = files.candidatesTried();
  EXPECT_EQ(files.fullPathForFilename("sub/m1.png"), "");
  EXPECT_EQ(files.candidatesTried() - tried, 0u);
  EXPECT_EQ(files.fullPathForFilename("c19.dat"), root + "s/c19.dat");
  ASSERT_EQ(symlink((root + "t/sub").c_str(), (root + "s/sub").c_str()), 0);
  EXPECT_EQ(files.fullPathForFilename("sub/x.png"), root + "s/sub/x.png");
}

// More folders than are kept: what was dropped midway is not trusted, and
// a file made in it afterwards is found.
TEST_F(FileUtilsLookupTest, FoldersPastTheMostKeptAreReadAgain) {
  const int paths = int(FolderListings::kMaxFolders) + 10;
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  for (int i = 0; i < paths; ++i) {
    mkdir((tmp / ("R/p" + std::to_string(i))).c_str(), 0755);
    files.addSearchPath("p" + std::to_string(i));
  }
  EXPECT_EQ(files.fullPathForFilename("a.png"), "");
  std::ofstream(tmp / "R/p0/b.png") << "b";
  EXPECT_EQ(files.fullPathForFilename("b.png"), root + "p0/b.png");
}

// A file that exists is found, and one missing is missing, whatever changed
// on the way to its folder since it was last looked in: a link in the path
// pointed elsewhere, a link's target moved, a folder above every kept one
// renamed; and so are files made there later.
TEST(FileUtilsLookupChangesTest, WhatChangesOnTheWayToAFolderIsSeen) {
  using Step = std::function<void(const TempDir&)>;
  const auto link = [](const std::string& target, const std::string& at) {
    ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at;
  };
  const auto move = [](const std::string& from, const std::string& to) {
    ASSERT_EQ(rename(from.c_str(), to.c_str()), 0) << from;
  };
  // As `ln -sfn t2 link` does: a new link renamed over the old.
  const Step repoint = [&](const TempDir& tmp) {
    link("t2", tmp / "top/R/link.new");
    move(tmp / "top/R/link.new", tmp / "top/R/link");
  };
  const Step twoTargets = [&](const TempDir& tmp) {
    tmp.write("top/R/t1/sub/a.png", "a");
    tmp.write("top/R/t2/sub/g.png", "g");
    link("t1", tmp / "top/R/link");
  };
  const struct {
    const char* name;
    const char* searchPath;  // under the root, top/R/
    const char* lookFor;
    Step before, change;
    const char* later;  // made after the change, in the folder looked in
  } cases[] = {
      {"a link in the middle pointed elsewhere", "link/sub", "g.png", twoTargets, repoint, "top/R/t2/sub/later.png"},
      {"a link above pointed elsewhere", "link", "sub/g.png", twoTargets, repoint, "top/R/t2/sub/later.png"},
      {"a link's target moved",
       "link/sub",
       "g.png",
       [&](const TempDir& tmp) {
         tmp.write("top/T/t1/sub/a.png", "a");
         tmp.write("top/R/keep.png", "k");
         link(tmp / "top/T/t1", tmp / "top/R/link");
       },
       [&](const TempDir& tmp) {
         move(tmp / "top/T", tmp / "top/T.old");
         tmp.write("top/T/t1/sub/g.png", "g");
       },
       "top/T/t1/sub/later.png"},
      {"a folder above every kept one renamed",
       "s",
       "g.png",
       [](const TempDir& tmp) { tmp.write("top/R/s/a.png", "a"); },
       [&](const TempDir& tmp) {
         move(tmp / "top", tmp / "top.old");
         tmp.write("top/R/s/g.png", "g");
       },
       "top/R/s/later.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    c.before(tmp);
    const std::string root = tmp / "top/R/";
    CountingFileUtils files(root);
    files.addSearchPath(c.searchPath);
    const std::string folder = root + c.searchPath + "/";
    const std::string lookFor = c.lookFor;
    const std::string sub = lookFor.substr(0, lookFor.rfind('/') + 1);
    EXPECT_EQ(files.fullPathForFilename(c.lookFor), "");
    EXPECT_EQ(files.fullPathForFilename(sub + "none.png"), "");
    c.change(tmp);
    EXPECT_EQ(files.fullPathForFilename(c.lookFor), folder + c.lookFor);
    EXPECT_EQ(files.fullPathForFilename(sub + "none.png"), "");
    tmp.write(c.later, "l");
    EXPECT_EQ(files.fullPathForFilename(sub + "later.png"), folder + sub + "later.png");
  }
}

// A folder mounted over a kept one, or over a folder above it, gives no
// inotify event: the mount table tells it. In a mount namespace of its own,
// so nothing mounted outlives the test.
TEST(FileUtilsLookupChangesTest, WhatIsMountedOnTheWayToAFolderIsSeen) {
  TempDir tmp;
  tmp.write("R/a/x.png", "x");
  tmp.write("B/g.png", "g");
  tmp.write("C/h.png", "h");
  const std::string root = tmp / "R/";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    CountingFileUtils files(root);
    files.addSearchPath("a");
    const auto bind = [](const std::string& from, const std::string& to) {
      return mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
    };
    const auto is = [&](const char* name, const std::string& expected) {
      files.purgeCachedEntries();
      return files.fullPathForFilename(name) == expected;
    };
    if (!is("g.png", "") || !is("x.png", root + "a/x.png")) _exit(1);
    if (!bind(tmp / "B", root + "a")) _exit(77);
    if (!is("g.png", root + "a/g.png") || !is("x.png", "")) _exit(2);
    if (umount((tmp / "R/a").c_str()) != 0) _exit(77);
    if (!is("x.png", root + "a/x.png") || !is("g.png", "")) _exit(3);
    if (!bind(tmp / "C", root)) _exit(77);
    if (!is("h.png", root + "h.png") || !is("x.png", "")) _exit(4);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount in a namespace of its own";
  // 1: before any mount; 2: a folder bound over the search folder; 3: it
  // unmounted; 4: a folder bound over the root, above the search folder.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// /proc reports no change, and other file systems may change elsewhere:
// their folders are asked each time.
TEST_F(FileUtilsLookupTest, FoldersWhoseChangesGoUnreportedAreAskedEachTime) {
  constexpr int kFree = 900;
  ASSERT_EQ(fcntl(kFree, F_GETFD), -1);
  const std::string folder = "/proc/" + std::to_string(getpid()) + "/fd/";
  files.addSearchPath(folder);
  EXPECT_EQ(files.fullPathForFilename(std::to_string(kFree)), "");
  ASSERT_EQ(dup2(STDERR_FILENO, kFree), kFree);
  EXPECT_EQ(files.fullPathForFilename(std::to_string(kFree)), folder + std::to_string(kFree));
  close(kFree);
}

TEST_F(FileUtilsLookupTest, AHeldSearchPathGoesWithItsLastHold) {
  const std::vector<std::string> before = files.getSearchPaths();
  tmp.write("R/armature/body.png", "b");
  FileUtils::SearchPathHold first = files.holdSearchPath("armature");
  ASSERT_NE(first, nullptr);
  FileUtils::SearchPathHold second = files.holdSearchPath(root + "armature/");
  EXPECT_EQ(second, first);
  EXPECT_EQ(files.getSearchPaths().size(), before.size() + 1);
  EXPECT_EQ(files.fullPathForFilename("body.png"), root + "armature/body.png");
  first.reset();
  EXPECT_EQ(files.getSearchPaths().size(), before.size() + 1);
  second.reset();
  EXPECT_EQ(files.getSearchPaths(), before);
  // Answers found through it stay, as for any search path.
  EXPECT_EQ(files.fullPathForFilename("body.png"), root + "armature/body.png");

  // The game's own path is not held and stays.
  files.addSearchPath("game");
  EXPECT_EQ(files.holdSearchPath("game"), nullptr);
  EXPECT_EQ(files.getSearchPaths().back(), root + "game/");

  // Paths set anew drop the held entry: its release then takes nothing.
  FileUtils::SearchPathHold third = files.holdSearchPath("armature");
  files.setSearchPaths({"armature"});
  third.reset();
  EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{root + "armature/", root}));

  // A hold may outlive its FileUtils.
  auto* gone = new CountingFileUtils(root);
  FileUtils::SearchPathHold late = gone->holdSearchPath("armature");
  delete gone;
  late.reset();
}

}  // namespace file_utils_lookup_test
}  // namespace kite

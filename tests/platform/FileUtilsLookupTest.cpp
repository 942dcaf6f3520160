// What a lookup costs does not grow with what earlier work left: a name
// missing from hundreds of search paths costs no stat once their folders are
// known, a change made by anyone is still seen, and a search path held for
// what needs it goes when that does.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <fstream>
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
// of search paths.
TEST_F(FileUtilsLookupTest, AMissingNameCostsNothingOnceItsFoldersAreKnown) {
  constexpr int kPaths = 300;
  for (int i = 0; i < kPaths; ++i) {
    tmp.write("R/level" + std::to_string(i) + "/ground.png", "g");
    files.addSearchPath("level" + std::to_string(i));
  }
  tmp.write("R/level7/missing/other.png", "o");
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
  EXPECT_EQ(files.fullPathForFilename("ground.png"), root + "level0/ground.png");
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

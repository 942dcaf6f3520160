// Kept listings follow each change reported instead of reading the folder
// again; a folder is read a bounded step per lookup, and read again only
// when changes were lost.
#include "platform/linux/FolderListings.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "TempDir.h"

namespace kite {
namespace folder_listings_test {

using testing_support::TempDir;
using Answer = FolderListings::Answer;

// The fewest bytes one entry takes: a step reads at most this many.
constexpr uint64_t kMostEntriesPerStep = FolderListings::kStepBytes / 24;

class FolderListingsTest : public testing::Test {
 protected:
  TempDir tmp;
  FolderListings listings;

  // As a lookup asks: the changes reported first.
  Answer ask(const std::string& name) {
    listings.catchUp();
    return listings.lookup(tmp / name);
  }
  // Asks until the folder is read whole: a missing name is then absent.
  int askUntilRead(const std::string& missing) {
    int lookups = 0;
    while (ask(missing) != Answer::ABSENT && lookups < 100000) ++lookups;
    return lookups;
  }
  void makeFiles(const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
      char name[32];
      snprintf(name, sizeof(name), "/f%04d.png", i);
      tmp.write(folder + name, "f");
    }
  }
  void move(const std::string& from, const std::string& to) {
    ASSERT_EQ(rename((tmp / from).c_str(), (tmp / to).c_str()), 0) << from;
  }
  void removeFile(const std::string& name) { ASSERT_EQ(unlink((tmp / name).c_str()), 0) << name; }
};

// Files made, renamed into place, renamed away and removed, and a folder
// made: each answer follows, and only the new folder is read.
TEST_F(FolderListingsTest, EachReportedChangeIsAppliedToTheKeptListing) {
  makeFiles("s", 10);
  EXPECT_EQ(ask("s/none.png"), Answer::ABSENT);
  const uint64_t read = listings.foldersRead();
  tmp.write("s/made.png", "m");
  tmp.write("s/saved.tmp", "t");
  move("s/saved.tmp", "s/saved.png");
  move("s/f0001.png", "s/gone.png");
  removeFile("s/f0002.png");
  tmp.write("s/sub/deep.png", "d");
  const struct {
    const char* name;
    Answer answer;
  } cases[] = {
      {"s/made.png", Answer::LISTED},  {"s/saved.png", Answer::LISTED}, {"s/saved.tmp", Answer::ABSENT},
      {"s/f0001.png", Answer::ABSENT}, {"s/gone.png", Answer::LISTED},  {"s/f0002.png", Answer::ABSENT},
      {"s/f0003.png", Answer::LISTED}, {"s/sub/deep.png", Answer::LISTED}, {"s/sub/none.png", Answer::ABSENT},
  };
  for (const auto& c : cases) EXPECT_EQ(ask(c.name), c.answer) << c.name;
  EXPECT_EQ(listings.foldersRead(), read + 1);
}

// A large folder is read a step per lookup, and its candidates are asked of
// the system meanwhile; what changes while it is read part way is kept.
TEST_F(FolderListingsTest, AFolderIsReadABoundedStepPerLookup) {
  makeFiles("s", 3000);
  uint64_t entries = listings.entriesRead();
  EXPECT_EQ(ask("s/none.png"), Answer::UNKNOWN);
  EXPECT_GT(listings.entriesRead(), entries);
  EXPECT_LE(listings.entriesRead() - entries, kMostEntriesPerStep);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ask("s/none.png"), Answer::UNKNOWN);
  tmp.write("s/during.png", "d");
  tmp.write("s/zz-during.png", "d");
  removeFile("s/f0000.png");
  removeFile("s/f2999.png");
  entries = listings.entriesRead();
  EXPECT_GT(askUntilRead("s/none.png"), 10);
  EXPECT_LE(listings.entriesRead() - entries, kMostEntriesPerStep * 100);
  for (const char* name : {"s/during.png", "s/zz-during.png", "s/f1500.png"}) EXPECT_EQ(ask(name), Answer::LISTED);
  for (const char* name : {"s/f0000.png", "s/f2999.png"}) EXPECT_EQ(ask(name), Answer::ABSENT);
  EXPECT_EQ(listings.foldersRead(), 1u);
}

// Folders read part way hold a descriptor each: past the most, the others
// wait, answered by the system, and all are read in time.
TEST_F(FolderListingsTest, FoldersReadPartWayAreBounded) {
  constexpr int kFolders = int(FolderListings::kMostReadsUnderWay) + 4;
  for (int i = 0; i < kFolders; ++i) makeFiles("s" + std::to_string(i), 200);
  for (int i = 0; i < kFolders; ++i) EXPECT_EQ(ask("s" + std::to_string(i) + "/none.png"), Answer::UNKNOWN);
  EXPECT_EQ(listings.readsUnderWay(), FolderListings::kMostReadsUnderWay);
  for (int i = 0; i < kFolders; ++i) askUntilRead("s" + std::to_string(i) + "/none.png");
  EXPECT_EQ(listings.readsUnderWay(), 0u);
  EXPECT_EQ(listings.foldersRead(), uint64_t(kFolders));
  EXPECT_EQ(ask("s7/f0100.png"), Answer::LISTED);
}

// More changes than the kernel queues: the lost ones are found by reading
// again, once, in the same bounded steps.
TEST_F(FolderListingsTest, AFolderIsReadAgainOnlyWhenChangesWereLost) {
  long queued = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  if (queued <= 0 || queued > 100000) GTEST_SKIP() << "queue of " << queued << " changes";
  makeFiles("s", 2000);
  askUntilRead("s/none.png");
  tmp.write("s/seen.png", "s");
  EXPECT_EQ(ask("s/seen.png"), Answer::LISTED);
  EXPECT_EQ(listings.foldersRead(), 1u);

  // Two changes each, and one file made among them.
  for (long i = 0; i < queued / 2 + 10; ++i) {
    tmp.write("s/churn.tmp", "c");
    removeFile("s/churn.tmp");
    if (i == queued / 4) tmp.write("s/lost.png", "l");
  }
  const uint64_t entries = listings.entriesRead();
  EXPECT_EQ(ask("s/lost.png"), Answer::UNKNOWN);
  EXPECT_LE(listings.entriesRead() - entries, kMostEntriesPerStep);
  askUntilRead("s/none.png");
  EXPECT_EQ(ask("s/lost.png"), Answer::LISTED);
  EXPECT_EQ(ask("s/churn.tmp"), Answer::ABSENT);
  EXPECT_EQ(listings.foldersRead(), 2u);
}

}  // namespace folder_listings_test
}  // namespace kite

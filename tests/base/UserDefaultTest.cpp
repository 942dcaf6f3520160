#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "../platform/AtomicWriteWays.h"
#include "../platform/SlotHolder.h"
#include "../platform/TempDir.h"
#include "base/UserDefault.h"
#include "platform/FileUtils.h"

namespace kite {
namespace user_default_test {

using testing_support::BriefSlotWait;
using testing_support::SaveDeadline;
using testing_support::SlotHolder;
using testing_support::TempDir;

class UserDefaultTest : public testing::Test {
 protected:
  void SetUp() override {
    UserDefault::destroyInstance();
    FileUtils::getInstance()->setWritablePath(tmp.path());
  }
  void TearDown() override {
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
  }
  // Forget the in-memory store so the next read comes from disk.
  static UserDefault* reopen() {
    UserDefault::destroyInstance();
    return UserDefault::getInstance();
  }
  TempDir tmp;
  // Every test here flushes: none is left hung until ctest's limit.
  const SaveDeadline deadline;
};

TEST_F(UserDefaultTest, TypedValuesSurviveARestart) {
  UserDefault* store = UserDefault::getInstance();
  EXPECT_EQ(store->getFilePath().rfind(tmp.path(), 0), 0u);
  EXPECT_FALSE(store->getBoolForKey("kFirstRunSoundSet"));
  EXPECT_EQ(store->getIntegerForKey("effectVol", 7), 7);

  store->setBoolForKey("flag", true);
  store->setIntegerForKey("effectVol", 1);
  store->setFloatForKey("f", 0.75f);
  store->setDoubleForKey("d", 1.0 / 3.0);
  store->setStringForKey("name", "<hero> & co");
  Data blob;
  const unsigned char bytes[] = {0, 1, 2, 255, '<'};
  blob.copy(bytes, sizeof(bytes));
  store->setDataForKey("blob", blob);
  store->setIntegerForKey("gone", 5);
  store->deleteValueForKey("gone");
  ASSERT_TRUE(store->flush());

  store = reopen();
  EXPECT_TRUE(store->getBoolForKey("flag"));
  EXPECT_EQ(store->getIntegerForKey("effectVol"), 1);
  EXPECT_TRUE(store->getBoolForKey("effectVol"));
  EXPECT_FLOAT_EQ(store->getFloatForKey("f"), 0.75f);
  EXPECT_DOUBLE_EQ(store->getDoubleForKey("d"), 1.0 / 3.0);
  EXPECT_EQ(store->getStringForKey("name"), "<hero> & co");
  Data back = store->getDataForKey("blob");
  ASSERT_EQ(back.getSize(), static_cast<ssize_t>(sizeof(bytes)));
  EXPECT_EQ(memcmp(back.getBytes(), bytes, sizeof(bytes)), 0);
  EXPECT_EQ(store->getIntegerForKey("gone", -1), -1);
  EXPECT_TRUE(store->getDataForKey("missing").isNull());

  // Unflushed changes are saved when the store is torn down.
  store->setIntegerForKey("musicVol", 0);
  EXPECT_EQ(reopen()->getIntegerForKey("musicVol", 9), 0);
}

// A store that cannot be read is logged and read as empty; the first save
// keeps the file aside, each under a name of its own, before replacing it.
TEST_F(UserDefaultTest, DamagedStoreReadsEmptyAndIsKeptAsideByTheNextSave) {
  UserDefault::getInstance()->setIntegerForKey("musicVol", 1);
  UserDefault::getInstance()->setStringForKey("name", "hero");
  ASSERT_TRUE(UserDefault::getInstance()->flush());
  const std::string path = UserDefault::getInstance()->getFilePath();
  UserDefault::destroyInstance();
  const std::string good = TempDir::read(path);
  const size_t value = good.find("<string>hero</string>");
  ASSERT_NE(value, std::string::npos) << good;

  struct Case {
    const char* name;
    std::string bytes;
    const char* keptAs;
  };
  std::string latin1 = good, entity = good, crowded = good;
  latin1.replace(value, 21, "<string>h\xe9ro</string>");  // an older build's or a hand edit's byte
  entity.replace(value, 21, "<string>&eacute;</string>");
  // Readable, but past the budget of 1,048,576 values: 349,526 more entries
  // of three (key, its text, the value).
  std::string entries;
  for (int i = 0; i < 349526; ++i) entries += "<key>k" + std::to_string(i) + "</key><true/>";
  crowded.insert(crowded.find("<dict>") + 6, entries);
  const Case cases[] = {
      {"Latin-1 byte", latin1, ".bad"},
      {"undeclared entity", entity, ".bad.1"},
      {"cut file", good.substr(0, good.size() / 2), ".bad.2"},
      {"past the values budget", crowded, ".bad.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmp.write(path.substr(tmp.path().size()), c.bytes);
    testing::internal::CaptureStdout();
    UserDefault* store = reopen();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("damaged"), std::string::npos) << log;
    EXPECT_EQ(store->getIntegerForKey("musicVol", -1), -1);
    EXPECT_TRUE(TempDir::read(path) == c.bytes);  // untouched until a save

    store->setIntegerForKey("musicVol", 0);
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(TempDir::read(path + c.keptAs) == c.bytes);
    EXPECT_EQ(reopen()->getIntegerForKey("musicVol", -1), 0);
  }
  // Every earlier copy is still there as it was kept.
  EXPECT_TRUE(TempDir::read(path + ".bad") == cases[0].bytes);
  EXPECT_TRUE(TempDir::read(path + ".bad.1") == cases[1].bytes);
  EXPECT_EQ(TempDir::read(path + ".bad.4"), "<missing>");
}

// With no free name to keep it under, the damaged file is not saved over.
TEST_F(UserDefaultTest, DamagedStoreThatCannotBeKeptAsideIsNotSavedOver) {
  const std::string path = tmp / "UserDefault.xml";
  tmp.write("UserDefault.xml", "<plist");
  tmp.write("UserDefault.xml.bad", "kept");
  for (int i = 1; i < 1000; ++i) tmp.write("UserDefault.xml.bad." + std::to_string(i), "kept");
  UserDefault* store = UserDefault::getInstance();
  store->setIntegerForKey("musicVol", 0);
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(TempDir::read(path), "<plist");
  EXPECT_EQ(TempDir::read(path + ".bad"), "kept");
  EXPECT_EQ(TempDir::read(path + ".bad.999"), "kept");
}

// A store that is not a regular file, or larger than any settings could be,
// reads as empty at once and the next save replaces it.
TEST_F(UserDefaultTest, StoreThatIsNoRegularFileOrHugeReadsEmptyAtOnce) {
  const std::string path = tmp / "UserDefault.xml";
  using Make = void (*)(const std::string&);
  const std::pair<const char*, Make> cases[] = {
      {"named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
      // A readable store (musicVol 7) padded with blanks to the documented
      // 64 MiB and one byte: a reader that let it through would find the 7.
      {"over 64 MB",
       [](const std::string& p) {
         UserDefault::getInstance()->setIntegerForKey("musicVol", 7);
         ASSERT_TRUE(UserDefault::getInstance()->flush());
         UserDefault::destroyInstance();
         struct stat st {};
         ASSERT_EQ(stat(p.c_str(), &st), 0);
         const off_t target = (off_t{64} << 20) + 1;
         const std::string blanks(1 << 20, ' ');
         const int fd = open(p.c_str(), O_WRONLY | O_APPEND);
         for (off_t left = target - st.st_size; left > 0;) {
           const size_t chunk = static_cast<size_t>(std::min<off_t>(left, static_cast<off_t>(blanks.size())));
           ASSERT_EQ(write(fd, blanks.data(), chunk), static_cast<ssize_t>(chunk));
           left -= static_cast<off_t>(chunk);
         }
         close(fd);
       }},
  };
  for (const auto& c : cases) {
    UserDefault::destroyInstance();
    c.second(path);
    auto opened = std::async(std::launch::async, [] { return UserDefault::getInstance(); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      close(open(path.c_str(), O_WRONLY));  // lets the blocked open go
      FAIL() << c.first << ": opening the store blocked";
    }
    UserDefault* store = opened.get();
    EXPECT_EQ(store->getIntegerForKey("musicVol", -1), -1) << c.first;
    store->setIntegerForKey("musicVol", 3);
    if (std::string(c.first) == "directory") {
      EXPECT_FALSE(store->flush());  // a directory is never replaced by a file
      UserDefault::destroyInstance();
      rmdir(path.c_str());
      continue;
    }
    ASSERT_TRUE(store->flush()) << c.first;
    EXPECT_EQ(reopen()->getIntegerForKey("musicVol", -1), 3) << c.first;
    UserDefault::destroyInstance();
    unlink(path.c_str());
  }
}

// Saves killed mid-write leave their temporary files; opening the store
// removes them, and only them.
TEST_F(UserDefaultTest, OpeningTheStoreRemovesTemporariesOfKilledSaves) {
  tmp.write("UserDefault.xml.tmp.a1B2c3", std::string(4096, 'x'));
  tmp.write("UserDefault.xml.tmp.Zz9Zz9", "");
  const char* kept[] = {"UserDefault.xml.tmp.abc", "Other.xml.tmp.a1B2c3", "UserDefault.xml.tmp.a1B2c3d",
                        "UserDefault.xml.bak"};
  for (const char* name : kept) tmp.write(name, "keep");
  mkdir((tmp / "UserDefault.xml.tmp.dir000").c_str(), 0700);

  UserDefault::getInstance();
  EXPECT_EQ(TempDir::read(tmp / "UserDefault.xml.tmp.a1B2c3"), "<missing>");
  EXPECT_EQ(TempDir::read(tmp / "UserDefault.xml.tmp.Zz9Zz9"), "<missing>");
  for (const char* name : kept) EXPECT_EQ(TempDir::read(tmp / name), "keep") << name;
  struct stat info;
  EXPECT_EQ(stat((tmp / "UserDefault.xml.tmp.dir000").c_str(), &info), 0);
}

// A property list cannot carry a NUL or bytes that are not UTF-8; such a
// value is refused when set, so it never stops later settings being saved.
TEST_F(UserDefaultTest, TextThatCannotBeSavedIsRefusedWhenSetAndTheRestIsSaved) {
  const std::string bad[] = {std::string("a\0b", 3), "\xff\xfe", "caf\xc3", "\xc0\xaf"};
  for (const std::string& text : bad) {
    SCOPED_TRACE(testing::PrintToString(text));
    UserDefault* store = reopen();
    store->setStringForKey("name", "before");
    testing::internal::CaptureStdout();
    store->setStringForKey("name", text);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("\"name\""), std::string::npos) << log;
    EXPECT_EQ(store->getStringForKey("name"), "before");
    store->setIntegerForKey("later", 3);
    ASSERT_TRUE(store->flush());

    store = reopen();
    EXPECT_EQ(store->getStringForKey("name"), "before");
    EXPECT_EQ(store->getIntegerForKey("later"), 3);
  }
  // The same holds for a key: nothing is stored under it.
  UserDefault* store = reopen();
  store->setIntegerForKey("\xff", 1);
  store->setIntegerForKey("after", 2);
  ASSERT_TRUE(store->flush());
  store = reopen();
  EXPECT_EQ(store->getIntegerForKey("\xff", -1), -1);
  EXPECT_EQ(store->getIntegerForKey("after"), 2);
}

// Another process holds every temporary name of the store (a stuck save):
// the flush returns after its bounded wait with one line, and the settings
// wait for the next flush.
TEST_F(UserDefaultTest, AFlushWhileAnotherProcessHoldsTheStoresTemporariesReturnsWithOneLine) {
  const BriefSlotWait brief;
  UserDefault* store = UserDefault::getInstance();
  store->setIntegerForKey("effectVol", 1);
  ASSERT_TRUE(store->flush());
  SlotHolder holder(store->getFilePath());
  ASSERT_TRUE(holder.holding());

  store->setIntegerForKey("effectVol", 0);
  testing::internal::CaptureStdout();
  const bool saved = store->flush();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(saved);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(store->getFilePath() + " not saved"), std::string::npos) << said;

  holder.kill9();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(store->flush());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(reopen()->getIntegerForKey("effectVol", -1), 0);
}

TEST_F(UserDefaultTest, FailedFlushIsReported) {
  UserDefault::destroyInstance();
  FileUtils::getInstance()->setWritablePath("/proc/self/");  // refuses new files, even for root
  UserDefault* store = UserDefault::getInstance();
  store->setIntegerForKey("x", 1);
  EXPECT_FALSE(store->flush());
  UserDefault::destroyInstance();
}

}  // namespace user_default_test
}  // namespace kite

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../platform/TempDir.h"
#include "base/UserDefault.h"
#include "platform/FileUtils.h"

namespace kite {
namespace user_default_test {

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

TEST_F(UserDefaultTest, DamagedStoreReadsEmptyWithALogLine) {
  UserDefault::getInstance()->setIntegerForKey("musicVol", 1);
  ASSERT_TRUE(UserDefault::getInstance()->flush());
  const std::string path = UserDefault::getInstance()->getFilePath();
  UserDefault::destroyInstance();
  std::string text = TempDir::read(path);
  text.resize(text.size() / 2);  // cut mid-file
  tmp.write(path.substr(tmp.path().size()), text);

  testing::internal::CaptureStdout();
  UserDefault* store = UserDefault::getInstance();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("damaged"), std::string::npos) << log;
  EXPECT_EQ(store->getIntegerForKey("musicVol", -1), -1);

  // The next save replaces the damaged file with a good one.
  store->setIntegerForKey("musicVol", 0);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(reopen()->getIntegerForKey("musicVol", -1), 0);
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

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/LoadAllowance.h"
#include "base/PaddedDeflate.h"
#include "platform/linux/FileUtilsLinux.h"

namespace kite {
namespace file_utils_test {

using testing_support::TempDir;
using Paths = std::vector<std::string>;

// Records every search candidate tried so the search order and cache hits
// show.
class ProbingFileUtils : public FileUtilsLinux {
 public:
  explicit ProbingFileUtils(const std::string& root) : FileUtilsLinux(root) { init(); }
  mutable Paths probes;

 protected:
  bool isCandidateExist(const std::string& path) const override {
    probes.push_back(path);
    return FileUtilsLinux::isCandidateExist(path);
  }
};

class FileUtilsTest : public testing::Test {
 protected:
  TempDir tmp;
  std::string root = tmp / "R/";
  ProbingFileUtils files{root};
};

TEST_F(FileUtilsTest, SearchPathConfiguration) {
  struct Case {
    Paths given;
    Paths expected;
  };
  const Case cases[] = {
      {{"res"}, {root + "res/", root}},
      {{"/abs"}, {"/abs/", root}},
      {{}, {root}},
      {{root}, {root}},
      {{"a/", "/b"}, {root + "a/", "/b/", root}},
  };
  for (const Case& c : cases) {
    files.setSearchPaths(c.given);
    EXPECT_EQ(files.getSearchPaths(), c.expected);
  }
  files.addSearchPath("front", true);
  files.addSearchPath("/back");
  EXPECT_EQ(files.getSearchPaths(), (Paths{root + "front/", root + "a/", "/b/", root, "/back/"}));

  const struct {
    Paths given;
    Paths expected;
  } orders[] = {
      {{"hd"}, {"hd/", ""}},
      {{"", "hd"}, {"", "hd/"}},
      {{}, {""}},
  };
  for (const auto& c : orders) {
    files.setSearchResolutionsOrder(c.given);
    EXPECT_EQ(files.getSearchResolutionsOrder(), c.expected);
  }
  files.addSearchResolutionsOrder("sd", true);
  EXPECT_EQ(files.getSearchResolutionsOrder(), (Paths{"sd/", ""}));
}

TEST_F(FileUtilsTest, ResolutionProbesSearchPathsOutermostAndCachesHits) {
  files.setSearchPaths({"A", "B"});
  files.setSearchResolutionsOrder({"hd"});
  EXPECT_EQ(files.fullPathForFilename("img/x.png"), "");
  EXPECT_EQ(files.probes, (Paths{root + "A/img/hd/x.png", root + "A/img/x.png", root + "B/img/hd/x.png",
                                 root + "B/img/x.png", root + "img/hd/x.png", root + "img/x.png"}));

  // Misses are not cached; hits are, under the requested name.
  tmp.write("R/B/img/hd/x.png", "b-hd");
  tmp.write("R/B/img/x.png", "b");
  EXPECT_EQ(files.fullPathForFilename("img/x.png"), root + "B/img/hd/x.png");
  files.probes.clear();
  EXPECT_EQ(files.fullPathForFilename("img/x.png"), root + "B/img/hd/x.png");
  EXPECT_TRUE(files.probes.empty());

  // A new search path does not change a cached answer until the cache goes.
  tmp.write("R/A/img/x.png", "a");
  files.addSearchPath("A", true);
  EXPECT_EQ(files.fullPathForFilename("img/x.png"), root + "B/img/hd/x.png");
  files.purgeCachedEntries();
  EXPECT_EQ(files.fullPathForFilename("img/x.png"), root + "A/img/x.png");

  EXPECT_EQ(files.fullPathForFilename(""), "");
  EXPECT_EQ(files.fullPathForFilename("/x/y.png"), "/x/y.png");
  EXPECT_TRUE(files.isFileExist("img/x.png"));
  EXPECT_FALSE(files.isFileExist("img/none.png"));
  EXPECT_FALSE(files.isFileExist("/x/y.png"));
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesAndCachesUnderRequestedName) {
  tmp.write("R/b.png", "B");
  ValueMap renames;
  renames["a.png"] = "b.png";
  files.setFilenameLookupDictionary(renames);
  EXPECT_EQ(files.fullPathForFilename("a.png"), root + "b.png");
  files.probes.clear();
  EXPECT_EQ(files.fullPathForFilename("a.png"), root + "b.png");
  EXPECT_TRUE(files.probes.empty());
  EXPECT_EQ(files.fullPathFromRelativeFile("a.png", "/lvl/map.tmx"), "/lvl/b.png");
  EXPECT_EQ(files.fullPathFromRelativeFile("c.png", "map.tmx"), "c.png");

  const char* lookup = R"(<plist version="1.0"><dict>
      <key>metadata</key><dict><key>version</key><integer>%d</integer></dict>
      <key>filenames</key><dict><key>x.png</key><string>b.png</string></dict>
    </dict></plist>)";
  char text[512];
  snprintf(text, sizeof(text), lookup, 2);
  tmp.write("R/v2.plist", text);
  files.loadFilenameLookupDictionaryFromFile("v2.plist");  // wrong version: unchanged
  EXPECT_EQ(files.fullPathForFilename("x.png"), "");
  snprintf(text, sizeof(text), lookup, 1);
  tmp.write("R/v1.plist", text);
  files.loadFilenameLookupDictionaryFromFile("v1.plist");
  EXPECT_EQ(files.fullPathForFilename("x.png"), root + "b.png");
  EXPECT_EQ(files.fullPathForFilename("a.png"), "");
}

TEST_F(FileUtilsTest, WholeFileReads) {
  tmp.write("R/nul.txt", std::string("ab\0cd", 5));
  tmp.write("R/empty.txt", "");
  tmp.write("R/bin", std::string("x\0y", 3));
  mkdir((root + "dir").c_str(), 0755);

  EXPECT_EQ(files.getStringFromFile("nul.txt"), "ab");
  EXPECT_EQ(files.getStringFromFile("empty.txt"), "");
  EXPECT_EQ(files.getStringFromFile("missing"), "");
  EXPECT_TRUE(files.getDataFromFile("empty.txt").isNull());
  EXPECT_TRUE(files.getDataFromFile("").isNull());
  EXPECT_TRUE(files.getDataFromFile("dir").isNull());
  Data data = files.getDataFromFile("nul.txt");
  ASSERT_EQ(data.getSize(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.getBytes()), 5), std::string("ab\0cd", 5));

  ssize_t size = -1;
  unsigned char* bytes = files.getFileData("bin", "rb", &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 3);
  free(bytes);
  EXPECT_EQ(files.getFileData("missing", "rb", &size), nullptr);
  EXPECT_EQ(size, 0);

  EXPECT_EQ(files.getFileSize("bin"), 3);
  EXPECT_EQ(files.getFileSize("missing"), 0);
  EXPECT_EQ(files.getFileSize(root + "missing"), -1);
}

// A named pipe would block the open until a writer comes; it is refused at
// once, like a directory.
TEST_F(FileUtilsTest, PipesAreRefusedNeverWaitedOn) {
  const std::string fifo = root + "store.plist";
  tmp.write("R/keep", "");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto reads = std::async(std::launch::async, [&] {
    return files.getDataFromFile(fifo).isNull() && files.getStringFromFile(fifo).empty() &&
           files.getValueMapFromFile(fifo).empty();
  });
  if (reads.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let the blocked open go before failing.
    const int fd = open(fifo.c_str(), O_WRONLY);
    close(fd);
    FAIL() << "reading a named pipe blocked";
  }
  EXPECT_TRUE(reads.get());
  ssize_t size = -1;
  EXPECT_EQ(files.getFileData(fifo, "rb", &size), nullptr);
}

// Whatever is no regular file is refused before it is opened, in one line
// naming it and what it is: inside a load that line refuses the load and
// names its top file; outside one it stands alone. A device is never read
// on, a pipe never waited on.
TEST_F(FileUtilsTest, WhatIsNoRegularFileIsRefusedInOneLineNamingWhatItIs) {
  struct Case {
    std::string path;
    const char* what;
  };
  const std::string fifo = root + "fifo.tsx";
  const std::string folder = root + "folder.png";
  tmp.write("R/keep", "");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const Case cases[] = {
      {fifo, "a named pipe"}, {folder, "a folder"}, {"/dev/zero", "a device"}, {"/dev/null", "a device"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    // On a thread of its own, so that a read that waits or runs on ends the
    // test rather than hanging it; the load is that thread's.
    auto reads = std::async(std::launch::async, [&] {
      bool inLoad = false;
      {
        LoadAllowance::Scope load("top.json");
        inLoad = files.getDataFromFile(c.path).isNull() && LoadAllowance::refused();
      }
      ssize_t size = -1;
      unsigned char* bytes = files.getFileData(c.path, "rb", &size);
      free(bytes);
      return inLoad && files.getStringFromFile(c.path).empty() && bytes == nullptr;
    });
    if (reads.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Let each blocked open go before failing.
      while (c.path == fifo && reads.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
      reads.wait();
      testing::internal::GetCapturedStdout();
      FAIL() << c.path << ": reading it did not end";
    }
    EXPECT_TRUE(reads.get()) << c.path;
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string why = std::string(" is ") + c.what + ", not a regular file, so it is not read\n";
    EXPECT_EQ(log, "LoadAllowance: top.json refused: " + c.path + why + "LoadAllowance: " + c.path + " refused: it" +
                       why + "LoadAllowance: " + c.path + " refused: it" + why)
        << c.path;
  }
}

TEST_F(FileUtilsTest, StructuredFilesAboveTheLimitAreRefusedBeforeReading) {
  // Sparse: the size is there without the bytes.
  const std::string big = tmp.write("R/huge.plist", "");
  ASSERT_EQ(truncate(big.c_str(), FileUtils::kMaxStructuredFileSize + 1), 0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(files.getStructuredDataFromFile("huge.plist").isNull());
  EXPECT_TRUE(files.getValueMapFromFile("huge.plist").empty());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("more than the 67108864 allowed"), std::string::npos) << log;

  const std::string five = tmp.write("R/five", "12345");
  EXPECT_TRUE(FileUtils::readRegularFile(five, false, 4).isNull());
  EXPECT_EQ(FileUtils::readRegularFile(five, false, 5).getSize(), 5);
  EXPECT_EQ(files.getStructuredDataFromFile("five").getSize(), 5);
}

// Inside a load every read draws its bytes from the load's allowance: the
// same file read again is drawn again, and a read past the budget is refused
// with the file named.
TEST_F(FileUtilsTest, ReadsInsideALoadDrawTheirBytes) {
  const std::string ten = tmp.write("R/ten", "0123456789");
  using Kind = LoadAllowance::Kind;
  LoadAllowance::Scope load("top.json");
  EXPECT_EQ(files.getDataFromFile("ten").getSize(), 10);
  EXPECT_EQ(files.getStringFromFile("ten"), "0123456789");
  ssize_t size = 0;
  free(files.getFileData("ten", "rb", &size));
  EXPECT_EQ(LoadAllowance::drawn(Kind::BYTES), 30u);
  ASSERT_TRUE(LoadAllowance::draw(Kind::BYTES, LoadAllowance::remaining(Kind::BYTES) - 9));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(files.getDataFromFile("ten").isNull());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("top.json refused: " + ten + " passes the load's budget of " +
                     std::to_string(LoadAllowance::defaultBudget(Kind::BYTES)) + " bytes read"),
            std::string::npos)
      << log;
  EXPECT_EQ(files.getFileData("ten", "rb", &size), nullptr);
}

// Files of /proc say 0 bytes and hold text, files of /sys say 4096 and hold
// what they hold: every read goes to the file's end, its bound counts what
// was read, and a load draws what was read. The machine's own files: where
// one is missing or holds something else here, it is not checked.
TEST_F(FileUtilsTest, FilesWhoseSizeIsNotWhatTheyHoldAreReadToTheirEnd) {
  const std::string proc = "/proc/version";
  const std::string sys = "/sys/devices/system/cpu/uevent";
  const auto said = [](const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
  };
  const auto held = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const auto text = [](const Data& data) {
    return std::string(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize()));
  };
  const std::string version = held(proc);
  if (said(proc) != 0 || version.empty()) GTEST_SKIP() << "not checked: " << proc << " says 0 bytes and holds text";
  EXPECT_EQ(text(files.getDataFromFile(proc)), version);
  EXPECT_EQ(files.getStringFromFile(proc), version);
  EXPECT_EQ(text(FileUtils::readRegularFilePrefix(proc, 5)), version.substr(0, 5));
  ssize_t size = 0;
  unsigned char* bytes = files.getFileData(proc, "rb", &size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size_t(size)), version);
  free(bytes);

  const int64_t length = int64_t(version.size());
  EXPECT_EQ(FileUtils::readRegularFile(proc, false, length).getSize(), length);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(FileUtils::readRegularFile(proc, false, length - 1).isNull());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "FileUtils: " + proc + " holds more than the " + std::to_string(length - 1) + " bytes allowed; not read\n");
  {
    LoadAllowance::Scope load("top.json");
    EXPECT_EQ(files.getStructuredDataFromFile(proc).getSize(), length);
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::BYTES), uint64_t(length));
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::DOCUMENT_BYTES), uint64_t(length));
  }

  if (said(sys) <= 0 || !held(sys).empty()) GTEST_SKIP() << "not checked: " << sys << " says bytes and holds none";
  bool heldNoBytes = false;
  EXPECT_TRUE(files.getBoundedDataFromFile(sys, 1 << 20, FileUtils::Holding::PARSED, &heldNoBytes).isNull());
  EXPECT_TRUE(heldNoBytes);
}

// A document's bytes are drawn from the load's document bytes too, before
// it is read: past that budget it is refused with one line and nothing is
// read (no byte read is drawn). A picture's file and a library's (a font,
// a sound) are not documents and draw none.
TEST_F(FileUtilsTest, ADocumentsReadDrawsItsBytesFromTheDocumentBytesBeforeItIsRead) {
  using Kind = LoadAllowance::Kind;
  using Holding = FileUtils::Holding;
  const std::string ten = tmp.write("R/ten.plist", "0123456789");
  LoadAllowance::setBudget(Kind::DOCUMENT_BYTES, 19);
  {
    LoadAllowance::Scope load("top.json");
    EXPECT_EQ(files.getStructuredDataFromFile("ten.plist").getSize(), 10);
    EXPECT_EQ(files.getBoundedDataFromFile("ten.plist", 64, Holding::ONCE).getSize(), 10);
    EXPECT_EQ(files.getBoundedDataFromFile("ten.plist", 64, Holding::LIBRARY).getSize(), 10);
    EXPECT_EQ(LoadAllowance::drawn(Kind::DOCUMENT_BYTES), 10u);
    const uint64_t bytesRead = LoadAllowance::drawn(Kind::BYTES);
    testing::internal::CaptureStdout();
    EXPECT_EQ(files.getBoundedStringFromFile("ten.plist", 64), "");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "LoadAllowance: top.json refused: " + ten + " passes the load's budget of 19 document bytes\n");
    EXPECT_EQ(LoadAllowance::drawn(Kind::BYTES), bytesRead);
    EXPECT_FALSE(load.ok());
  }
  LoadAllowance::resetLimits();
}

TEST_F(FileUtilsTest, EverySpellingOfAFileHasOneCanonicalPath) {
  const std::string file = tmp.write("R/pics/big.png", "png");
  ASSERT_EQ(symlink((root + "pics").c_str(), (root + "link").c_str()), 0);
  const std::string canonical = FileUtils::canonicalPath(file);
  for (const std::string& spelling : {root + "pics/./big.png", root + "pics//big.png", root + "./pics/../pics/big.png",
                                      root + "link/big.png", root + "././pics/big.png"}) {
    EXPECT_EQ(FileUtils::canonicalPath(spelling), canonical) << spelling;
  }
  // A missing file is only tidied.
  EXPECT_EQ(FileUtils::canonicalPath("/no/such/./dir/../file.png"), "/no/such/file.png");
  EXPECT_EQ(FileUtils::canonicalPath(""), "");
}

TEST_F(FileUtilsTest, ZipEntryThroughFileAccess) {
  const std::string archive = tmp / "pack.zip";
  zipFile zf = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  zip_fileinfo info{};
  ASSERT_EQ(zipOpenNewFileInZip(zf, "lvl/1.plist", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9), ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zf, "level one", 9), ZIP_OK);
  zipCloseFileInZip(zf);
  zipClose(zf, nullptr);

  ssize_t size = -1;
  unsigned char* bytes = files.getFileDataFromZip(archive, "lvl/1.plist", &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)), "level one");
  free(bytes);
  EXPECT_EQ(files.getFileDataFromZip(archive, "lvl/2.plist", &size), nullptr);
  EXPECT_EQ(size, 0);
}

// An entry whose stream gives its bytes, then empty blocks, is refused with
// one line naming the archive and the entry; inside a load it refuses it.
TEST_F(FileUtilsTest, AZipEntryPaddedWithEmptyBlocksIsRefusedWithOneLine) {
  const std::string archive = tmp / "pack.zip";
  const padded_deflate::Bytes content(210, 'k');
  const padded_deflate::Bytes raw = padded_deflate::paddedDeflate(content, content.size(), 1 << 20, -15);
  zipFile zf = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  zip_fileinfo info{};
  ASSERT_EQ(zipOpenNewFileInZip2(zf, "lvl/1.plist", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1), ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zf, raw.data(), unsigned(raw.size())), ZIP_OK);
  // The sizes declare more than the entry gives, so that the inflate meets
  // the padding rather than the sizes giving it away.
  ASSERT_EQ(zipCloseFileInZipRaw(zf, 1 << 20, crc32(0, content.data(), uInt(content.size()))), ZIP_OK);
  zipClose(zf, nullptr);
  const std::string why = "has a compressed stream past the budget of 4516 bytes its output allows (2 x the 210 "
                          "bytes it gave + 4096)";
  for (bool inLoad : {false, true}) {
    SCOPED_TRACE(inLoad ? "in a load" : "alone");
    ssize_t size = -1;
    testing::internal::CaptureStdout();
    {
      std::unique_ptr<kite::LoadAllowance::Scope> load(inLoad ? new kite::LoadAllowance::Scope("level.json") : nullptr);
      EXPECT_EQ(files.getFileDataFromZip(archive, "lvl/1.plist", &size), nullptr);
      EXPECT_EQ(kite::LoadAllowance::refused(), inLoad);
    }
    EXPECT_EQ(size, 0);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string entry = archive + " (entry lvl/1.plist)";
    EXPECT_EQ(log, inLoad ? "LoadAllowance: level.json refused: " + entry + " " + why + "\n"
                          : "LoadAllowance: " + entry + " refused: it " + why + "\n");
  }
}

TEST_F(FileUtilsTest, DirectoriesAndRenames) {
  const std::string nested = tmp / "a/b/c";
  EXPECT_TRUE(files.createDirectory(nested));
  EXPECT_TRUE(files.isDirectoryExist(nested));
  EXPECT_TRUE(files.createDirectory(nested + "/"));  // already there

  // A plain file in the way is not a directory, whatever mkdir says.
  tmp.write("file", "x");
  EXPECT_FALSE(files.createDirectory(tmp / "file"));
  EXPECT_FALSE(files.createDirectory(tmp / "file/sub"));

  // A bare name is created too (relative to the working directory).
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(chdir(tmp.path().c_str()), 0);
  EXPECT_TRUE(files.createDirectory("saves"));
  struct stat st;
  EXPECT_EQ(stat((tmp / "saves").c_str(), &st), 0);
  ASSERT_EQ(chdir(cwd), 0);

  // Relative directories are looked up through the search paths.
  mkdir((root).c_str(), 0755);
  mkdir((root + "levels").c_str(), 0755);
  EXPECT_TRUE(files.isDirectoryExist("levels"));
  EXPECT_FALSE(files.isDirectoryExist("nothing"));

  tmp.write("a/b/c/f.txt", "f");
  EXPECT_FALSE(files.removeDirectory(tmp / "a"));
  EXPECT_TRUE(files.isDirectoryExist(tmp / "a"));
  EXPECT_TRUE(files.removeDirectory(tmp / "a/"));
  EXPECT_FALSE(files.isDirectoryExist(tmp / "a"));

  tmp.write("d/x", "1");
  EXPECT_TRUE(files.renameFile(tmp / "d/", "x", "y"));
  EXPECT_EQ(TempDir::read(tmp / "d/y"), "1");
  tmp.write("dira", "2");
  EXPECT_TRUE(files.renameFile(tmp / "dir", "a", "b"));
  EXPECT_EQ(TempDir::read(tmp / "dirb"), "2");
  EXPECT_FALSE(files.renameFile(tmp / "dir", "a", "b"));
  EXPECT_TRUE(files.removeFile(tmp / "dirb"));
  EXPECT_FALSE(files.removeFile(tmp / "dirb"));
}

TEST(FileUtilsLinuxTest, WritablePathUnderXdgDataHomeCreatedOnFirstUse) {
  TempDir tmp;
  const char* old = getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
  FileUtilsLinux files(tmp / "R");
  files.init();
  const std::string writable = files.getWritablePath();
  EXPECT_EQ(writable.rfind(tmp / "data/", 0), 0u) << writable;
  EXPECT_EQ(writable.back(), '/');
  EXPECT_TRUE(files.isDirectoryExist(writable));
  files.setWritablePath("/elsewhere/");
  EXPECT_EQ(files.getWritablePath(), "/elsewhere/");
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST(FileUtilsLinuxTest, SingletonUsesResourceRootBesideExecutableOrOverride) {
  FileUtils::destroyInstance();
  FileUtils* files = FileUtils::getInstance();
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files, FileUtils::getInstance());
  EXPECT_EQ(files->getSearchPaths(), Paths{FileUtilsLinux::executableDirectory() + "res/"});
  FileUtils::destroyInstance();

  setenv("KITE_RESOURCE_ROOT", "/opt/game/res", 1);
  EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), Paths{"/opt/game/res/"});
  unsetenv("KITE_RESOURCE_ROOT");
  FileUtils::destroyInstance();
}

}  // namespace file_utils_test
}  // namespace kite

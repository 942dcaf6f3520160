// A zip entry unpacks to no more than its reader takes, a lookup by name
// walks no more records than a directory can hold, and an archive that
// cannot be opened is no missing one: each refused with one line naming the
// archive and the entry, before the work.
#include <gtest/gtest.h>
#include <zip.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "base/LoadAllowance.h"
#include "base/ZipUtils.h"
#include "platform/linux/FileUtilsLinux.h"
#include "platform/ZipFixtures.h"
#include "support/ChildProcess.h"

namespace kite {
namespace file_utils_zip_budget_test {

using testing_support::TempDir;

// `length` zero bytes, deflated raw as a zip entry holds them.
std::vector<unsigned char> deflatedZeros(size_t length, uLong* crc) {
  const std::vector<unsigned char> zeros(1 << 20, 0);
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<unsigned char> out;
  unsigned char piece[64 * 1024];
  *crc = crc32(0, nullptr, 0);
  size_t left = length;
  do {
    const size_t step = std::min(left, zeros.size());
    *crc = crc32(*crc, zeros.data(), uInt(step));
    left -= step;
    stream.next_in = const_cast<unsigned char*>(zeros.data());
    stream.avail_in = uInt(step);
    int code;
    do {
      stream.next_out = piece;
      stream.avail_out = sizeof(piece);
      code = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      out.insert(out.end(), piece, piece + (sizeof(piece) - stream.avail_out));
    } while (stream.avail_out == 0 && code != Z_STREAM_END);
  } while (left > 0);
  deflateEnd(&stream);
  return out;
}

// Entries of zeros of the given sizes, each named by its size.
std::string writeZeros(const TempDir& tmp, const std::vector<size_t>& sizes) {
  const std::string archive = tmp / "zeros.zip";
  zipFile zf = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zf, nullptr);
  for (size_t size : sizes) {
    uLong crc = 0;
    const std::vector<unsigned char> raw = deflatedZeros(size, &crc);
    zip_fileinfo info{};
    EXPECT_EQ(zipOpenNewFileInZip2(zf, std::to_string(size).c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, 9, 1),
              ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zf, raw.data(), unsigned(raw.size())), ZIP_OK);
    EXPECT_EQ(zipCloseFileInZipRaw(zf, size, crc), ZIP_OK);
  }
  zipClose(zf, nullptr);
  return archive;
}

class FileUtilsZipBudgetTest : public testing::Test {
 protected:
  TempDir tmp;
  FileUtilsLinux files{tmp / "R/"};
  void SetUp() override { files.init(); }
  void TearDown() override { LoadAllowance::resetLimits(); }

  // The entry's size, or -1 when refused; `log` gets what was printed.
  ssize_t read(const std::string& archive, const std::string& entry, int64_t maxSize, std::string* log) {
    ssize_t size = -1;
    testing::internal::CaptureStdout();
    unsigned char* bytes = maxSize < 0 ? files.getFileDataFromZip(archive, entry, &size)
                                       : files.getFileDataFromZip(archive, entry, &size, maxSize);
    *log = testing::internal::GetCapturedStdout();
    free(bytes);
    return bytes != nullptr ? size : -1;
  }
};

TEST_F(FileUtilsZipBudgetTest, AnEntryPastItsReadersBudgetIsRefusedBeforeItUnpacks) {
  const size_t most = size_t(ZipUtils::kDefaultMaxInflateLength);
  const std::string archive = writeZeros(tmp, {most + 1, 1 << 20});
  const struct {
    std::string entry;
    int64_t maxSize;
    ssize_t expected;
  } cases[] = {
      {std::to_string(most + 1), -1, -1},
      {std::to_string(1 << 20), -1, 1 << 20},
      {std::to_string(1 << 20), 1 << 20, 1 << 20},
      {std::to_string(1 << 20), (1 << 20) - 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry + " at " + std::to_string(c.maxSize));
    std::string log;
    EXPECT_EQ(read(archive, c.entry, c.maxSize, &log), c.expected);
    if (c.expected >= 0) {
      EXPECT_EQ(log, "");
      continue;
    }
    const size_t allowed = c.maxSize < 0 ? most : size_t(c.maxSize);
    EXPECT_EQ(log, "LoadAllowance: " + archive + " (entry " + c.entry + ") refused: it has an entry of " + c.entry +
                       " bytes, more than the " + std::to_string(allowed) + " its reader takes\n");
  }

  // Inside a load, the entry is held to what is left of the load's bytes.
  LoadAllowance::setBudget(LoadAllowance::Kind::BYTES, (1 << 20) - 1);
  {
    LoadAllowance::Scope load("level.json");
    std::string log;
    EXPECT_EQ(read(archive, std::to_string(1 << 20), -1, &log), -1);
    EXPECT_TRUE(LoadAllowance::refused());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("more than the 1048575 its reader takes"), std::string::npos) << log;
  }
  LoadAllowance::resetLimits();
  {
    LoadAllowance::Scope load("level.json");
    std::string log;
    EXPECT_EQ(read(archive, std::to_string(1 << 20), -1, &log), 1 << 20);
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::BYTES), uint64_t{1} << 20);
  }
}

// Sets both entry counts of the classic end record.
void declareEntries(const std::string& archive, uint16_t entries) {
  FILE* file = fopen(archive.c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  // No comment: the end record is the last 22 bytes.
  ASSERT_EQ(fseek(file, -22 + 8, SEEK_END), 0);
  const unsigned char counts[4] = {uint8_t(entries), uint8_t(entries >> 8), uint8_t(entries), uint8_t(entries >> 8)};
  ASSERT_EQ(fwrite(counts, 1, 4, file), 4u);
  fclose(file);
}

TEST_F(FileUtilsZipBudgetTest, ADirectoryLargerThanALookupWalksIsRefusedBeforeTheWalk) {
  // More records than the archive's bytes can hold.
  const std::string small = writeZeros(tmp, {10});
  declareEntries(small, 60000);
  std::string log;
  EXPECT_EQ(read(small, "10", -1, &log), -1);
  EXPECT_NE(log.find(small + " (entry 10) refused: it has a directory that names more entries (60000) than its"),
            std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  // One record more than the most, in an archive large enough to hold them
  // all; the first is refused as the last would be: nothing is walked.
  const std::string many = tmp / "many.zip";
  zipFile zf = zipOpen(many.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  const std::string stored((ZipUtils::kMaxZipEntries + 1) * ZipUtils::kLeastDirectoryRecordBytes, 'k');
  zip_fileinfo info{};
  ASSERT_EQ(zipOpenNewFileInZip(zf, "0", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0), ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zf, stored.data(), unsigned(stored.size())), ZIP_OK);
  zipCloseFileInZip(zf);
  zipClose(zf, nullptr);
  ASSERT_TRUE(kite_test::declareWideEntries(many, ZipUtils::kMaxZipEntries + 1));
  EXPECT_EQ(read(many, "0", -1, &log), -1);
  EXPECT_EQ(log, "LoadAllowance: " + many + " (entry 0) refused: it has a directory of 65536 entries, more than the "
                 "65535 a lookup walks\n");
}

// An end record counting 0xFFFF is walked until the records end, whatever
// it counts: the walk itself ends past the most records, or the most bytes
// of records, with one line naming the archive; a directory of the most
// records still gives its last name.
TEST_F(FileUtilsZipBudgetTest, ALookupWalksNoFurtherThanTheMostRecordsOrBytes) {
  const uint64_t most = ZipUtils::kMaxZipEntries;
  constexpr uint32_t kFullExtra = 16383;  // 65,532 bytes of empty blocks a record
  const uint64_t heavy = ZipUtils::kMaxZipDirectoryBytes / (kFullExtra * 4) + 1;
  const std::string pastRecords = "has a directory of more than 65535 records, more than a lookup walks";
  const struct {
    const char* name;
    kite_test::EmptyEntries layout;
    std::string why;
  } cases[] = {
      {"the most records", {most, false, 0}, ""},
      {"one more", {most + 1, false, 0}, pastRecords},
      {"one more, every record naming one local header", {most + 1, true, 0}, pastRecords},
      {"few records of the largest extra fields", {heavy, true, kFullExtra},
       "has a directory of more than 16776960 bytes of records, more than a lookup walks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = tmp / "walk.zip";
    ASSERT_TRUE(kite_test::writeEmptyEntries(archive, c.layout));
    const std::string last = "e" + std::to_string(c.layout.records - 1);
    std::string log;
    const ssize_t size = read(archive, last, -1, &log);
    if (c.why.empty()) {
      EXPECT_EQ(size, 0);
      EXPECT_EQ(log, "");
      continue;
    }
    EXPECT_EQ(size, -1);
    EXPECT_EQ(log, "LoadAllowance: " + archive + " (entry " + last + ") refused: it " + c.why + "\n");
  }
}

// A directory whose records cannot be read as many as it counts is damaged,
// not missing an entry: one line, like every other malformed archive.
TEST_F(FileUtilsZipBudgetTest, ADirectoryThatCannotBeWalkedIsRefusedWithOneLine) {
  const std::string selfPointing = writeZeros(tmp, {10});
  ASSERT_TRUE(kite_test::declareWideEntries(selfPointing, 1, true));
  std::string log;
  EXPECT_EQ(read(selfPointing, "10", -1, &log), -1);
  EXPECT_EQ(log, "LoadAllowance: " + selfPointing + " (entry 10) refused: it has a directory record that cannot be read\n");

  // Two records counted, one there: the walk fails at the second.
  const std::string shortOfItsCount = writeZeros(tmp, {10});
  declareEntries(shortOfItsCount, 2);
  EXPECT_EQ(read(shortOfItsCount, "11", -1, &log), -1);
  EXPECT_EQ(log, "LoadAllowance: " + shortOfItsCount + " (entry 11) refused: it has a directory record that cannot be "
                 "read\n");

  // One counted and one there: a name it lacks is missing, with no line.
  const std::string honest = writeZeros(tmp, {10});
  EXPECT_EQ(read(honest, "11", -1, &log), -1);
  EXPECT_EQ(log, "");
}

// Writes `value` in `bytes` little-endian bytes `fromEnd` bytes before the
// archive's end.
void patchFromEnd(const std::string& archive, long fromEnd, uint64_t value, int bytes) {
  FILE* file = fopen(archive.c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  std::string field;
  kite_test::putLittle(&field, value, bytes);
  ASSERT_EQ(fseek(file, -fromEnd, SEEK_END), 0);
  ASSERT_EQ(fwrite(field.data(), 1, field.size(), file), field.size());
  fclose(file);
}

uint64_t fileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

void writeFile(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  fclose(file);
}

void cutTo(const std::string& path, uint64_t length) { ASSERT_EQ(truncate(path.c_str(), off_t(length)), 0); }

// Puts a listening socket's name at `path`: it stats as there, a socket.
void bindSocketAt(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << strerror(errno);
  close(fd);
}

// An archive that is there but cannot be opened is damaged, not missing:
// one line naming it, each time it is opened. A missing one says nothing.
TEST_F(FileUtilsZipBudgetTest, AnArchiveThatCannotBeOpenedIsRefusedWithOneLine) {
  const std::string noEndRecord =
      "is no zip archive that can be opened: it has no end record, or one naming a directory the file does not "
      "hold";
  // The wide end record (56 bytes) with its locator (20) and the classic
  // end record (22) close the archive.
  constexpr long kWideTail = 56 + 20 + 22;
  const struct {
    const char* name;
    std::function<void(const std::string&)> spoil;
    std::string why;
  } cases[] = {
      {"garbage", [](const std::string& a) { writeFile(a, std::string(4096, 'x')); }, noEndRecord},
      {"empty", [](const std::string& a) { writeFile(a, ""); }, noEndRecord},
      {"cut in half", [](const std::string& a) { cutTo(a, fileSize(a) / 2); }, noEndRecord},
      {"no end record", [](const std::string& a) { cutTo(a, fileSize(a) - 22); }, noEndRecord},
      {"a directory past its end", [](const std::string& a) { patchFromEnd(a, 22 - 16, fileSize(a) + 1000, 4); },
       noEndRecord},
      {"a wide end record whose directory is itself",
       [](const std::string& a) {
         ASSERT_TRUE(kite_test::declareWideEntries(a, 1, true));
         patchFromEnd(a, kWideTail - 40, 56, 8);
       },
       noEndRecord},
      // Never opened, in the words of every read by path.
      {"a folder", [](const std::string& a) { ASSERT_EQ(remove(a.c_str()), 0); ASSERT_EQ(mkdir(a.c_str(), 0700), 0); },
       "is a folder, not a regular file, so it is not read"},
      {"a socket", [](const std::string& a) { ASSERT_EQ(remove(a.c_str()), 0); bindSocketAt(a); },
       "is a socket, not a regular file, so it is not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = writeZeros(tmp, {10});
    c.spoil(archive);
    for (int opening = 0; opening < 2; ++opening) {
      std::string log;
      EXPECT_EQ(read(archive, "10", -1, &log), -1);
      EXPECT_EQ(log, "LoadAllowance: " + archive + " (entry 10) refused: it " + c.why + "\n");
    }
    // Inside a load, it refuses the load.
    LoadAllowance::Scope load("level.json");
    std::string log;
    EXPECT_EQ(read(archive, "10", -1, &log), -1);
    EXPECT_TRUE(LoadAllowance::refused());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    remove(archive.c_str());
  }
  std::string log;
  EXPECT_EQ(read(tmp / "missing.zip", "10", -1, &log), -1);
  EXPECT_EQ(log, "");

  // The system's own reason, as its open gave it: an archive of mode 0,
  // opened by an ordinary user (root opens it whatever its mode).
  const std::string locked = writeZeros(tmp, {10});
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  const std::string printed = testing_support::printedAsOrdinaryUser([&] {
    std::string lockedLog;
    read(locked, "10", -1, &lockedLog);
    printf("%s", lockedLog.c_str());
  });
  EXPECT_EQ(printed,
            "LoadAllowance: " + locked + " (entry 10) refused: it cannot be opened (" + strerror(EACCES) + ")\n");
}

// A named pipe at the archive's path is refused at once, not left waiting
// for a writer that never comes.
TEST_F(FileUtilsZipBudgetTest, APipeAtTheArchivesPathIsRefusedWithoutWaitingForAWriter) {
  const std::string archive = tmp / "pipe.zip";
  ASSERT_EQ(mkfifo(archive.c_str(), 0600), 0);
  std::string log;
  ssize_t size = 0;
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  std::thread reader([&] {
    size = read(archive, "10", -1, &log);
    finished.set_value();
  });
  // Only a read that hangs meets this bound; a writer's open then lets it go.
  const bool hung = done.wait_for(std::chrono::seconds(60)) == std::future_status::timeout;
  if (hung) {
    const int writer = open(archive.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) close(writer);
  }
  reader.join();
  EXPECT_FALSE(hung) << "the read waited for a writer to the pipe";
  EXPECT_EQ(size, -1);
  // In the words every read by path gives.
  EXPECT_EQ(log, "LoadAllowance: " + archive + " (entry 10) refused: it is a named pipe, not a regular file, so it is "
                     "not read\n");
}

// Read calls the process has made, as the kernel counts them.
uint64_t readCalls() {
  FILE* io = fopen("/proc/self/io", "r");
  if (io == nullptr) return 0;
  char line[128];
  uint64_t calls = 0;
  while (fgets(line, sizeof(line), io) != nullptr) {
    if (sscanf(line, "syscr: %lu", &calls) == 1) break;
  }
  fclose(io);
  return calls;
}

// A walk reads each field of a record apart and seeks past every block of
// its extra field: the archive is read through a buffer of 64 KiB whose
// seeks only move the position, so that 64 records of 16,383 blocks each
// (4 MiB, each record read twice) take a few reads of the file a record.
TEST_F(FileUtilsZipBudgetTest, AWalkReadsTheDirectoryInPiecesWhateverItSeeksPast) {
  const std::string archive = tmp / "blocks.zip";
  kite_test::EmptyEntries layout;
  layout.records = 64;
  layout.extraBlocks = 16383;
  ASSERT_TRUE(kite_test::writeEmptyEntries(archive, layout));
  const uint64_t before = readCalls();
  if (before == 0) GTEST_SKIP() << "no count of read calls here";
  std::string log;
  EXPECT_EQ(read(archive, "e63", -1, &log), 0) << log;
  // Each record is read twice, 64 KiB a read, and the file's tail once.
  EXPECT_LT(readCalls() - before, 2 * 64 * 2 + 64u) << readCalls() - before;
}

}  // namespace file_utils_zip_budget_test
}  // namespace kite

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "base/PaddedDeflate.h"
#include "base/ZipUtils.h"
#include "renderer/ImageFixtures.h"

namespace kite {
namespace zip_utils_test {

using testing_support::TempDir;

using Bytes = std::vector<unsigned char>;

Bytes patterned(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>((i * 31) ^ (i >> 7));
  return b;
}

// windowBits 15 gives a zlib stream, 31 a gzip one.
Bytes deflateBytes(const Bytes& in, int windowBits) {
  z_stream s{};
  EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&s, in.size()) + 32);
  s.next_in = const_cast<unsigned char*>(in.data());
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Far above every output below: these tests are not about the limit.
constexpr ssize_t kRoomy = 16 << 20;

Bytes ktz(const Bytes& payload, uint32_t declared, uint16_t version = 2, char kind = '!',
          uint16_t type = 0) {
  Bytes out = {'K', 'T', 'Z', static_cast<unsigned char>(kind),
               static_cast<unsigned char>(type >> 8), static_cast<unsigned char>(type),
               static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version),
               0, 0, 0, 0,
               static_cast<unsigned char>(declared >> 24), static_cast<unsigned char>(declared >> 16),
               static_cast<unsigned char>(declared >> 8), static_cast<unsigned char>(declared)};
  Bytes body = deflateBytes(payload, 15);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(ZipUtils, InflateGrowsPastTheHintForZlibAndGzip) {
  const Bytes payload = patterned(700 * 1024);  // > 256 KB: the buffer doubles twice
  for (int windowBits : {15, 31}) {
    const Bytes packed = deflateBytes(payload, windowBits);
    unsigned char* out = nullptr;
    const ssize_t n = ZipUtils::inflateMemory(packed.data(), static_cast<ssize_t>(packed.size()), &out, kRoomy);
    ASSERT_EQ(n, static_cast<ssize_t>(payload.size())) << windowBits;
    EXPECT_EQ(memcmp(out, payload.data(), payload.size()), 0);
    free(out);
  }
  // A tiny hint works too.
  const Bytes packed = deflateBytes(payload, 15);
  unsigned char* out = nullptr;
  EXPECT_EQ(ZipUtils::inflateMemoryWithHint(packed.data(), static_cast<ssize_t>(packed.size()), &out, 1, kRoomy),
            static_cast<ssize_t>(payload.size()));
  free(out);
}

TEST(ZipUtils, InflateRejectsBrokenStreams) {
  const Bytes packed = deflateBytes(patterned(100000), 15);
  Bytes random = patterned(4096);
  struct Case {
    const char* name;
    Bytes input;
    int code;
  };
  const Case cases[] = {
      // Cut short: must stop instead of doubling the buffer forever.
      {"truncated", Bytes(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)), Z_BUF_ERROR},
      {"header only", Bytes(packed.begin(), packed.begin() + 2), Z_BUF_ERROR},
      {"random", random, Z_DATA_ERROR},
  };
  for (const Case& c : cases) {
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    ssize_t outLength = -1;
    EXPECT_EQ(ZipUtils::inflateMemoryWithHint(c.input.data(), static_cast<ssize_t>(c.input.size()), &out,
                                              &outLength, 1024, kRoomy),
              c.code)
        << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
    out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::inflateMemory(c.input.data(), static_cast<ssize_t>(c.input.size()), &out, kRoomy), 0)
        << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
}

TEST(ZipUtils, BufferKinds) {
  Bytes header = {'K', 'T', 'Z', '!', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(ZipUtils::isKTZBuffer(header.data(), 16));
  EXPECT_FALSE(ZipUtils::isKTZBuffer(header.data(), 15));
  header[3] = 'p';
  EXPECT_TRUE(ZipUtils::isKTZBuffer(header.data(), 16));
  header[3] = 'x';
  EXPECT_FALSE(ZipUtils::isKTZBuffer(header.data(), 16));
  const unsigned char gz[] = {0x1F, 0x8B};
  EXPECT_TRUE(ZipUtils::isGZipBuffer(gz, 2));
  EXPECT_FALSE(ZipUtils::isGZipBuffer(gz, 1));
}

TEST(ZipUtils, KTZContainer) {
  const Bytes payload = patterned(5000);
  const uint32_t n = static_cast<uint32_t>(payload.size());
  unsigned char* out = nullptr;
  Bytes good = ktz(payload, n);
  ASSERT_EQ(ZipUtils::inflateKTZBuffer(good.data(), static_cast<ssize_t>(good.size()), &out, kRoomy), 5000);
  EXPECT_EQ(memcmp(out, payload.data(), payload.size()), 0);
  free(out);

  Bytes truncatedBody = good;
  truncatedBody.resize(good.size() - 10);
  struct Case {
    const char* name;
    Bytes input;
  };
  // A refused header leaves the caller's buffer pointer as it was.
  unsigned char sentinel = 0;
  Bytes wrongSignature = good;
  wrongSignature[3] = 'x';
  const Case refusedHeaders[] = {
      {"wrong signature", wrongSignature},
      {"version 3", ktz(payload, n, 3)},
      {"compression type 1", ktz(payload, n, 2, '!', 1)},
      {"enciphered, no key", ktz(payload, n, 0, 'p')},
  };
  for (const Case& c : refusedHeaders) {
    out = &sentinel;
    EXPECT_EQ(ZipUtils::inflateKTZBuffer(c.input.data(), static_cast<ssize_t>(c.input.size()), &out, kRoomy), -1)
        << c.name;
    EXPECT_EQ(out, &sentinel) << c.name;
  }

  const Case rejected[] = {
      {"body shorter than declared", ktz(payload, n + 1)},
      {"body longer than declared", ktz(payload, n - 1)},
      {"truncated body", truncatedBody},
      {"declared size implausible", ktz(payload, 0xFFFFFFF0u)},
      {"header only", Bytes(good.begin(), good.begin() + 16)},
      {"short header", Bytes(good.begin(), good.begin() + 10)},
  };
  for (const Case& c : rejected) {
    out = nullptr;
    EXPECT_EQ(ZipUtils::inflateKTZBuffer(c.input.data(), static_cast<ssize_t>(c.input.size()), &out, kRoomy), -1)
        << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
}

// Output of exactly the limit unpacks; one byte more is refused as over the
// limit, whatever the first guess of the size.
TEST(ZipUtils, InflateStopsPastItsLimit) {
  const Bytes payload = patterned(300 * 1024);  // more than the default hint
  const ssize_t n = static_cast<ssize_t>(payload.size());
  for (int windowBits : {15, 31}) {
    const Bytes packed = deflateBytes(payload, windowBits);
    const ssize_t packedLength = static_cast<ssize_t>(packed.size());
    for (ssize_t hint : {ssize_t{1}, ZipUtils::kDefaultInflateHint, n - 1, n, n + 1, 4 * n}) {
      SCOPED_TRACE(testing::Message() << "window bits " << windowBits << ", hint " << hint);
      unsigned char* out = nullptr;
      ssize_t length = 0;
      ASSERT_EQ(ZipUtils::inflateMemoryWithHint(packed.data(), packedLength, &out, &length, hint, n), Z_OK);
      EXPECT_EQ(length, n);
      EXPECT_EQ(memcmp(out, payload.data(), payload.size()), 0);
      free(out);
      EXPECT_EQ(ZipUtils::inflateMemoryWithHint(packed.data(), packedLength, &out, &length, hint, n - 1),
                ZipUtils::kOverLimit);
      EXPECT_EQ(out, nullptr);
      EXPECT_EQ(length, 0);
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::inflateMemory(packed.data(), packedLength, &out, n - 1), 0);
    EXPECT_EQ(out, nullptr);
  }
  // An empty stream fits a limit of nothing.
  const Bytes empty = deflateBytes(Bytes(), 15);
  unsigned char* out = nullptr;
  ssize_t length = -1;
  EXPECT_EQ(ZipUtils::inflateMemoryWithHint(empty.data(), static_cast<ssize_t>(empty.size()), &out, &length, 0, 0),
            Z_OK);
  EXPECT_EQ(length, 0);
  free(out);

  // A KTZ container declaring more than the limit is refused before it is
  // unpacked; one declaring the limit unpacks.
  const Bytes container = ktz(payload, static_cast<uint32_t>(n));
  const ssize_t containerLength = static_cast<ssize_t>(container.size());
  out = nullptr;
  ASSERT_EQ(ZipUtils::inflateKTZBuffer(container.data(), containerLength, &out, n), n);
  free(out);
  out = nullptr;
  EXPECT_EQ(ZipUtils::inflateKTZBuffer(container.data(), containerLength, &out, n - 1), ZipUtils::kOverLimit);
  EXPECT_EQ(out, nullptr);
}

// A zlib stream of `n` zero bytes, deflated a megabyte at a time.
Bytes deflatedZeros(size_t n) {
  z_stream s{};
  EXPECT_EQ(deflateInit(&s, 9), Z_OK);
  const Bytes zeros(1 << 20);
  Bytes out;
  unsigned char chunk[1 << 16];
  size_t left = n;
  int flush = Z_NO_FLUSH;
  do {
    if (s.avail_in == 0 && flush == Z_NO_FLUSH) {
      const size_t take = std::min(left, zeros.size());
      s.next_in = const_cast<unsigned char*>(zeros.data());
      s.avail_in = static_cast<uInt>(take);
      left -= take;
      if (left == 0) flush = Z_FINISH;
    }
    s.next_out = chunk;
    s.avail_out = sizeof(chunk);
    deflate(&s, flush);
    out.insert(out.end(), chunk, chunk + (sizeof(chunk) - s.avail_out));
  } while (!(flush == Z_FINISH && s.avail_out != 0));
  deflateEnd(&s);
  return out;
}

// Callers written for the forms without a budget: mutable input pointers,
// the default first guess, and 64 MiB (67,108,864 bytes) of output at most.
TEST(ZipUtils, PlainFormsUnpackUpToTheirDefaultBudget) {
  constexpr ssize_t kDefaultBudget = 67108864;
  for (ssize_t n : {kDefaultBudget, kDefaultBudget + 1}) {
    SCOPED_TRACE(n);
    const bool fits = n == kDefaultBudget;
    Bytes packed = deflatedZeros(static_cast<size_t>(n));
    unsigned char* in = packed.data();
    const ssize_t inLength = static_cast<ssize_t>(packed.size());
    unsigned char* out = nullptr;
    ssize_t length = -1;
    EXPECT_EQ(ZipUtils::inflateMemoryWithHint(in, inLength, &out, &length, kDefaultBudget), fits ? Z_OK : Z_MEM_ERROR);
    EXPECT_EQ(length, fits ? n : 0);
    EXPECT_EQ(out != nullptr, fits);
    free(out);
    // Each unpack of 64 MiB costs about a second under the sanitizers: the
    // length forms take one each, the first guess growing to the budget.
    out = reinterpret_cast<unsigned char*>(1);
    if (fits) {
      EXPECT_EQ(ZipUtils::inflateMemory(in, inLength, &out), n);
    } else {
      EXPECT_EQ(ZipUtils::inflateMemoryWithHint(in, inLength, &out, 1 << 20), 0);
    }
    EXPECT_EQ(out != nullptr, fits);
    free(out);
  }

  const Bytes payload = patterned(5000);
  Bytes good = ktz(payload, 5000);
  unsigned char* out = nullptr;
  ASSERT_EQ(ZipUtils::inflateKTZBuffer(good.data(), static_cast<ssize_t>(good.size()), &out), 5000);
  EXPECT_EQ(memcmp(out, payload.data(), payload.size()), 0);
  free(out);
  // Every failure is -1, a declared length past the default budget included
  // (the body is long enough for deflate to reach it).
  Bytes tooLong = ktz(payload, static_cast<uint32_t>(kDefaultBudget + 1));
  tooLong.resize(16 + 200 * 1024, 0);
  out = nullptr;
  EXPECT_EQ(ZipUtils::inflateKTZBuffer(tooLong.data(), static_cast<ssize_t>(tooLong.size()), &out), -1);
  EXPECT_EQ(out, nullptr);
  Bytes version3 = ktz(payload, 5000, 3);
  EXPECT_EQ(ZipUtils::inflateKTZBuffer(version3.data(), static_cast<ssize_t>(version3.size()), &out), -1);
}

// The compressed bytes a stream takes are held to 2 x what it has given +
// 4 KiB as it goes: empty blocks before, between or after the output are
// refused as soon as they pass that, whatever their total, in every form;
// the most an honest stream takes (stored blocks, noise) is far within.
TEST(ZipUtils, StreamsAreHeldToTwiceWhatTheyGive) {
  using padded_deflate::paddedDeflate;
  const Bytes payload = patterned(20000);
  const Bytes noise = image_fixtures::noiseBytes(256 << 10);
  struct Case {
    const char* name;
    Bytes payload;
    size_t at;
    size_t pad;
    int level;
    int code;
  };
  const std::vector<Case> cases = {
      {"plain", payload, 0, 0, 9, Z_OK},
      {"noise", noise, 0, 0, 9, Z_OK},
      {"noise in stored blocks", noise, 0, 0, 0, Z_OK},
      {"padding first, within", payload, 0, 3500, 9, Z_OK},
      {"padding first", payload, 0, 1 << 20, 9, ZipUtils::kPadded},
      {"padding mid-way", payload, 10000, 1 << 20, 9, ZipUtils::kPadded},
      {"padding after the output", payload, payload.size(), 1 << 20, 9, ZipUtils::kPadded},
      {"padding after stored noise", noise, noise.size(), 1 << 20, 0, ZipUtils::kPadded},
  };
  const std::pair<int, ZipUtils::StreamForm> forms[] = {{15, ZipUtils::StreamForm::ZLIB},
                                                        {31, ZipUtils::StreamForm::ZLIB_OR_GZIP},
                                                        {15, ZipUtils::StreamForm::ZLIB_OR_GZIP},
                                                        {-15, ZipUtils::StreamForm::RAW_DEFLATE}};
  for (const Case& c : cases) {
    for (const auto& form : forms) {
      SCOPED_TRACE(testing::Message() << c.name << ", window bits " << form.first);
      const Bytes stream = paddedDeflate(c.payload, c.at, c.pad, form.first, c.level);
      ZipUtils::InflateOptions options;
      options.form = form.second;
      const ZipUtils::Inflated result = ZipUtils::inflateStream(stream.data(), stream.size(), options);
      EXPECT_EQ(result.code, c.code);
      // Refused at the first byte past the rule: the work is what the
      // output allows, not what the stream holds.
      EXPECT_LE(result.consumed, ZipUtils::mostCompressedBytes(result.produced) + 1);
      if (c.code == Z_OK) {
        ASSERT_EQ(result.length, c.payload.size());
        EXPECT_EQ(memcmp(result.data, c.payload.data(), c.payload.size()), 0);
      } else {
        EXPECT_EQ(result.data, nullptr);
        EXPECT_EQ(result.consumed, ZipUtils::mostCompressedBytes(result.produced) + 1);
        EXPECT_EQ(result.produced, c.at);
      }
      free(result.data);
    }
  }

  // The int forms answer kPadded too; the KTZ form as well.
  const Bytes padded = paddedDeflate(payload, payload.size(), 1 << 20, 15);
  unsigned char* out = nullptr;
  ssize_t length = 0;
  EXPECT_EQ(ZipUtils::inflateMemoryWithHint(padded.data(), ssize_t(padded.size()), &out, &length, 1024, kRoomy),
            ZipUtils::kPadded);
  EXPECT_EQ(out, nullptr);
  Bytes container = ktz(payload, uint32_t(payload.size()));
  container.resize(16);
  container.insert(container.end(), padded.begin(), padded.end());
  EXPECT_EQ(ZipUtils::inflateKTZBuffer(container.data(), ssize_t(container.size()), &out, kRoomy), ZipUtils::kPadded);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ZipUtils::inflateKTZBuffer(container.data(), ssize_t(container.size()), &out), -1);

  // The one line a caller logs names the rule's figures.
  ZipUtils::Inflated refused;
  refused.code = ZipUtils::kPadded;
  refused.produced = 2048;
  EXPECT_EQ(ZipUtils::refusalReason(refused, 0, "gzip body"),
            "has a gzip body past the budget of 8192 bytes its output allows (2 x the 2048 bytes it gave + 4096)");
}

// Into the caller's buffer: its capacity is the most output.
TEST(ZipUtils, InflateIntoABufferHoldsToItsCapacity) {
  const Bytes payload = patterned(100000);
  const Bytes packed = deflateBytes(payload, 15);
  Bytes into(payload.size());
  for (size_t capacity : {payload.size(), payload.size() - 1}) {
    SCOPED_TRACE(capacity);
    const ZipUtils::Inflated result =
        ZipUtils::inflateStreamInto(packed.data(), packed.size(), {}, into.data(), capacity);
    EXPECT_EQ(result.code, capacity == payload.size() ? Z_OK : ZipUtils::kOverLimit);
    EXPECT_EQ(result.data, nullptr);
    if (result.code == Z_OK) {
      EXPECT_EQ(into, payload);
    }
  }
}

// Between pieces the caller is asked whether to go on: an inflate of 1 MiB
// asks at least once for every piece it gives or takes, and ends at the
// first "no", having given no more than a piece past it.
TEST(ZipUtils, InflateAsksBetweenPiecesAndStopsWhenTold) {
  const Bytes noise = image_fixtures::noiseBytes(1 << 20);
  const Bytes packed = padded_deflate::paddedDeflate(noise, 0, 0, 31, 0);
  int calls = 0;
  ZipUtils::InflateOptions options;
  options.betweenPieces = [&calls] {
    ++calls;
    return true;
  };
  ZipUtils::Inflated result = ZipUtils::inflateStream(packed.data(), packed.size(), options);
  ASSERT_EQ(result.code, Z_OK);
  free(result.data);
  EXPECT_GE(size_t(calls) + 1, packed.size() / ZipUtils::kPieceInBytes);

  for (int stopAt : {1, 3}) {
    SCOPED_TRACE(stopAt);
    calls = 0;
    options.betweenPieces = [&calls, stopAt] { return ++calls < stopAt; };
    result = ZipUtils::inflateStream(packed.data(), packed.size(), options);
    EXPECT_EQ(result.code, ZipUtils::kStopped);
    EXPECT_EQ(result.data, nullptr);
    EXPECT_EQ(calls, stopAt);
    EXPECT_LE(result.consumed, size_t(stopAt) * ZipUtils::kPieceInBytes);
    EXPECT_LE(result.produced, size_t(stopAt) * ZipUtils::kPieceOutBytes);
  }

  // Padding is asked about piece by piece too, up to its refusal.
  const Bytes padded = padded_deflate::paddedDeflate(patterned(1 << 20), 1 << 20, 8 << 20, 15);
  calls = 0;
  options.betweenPieces = [&calls] {
    ++calls;
    return true;
  };
  result = ZipUtils::inflateStream(padded.data(), padded.size(), options);
  EXPECT_EQ(result.code, ZipUtils::kPadded);
  EXPECT_GE(size_t(calls) + 1, result.consumed / ZipUtils::kPieceInBytes);
}

class ZipEntryTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kite-zip-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    archive_ = dir_ + "/a.zip";
    zipFile zf = zipOpen(archive_.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    addEntry(zf, "img/a.txt", content_, Z_DEFLATED);
    addEntry(zf, "stored.bin", "plain", 0);
    addEntry(zf, "empty", "", Z_DEFLATED);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
  }
  void TearDown() override {
    unlink(archive_.c_str());
    rmdir(dir_.c_str());
  }
  static void addEntry(zipFile zf, const char* name, const std::string& text, int method) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, method, 6), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, text.data(), static_cast<unsigned>(text.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  std::string read(const std::string& archive, const std::string& entry, ssize_t* size) {
    unsigned char* p = ZipUtils::readZipEntry(archive, entry, size);
    std::string s = p ? std::string(reinterpret_cast<char*>(p), static_cast<size_t>(*size)) : "<null>";
    free(p);
    return s;
  }

  std::string dir_, archive_;
  std::string content_ = std::string(3000, 'k') + "tail";
};

TEST_F(ZipEntryTest, ReadsEntriesCaseSensitively) {
  ssize_t size = -1;
  EXPECT_EQ(read(archive_, "img/a.txt", &size), content_);
  EXPECT_EQ(size, static_cast<ssize_t>(content_.size()));
  EXPECT_EQ(read(archive_, "stored.bin", &size), "plain");
  EXPECT_EQ(read(archive_, "IMG/A.TXT", &size), "<null>");
  EXPECT_EQ(size, 0);
  EXPECT_EQ(read(archive_, "missing", &size), "<null>");
  EXPECT_EQ(read("", "img/a.txt", &size), "<null>");
  EXPECT_EQ(read(dir_ + "/nope.zip", "img/a.txt", &size), "<null>");
}

// Shrink the declared size of the stored entry's payload on disk: the
// entry then yields fewer bytes than its header promises, or a bad checksum.
TEST_F(ZipEntryTest, CorruptEntryFails) {
  FILE* f = fopen(archive_.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::string bytes(4096, '\0');
  bytes.resize(fread(&bytes[0], 1, bytes.size(), f));
  const size_t at = bytes.find("plain");
  ASSERT_NE(at, std::string::npos);
  fseek(f, static_cast<long>(at), SEEK_SET);
  fputs("PLAIN", f);  // same length, wrong checksum
  fclose(f);
  ssize_t size = -1;
  EXPECT_EQ(read(archive_, "stored.bin", &size), "<null>");
  EXPECT_EQ(size, 0);
  EXPECT_EQ(read(archive_, "img/a.txt", &size), content_);
}

// An entry whose headers promise more bytes than it holds: the read comes up
// short and must fail rather than hand out a partly filled buffer.
TEST_F(ZipEntryTest, ShortReadFails) {
  std::string bytes = TempDir::read(archive_);
  for (size_t at = bytes.find("stored.bin"); at != std::string::npos; at = bytes.find("stored.bin", at + 1)) {
    const bool central = bytes.compare(at - 46, 4, "PK\x01\x02") == 0;
    const size_t sizeField = central ? at - 46 + 24 : at - 30 + 22;
    ASSERT_EQ(bytes[sizeField], 5);
    bytes[sizeField] = 6;
  }
  FILE* f = fopen(archive_.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  ssize_t size = -1;
  EXPECT_EQ(read(archive_, "stored.bin", &size), "<null>");
  EXPECT_EQ(size, 0);
}

// Entries are read as stored and inflated by the one inflate: one padded
// with empty blocks is refused, by its header's sizes when they give it
// away, else as the inflate reaches the rule; within it reads. Its size and
// checksum are checked here, as minizip checks neither on such a read.
TEST_F(ZipEntryTest, PaddedEntriesAreRefused) {
  using padded_deflate::paddedDeflate;
  const Bytes content = patterned(2000);
  const uLong crc = crc32(0, content.data(), uInt(content.size()));
  struct Case {
    const char* name;
    Bytes raw;
    size_t declared;
    uLong crc;
    std::string why;
  };
  const Bytes padded = paddedDeflate(content, content.size(), 1 << 20, -15);
  const std::vector<Case> cases = {
      {"within", paddedDeflate(content, content.size(), 3000, -15), content.size(), crc, ""},
      {"padded", padded, content.size(), crc,
       "has a compressed stream past the budget of 8096 bytes its output allows (2 x the 2000 bytes it gave + 4096)"},
      {"padded, declaring more", padded, 1 << 20, crc,
       "has a compressed stream past the budget of 8096 bytes its output allows (2 x the 2000 bytes it gave + 4096)"},
      {"padded first, declaring more", paddedDeflate(content, 0, 1 << 20, -15), 1 << 20, crc,
       "has a compressed stream past the budget of 4096 bytes its output allows (2 x the 0 bytes it gave + 4096)"},
      {"wrong checksum", paddedDeflate(content, 0, 0, -15), content.size(), crc + 1,
       "has an entry whose checksum does not match"},
      {"shorter than declared", paddedDeflate(content, 0, 0, -15), content.size() + 1, crc,
       "has an entry that unpacks to fewer bytes than its header says"},
  };
  const std::string archive = dir_ + "/padded.zip";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zipFile zf = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip2(zf, "entry", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, c.raw.data(), unsigned(c.raw.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZipRaw(zf, c.declared, c.crc), ZIP_OK);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
    ssize_t size = -1;
    std::string why = "unset";
    unsigned char* entry = ZipUtils::readZipEntry(archive, "entry", &size, &why);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(entry != nullptr, c.why.empty());
    if (entry != nullptr) {
      ASSERT_EQ(size, ssize_t(content.size()));
      EXPECT_EQ(memcmp(entry, content.data(), content.size()), 0);
    }
    free(entry);
    unlink(archive.c_str());
  }
  // A missing entry says nothing.
  ssize_t size = -1;
  std::string why = "unset";
  EXPECT_EQ(ZipUtils::readZipEntry(archive_, "missing", &size, &why), nullptr);
  EXPECT_EQ(why, "");
}

}  // namespace zip_utils_test
}  // namespace kite

// Hostile ZIP archives through FileUtils::getFileDataFromZip: an entry of
// 2 GiB of zeros in about 2 MB, a directory of 1,000,000 records (the last
// name looked up), one of 1,000,001 records whose end record counts
// 65,535 (0xFFFF: walked until the records end; about 90 MB), the same
// with every record naming one local header (about 53 MB), and 1,000
// records with extra fields of 16,383 empty blocks (about 66 MB), each
// refused with one line; beside them, the last name of a directory of
// 65,535 records, the most a lookup walks. Reported: the CPU seconds of
// the call and whether it gave the entry.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../tests/platform/ZipFixtures.h"
#include "platform/linux/FileUtilsLinux.h"

namespace zip_lookup_bench {

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// `entries` empty files; past 65,535 the archive ends with the wide end
// records that count them all, as archivers write them.
bool writeEntries(const std::string& archive, uint64_t entries) {
  zipFile zf = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
  if (zf == nullptr) return false;
  for (uint64_t i = 0; i < entries; ++i) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zf, ("e" + std::to_string(i)).c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0) !=
        ZIP_OK)
      return false;
    zipCloseFileInZip(zf);
  }
  zipClose(zf, nullptr);
  if (entries <= 0xFFFF) return true;
  return kite_test::declareWideEntries(archive, entries);
}

// One entry of `length` zeros, deflated.
bool writeZeros(const std::string& archive, uint64_t length) {
  const std::vector<unsigned char> zeros(1 << 20, 0);
  zipFile zf = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
  if (zf == nullptr) return false;
  zip_fileinfo info{};
  if (zipOpenNewFileInZip(zf, "zeros", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9) != ZIP_OK) return false;
  for (uint64_t left = length; left > 0;) {
    const unsigned step = unsigned(std::min<uint64_t>(left, zeros.size()));
    if (zipWriteInFileInZip(zf, zeros.data(), step) != ZIP_OK) return false;
    left -= step;
  }
  zipCloseFileInZip(zf);
  return zipClose(zf, nullptr) == ZIP_OK;
}

enum Case {
  ZEROS = 0,
  MILLION_RECORDS = 1,
  MOST_RECORDS = 2,
  COUNTED_0XFFFF = 3,
  ONE_LOCAL_HEADER = 4,
  EXTRA_BLOCKS = 5,
};

void BM_HostileZipLookups(benchmark::State& state) {
  const auto benchCase = static_cast<Case>(state.range(0));
  char pattern[] = "/tmp/kite-bench-zip-XXXXXX";
  const char* made = mkdtemp(pattern);
  const std::string root = made != nullptr ? std::string(made) + "/" : std::string();
  const std::string archive = root + "a.zip";
  std::string entry = "zeros";
  bool written = false;
  if (benchCase == ZEROS) {
    written = writeZeros(archive, (uint64_t{1} << 31) - 1);
  } else if (benchCase >= COUNTED_0XFFFF) {
    kite_test::EmptyEntries layout;
    layout.records = benchCase == EXTRA_BLOCKS ? 1000 : 1000001;
    layout.oneLocalHeader = benchCase != COUNTED_0XFFFF;
    layout.extraBlocks = benchCase == EXTRA_BLOCKS ? 16383 : 0;
    written = kite_test::writeEmptyEntries(archive, layout);
    entry = "e" + std::to_string(layout.records - 1);
  } else {
    const uint64_t entries = benchCase == MILLION_RECORDS ? 1000000 : 65535;
    written = writeEntries(archive, entries);
    entry = "e" + std::to_string(entries - 1);
  }
  if (root.empty() || !written) {
    state.SkipWithError("cannot write the archive");
    return;
  }
  kite::FileUtilsLinux files(root);
  files.init();
  double cpu = 0;
  ssize_t size = 0;
  bool gave = false;
  for (auto _ : state) {
    const double start = processSeconds();
    unsigned char* bytes = files.getFileDataFromZip(archive, entry, &size);
    cpu = processSeconds() - start;
    gave = bytes != nullptr;
    free(bytes);
  }
  state.counters["cpu s"] = cpu;
  state.counters["gave"] = gave ? 1 : 0;
  remove(archive.c_str());
  remove(root.c_str());
}

BENCHMARK(BM_HostileZipLookups)
    ->Arg(ZEROS)
    ->Arg(MILLION_RECORDS)
    ->Arg(MOST_RECORDS)
    ->Arg(COUNTED_0XFFFF)
    ->Arg(ONE_LOCAL_HEADER)
    ->Arg(EXTRA_BLOCKS)
    ->ArgName("case")
    ->Iterations(1);

}  // namespace zip_lookup_bench

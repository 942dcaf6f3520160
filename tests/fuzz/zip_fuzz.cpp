// One entry of a zip archive. The archive is handed over as an in-memory
// file; the entry looked for is "entry.txt".
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("kite-zip-fuzz", MFD_CLOEXEC);
  if (fd < 0) abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  ssize_t length = -1;
  unsigned char* entry = kite::ZipUtils::readZipEntry(path, "entry.txt", &length);
  if (entry == nullptr && length != 0) abort();
  free(entry);
  close(fd);
  return 0;
}

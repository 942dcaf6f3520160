// XML property lists: level files, sprite sheets, saved settings.
// Whatever reads must also write and read back to the same document.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/PlistIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::Value root;
  if (!kite::PlistIO::read(reinterpret_cast<const char*>(data), size, root)) {
    if (root.getType() != kite::Value::Type::NONE) abort();  // never a partial result
    return 0;
  }
  // Text read from XML never holds what XML cannot carry, so it writes.
  std::string written;
  if (!kite::PlistIO::write(root, written)) abort();
  kite::Value back;
  if (!kite::PlistIO::read(written.data(), written.size(), back)) abort();
  std::string again;
  if (!kite::PlistIO::write(back, again) || again != written) abort();
  return 0;
}

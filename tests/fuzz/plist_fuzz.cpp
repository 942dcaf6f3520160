// XML property lists: level files, sprite sheets, saved settings.
// Whatever reads must also write and read back to the same document.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/linux/PlistIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::Value root;
  if (!kite::PlistIO::read(reinterpret_cast<const char*>(data), size, root)) {
    if (root.getType() != kite::Value::Type::NONE) abort();  // never a partial result
    return 0;
  }
  const std::string written = kite::PlistIO::write(root);
  kite::Value back;
  if (!kite::PlistIO::read(written.data(), written.size(), back)) abort();
  if (kite::PlistIO::write(back) != written) abort();
  return 0;
}

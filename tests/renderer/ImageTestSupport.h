#pragma once
// Shared by the image tests: an image released at the end of a test,
// decoding a byte vector into it, and a device that reported no GL feature.
#include <cstdio>
#include <string>

#include "base/Configuration.h"
#include "renderer/Image.h"
#include "renderer/ImageFixtures.h"

namespace image_test_support {

struct ImageHolder {
  kite::Image* image = new kite::Image();
  ImageHolder() = default;
  ImageHolder(const ImageHolder&) = delete;
  ImageHolder& operator=(const ImageHolder&) = delete;
  ~ImageHolder() { image->release(); }
  kite::Image* operator->() const { return image; }
};

inline bool decode(ImageHolder& holder, const image_fixtures::Bytes& file) {
  return holder->initWithImageData(file.data(), ssize_t(file.size()));
}

// While it lives the configuration has read no driver, so decoding sees a
// device without NPOT, BGRA or compressed formats whatever earlier tests
// gathered; a configuration that had the driver's facts gets them back.
class NoGPUInfo {
 public:
  NoGPUInfo() : _hadGPUInfo(gathered()) { kite::Configuration::destroyInstance(); }
  ~NoGPUInfo() {
    kite::Configuration::destroyInstance();
    if (_hadGPUInfo) kite::Configuration::getInstance()->gatherGPUInfo();
  }
  NoGPUInfo(const NoGPUInfo&) = delete;
  NoGPUInfo& operator=(const NoGPUInfo&) = delete;

 private:
  static bool gathered() { return !kite::Configuration::getInstance()->getValue("gl.vendor").isNull(); }

  const bool _hadGPUInfo;
};

// A file of the image fuzz target's seed corpus; empty when it is missing.
inline image_fixtures::Bytes corpusSeed(const char* name) {
  const std::string path = std::string(KITE_TEST_DATA_DIR "/../fuzz/corpus/image/") + name;
  image_fixtures::Bytes bytes;
  if (FILE* file = fopen(path.c_str(), "rb")) {
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(file);
  }
  return bytes;
}

inline image_fixtures::Bytes dataOf(const kite::Image* image) {
  return image_fixtures::Bytes(image->getData(), image->getData() + image->getDataLen());
}

}  // namespace image_test_support

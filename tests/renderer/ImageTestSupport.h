#pragma once
// Shared by the image tests: an image released at the end of a test, and
// decoding a byte vector into it.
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

inline image_fixtures::Bytes dataOf(const kite::Image* image) {
  return image_fixtures::Bytes(image->getData(), image->getData() + image->getDataLen());
}

}  // namespace image_test_support

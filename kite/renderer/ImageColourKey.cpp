// Image::keyOutColour: a colour made transparent after the decode, in a
// file of its own as each decoder is.
#include <cstddef>
#include <cstdint>

#include "renderer/Image.h"

namespace kite {

bool Image::keyOutColour(uint8_t red, uint8_t green, uint8_t blue) {
  using PixelFormat = Texture2D::PixelFormat;
  if (_data == nullptr || _numberOfMipmaps > 1 || isCompressed()) return false;
  const PixelFormat format = _renderFormat;
  if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888 && format != PixelFormat::I8 &&
      format != PixelFormat::AI88) {
    return false;
  }
  if (format != PixelFormat::RGBA8888) {
    unsigned char* converted = nullptr;
    ssize_t convertedLength = 0;
    if (Texture2D::convertDataToFormat(_data, _dataLen, format, PixelFormat::RGBA8888, &converted,
                                       &convertedLength) != PixelFormat::RGBA8888) {
      return false;
    }
    // Grey with alpha is not premultiplied, nor is what has no alpha.
    setPixels(converted, convertedLength);
    _renderFormat = PixelFormat::RGBA8888;
    _hasPremultipliedAlpha = false;
  }
  const size_t count = size_t(_width) * size_t(_height);
  if (_dataLen < 0 || size_t(_dataLen) / 4 < count) return false;
  unsigned char* pixel = _data;
  for (size_t i = 0; i < count; ++i, pixel += 4) {
    // A premultiplied pixel held the key colour in the file when it equals
    // the key premultiplied as the decoder premultiplies.
    const unsigned factor = _hasPremultipliedAlpha ? pixel[3] + 1u : 256u;
    if (pixel[0] == ((red * factor) >> 8) && pixel[1] == ((green * factor) >> 8) &&
        pixel[2] == ((blue * factor) >> 8)) {
      pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
    }
  }
  return true;
}

}  // namespace kite

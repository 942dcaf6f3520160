#pragma once
// A GL texture with its pixel format and size.
#include <GLES2/gl2.h>

#include <map>

#include "base/Ref.h"

namespace kite {

class Texture2D : public Ref {
 public:
  enum class PixelFormat {
    AUTO = 0,
    BGRA8888 = 1,
    RGBA8888 = 2,
    RGB888 = 3,
    RGB565 = 4,
    A8 = 5,
    I8 = 6,
    AI88 = 7,
    RGBA4444 = 8,
    RGB5A1 = 9,
    PVRTC4 = 10,
    PVRTC4A = 11,
    PVRTC2 = 12,
    PVRTC2A = 13,
    ETC = 14,
    S3TC_DXT1 = 15,
    S3TC_DXT3 = 16,
    S3TC_DXT5 = 17,
    ATC_RGB = 18,
    ATC_EXPLICIT_ALPHA = 19,
    ATC_INTERPOLATED_ALPHA = 20,
    DEFAULT = AUTO,
    NONE = -1,
  };

  // How a pixel format reaches GL, and what it holds.
  struct PixelFormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    int bpp;
    bool compressed;
    bool alpha;
  };
  // Formats GL can take here; ETC, S3TC and ATC have no entry.
  using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;
  static const PixelFormatInfoMap& getPixelFormatInfoMap();

  // Format used for images whose own format carries alpha.
  static void setDefaultAlphaPixelFormat(PixelFormat format);
  static PixelFormat getDefaultAlphaPixelFormat();

  // The GL texture name; 0 until an image is uploaded.
  GLuint getName() const { return _name; }

 protected:
  GLuint _name = 0;
};

}  // namespace kite

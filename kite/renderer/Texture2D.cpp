#include "renderer/Texture2D.h"

namespace kite {
namespace texture2d_detail {
Texture2D::PixelFormat defaultAlphaPixelFormat = Texture2D::PixelFormat::RGBA8888;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
  texture2d_detail::defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
  return texture2d_detail::defaultAlphaPixelFormat;
}

}  // namespace kite

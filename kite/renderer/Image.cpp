#include "renderer/Image.h"

namespace kite {
namespace image_detail {
bool pvrHaveAlphaPremultiplied = false;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
  image_detail::pvrHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool Image::getPVRImagesHavePremultipliedAlpha() { return image_detail::pvrHaveAlphaPremultiplied; }

}  // namespace kite

#pragma once
// A decoded image file.
#include "base/Ref.h"

namespace kite {

class Image : public Ref {
 public:
  // Whether PVR version 2 files carry premultiplied alpha.
  static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
  static bool getPVRImagesHavePremultipliedAlpha();
};

}  // namespace kite

#pragma once
// A sphere as a centre and a radius.
#include "math/Vec3.h"

namespace kite {

class PSSphere {
 public:
  float radius = 1.0f;
  Vec3 centre;
};

}  // namespace kite

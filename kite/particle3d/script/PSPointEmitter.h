#pragma once
// Emits every particle from the emitter's own position.
#include "particle3d/script/PSEmitter.h"

namespace kite {

class PSPointEmitter : public PSEmitter {
 public:
  static constexpr const char* TYPE = "Point";

  // Autoreleased.
  static PSPointEmitter* create();

  PSEmitter* clone() override;
};

}  // namespace kite

#pragma once
// A linked shader program. Compiling and binding come with the renderer.
#include "base/Ref.h"

namespace kite {

class GLProgram : public Ref {
 public:
  GLProgram() = default;
  ~GLProgram() override = default;
};

}  // namespace kite

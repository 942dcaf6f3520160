#pragma once
// TrueType fonts rasterised through FreeType.
#include "base/Ref.h"

namespace kite {

class FontFreeType : public Ref {
 public:
  // Destroys the shared FreeType library, when it was created.
  static void shutdownFreeType();
  static bool isFreeTypeInitialized();
};

}  // namespace kite

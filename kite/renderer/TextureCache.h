#pragma once
// The director's store of file-backed textures.
#include "base/Ref.h"

namespace kite {

class TextureCache : public Ref {
 public:
  TextureCache() = default;
  ~TextureCache() override = default;

  // Stops the loader thread; none is ever started yet.
  void waitForQuit() { _needQuit = true; }
  bool isQuitRequested() const { return _needQuit; }

 private:
  bool _needQuit = false;
};

}  // namespace kite

#pragma once
// The director's store of file-backed textures.
#include <string>

#include "base/Ref.h"

namespace kite {

class Texture2D;

class TextureCache : public Ref {
 public:
  TextureCache() = default;
  ~TextureCache() override = default;

  // Stops the loader thread; none is ever started yet.
  void waitForQuit() { _needQuit = true; }
  bool isQuitRequested() const { return _needQuit; }

  // Nothing is cached yet: flushing has nothing to release and the report
  // lists no texture.
  void removeAllTextures() {}
  std::string getCachedTextureInfo() const {
    return "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n";
  }

  // The cached texture of the image at path, loaded on first use; none when
  // it cannot be loaded (no image is loaded yet).
  Texture2D* addImage(const std::string& path) {
    (void)path;
    return nullptr;
  }

 private:
  bool _needQuit = false;
};

}  // namespace kite

#pragma once
// Quads of one texture kept in GL buffers and drawn with one call. So far
// only what batch commands need: the texture and drawing the quads in use.
#include "base/Ref.h"

namespace kite {

class Texture2D;

class TextureAtlas : public Ref {
 public:
  Texture2D* getTexture() const { return _texture; }
  // Draws every quad in use.
  void drawQuads();

 protected:
  Texture2D* _texture = nullptr;
};

}  // namespace kite

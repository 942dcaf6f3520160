#include "renderer/TextureAtlas.h"

namespace kite {

// Holds no quads yet.
void TextureAtlas::drawQuads() {}

}  // namespace kite

#pragma once
// The platform text rasteriser: renders a UTF-8 string with a system font
// into an RGBA bitmap. Used by textures made from text and by system-font
// labels.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "renderer/FontDefinition.h"

namespace kite {

// Pixels are RGBA8888, 4 bytes each, rows from top to bottom with no padding
// (rgba.size() == width * height * 4). Colours are premultiplied by alpha
// when `premultiplied` is true, which is what the rasteriser produces.
struct TextBitmap {
  std::vector<unsigned char> rgba;
  int width = 0;
  int height = 0;
  bool premultiplied = true;
};

// Renders `utf8Text` as `def` describes: font name and size in pixels, fill
// colour and alpha, stroke, horizontal and vertical alignment inside the box
// `def._dimensions` (pixels). A box dimension of 0 makes that side fit the
// text; a box width wraps lines at word boundaries (any CJK character may
// start a new line); ink outside the box is clipped. The shadow is ignored:
// callers draw their own.
// Returns false and leaves an empty bitmap for null text, invalid UTF-8, a
// size that is not positive, or when no font can be loaded. Text without
// visible characters (empty, or only newlines) still gives a valid bitmap of
// at least 1 x 1 pixel.
// `admit`, when given, is asked with the bitmap's width and height once the
// text is laid out, before any pixel is drawn; when it answers false nothing
// is drawn and false is returned.
bool rasterizeText(const char* utf8Text, const FontDefinition& def, TextBitmap* out,
                   const std::function<bool(int width, int height)>& admit = {});

// The width and height of the bitmap rasterizeText would give, from the
// layout alone; false where it would give none.
bool measureText(const char* utf8Text, const FontDefinition& def, int* width, int* height);

// What the rasteriser remembers between texts besides the faces and glyphs
// it has loaded: characters no font covers, font files and names it
// refused, one entry each. It forgets them when the fonts fontconfig knows
// change. Empty before the first text; reading starts nothing.
std::vector<std::string> rememberedByTextRasterizer();
// Forgets what rememberedByTextRasterizer lists; the faces and glyphs
// loaded stay.
void resetTextRasterizer();
// The fontconfig queries for fallback faces the rasteriser has made.
size_t textRasterizerFallbackQueries();

}  // namespace kite

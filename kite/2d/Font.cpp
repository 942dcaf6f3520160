/*
 * Supplies the glyph strings a TrueType font renders up front. Each built-in set is built once, on
 * its first request, into a function-local static whose pointer stays valid for the rest of the
 * program. A caller's custom set is copied into a buffer the font owns and frees when the set is
 * replaced or the font is destroyed.
 */
#include "2d/Font.h"

#include <cstring>

namespace kite {
namespace font_detail {

// "!" to "~", then a space.
std::string makeNeheGlyphs() {
  std::string glyphs;
  for (char c = 0x21; c <= 0x7E; ++c) glyphs += c;
  glyphs += ' ';
  return glyphs;
}

// A double quote, "!", "#" to "~", U+00A1 to U+00FE, then a space.
std::string makeAsciiGlyphs() {
  std::string glyphs = "\"!";
  for (char c = 0x23; c <= 0x7E; ++c) glyphs += c;
  for (unsigned code = 0xA1; code <= 0xFE; ++code) {
    // Two-byte UTF-8 form of each code: 0xA1 becomes 0xC2 0xA1, 0xFE becomes 0xC3 0xBE.
    glyphs += static_cast<char>(0xC0 | (code >> 6));
    glyphs += static_cast<char>(0x80 | (code & 0x3F));
  }
  glyphs += ' ';
  return glyphs;
}

}  // namespace font_detail

Font::~Font() { delete[] _customGlyphs; }

const char* Font::glyphsNEHE() {
  static const std::string glyphs = font_detail::makeNeheGlyphs();
  return glyphs.c_str();
}

const char* Font::glyphsASCII() {
  static const std::string glyphs = font_detail::makeAsciiGlyphs();
  return glyphs.c_str();
}

const char* Font::getCurrentGlyphCollection() const {
  if (_customGlyphs != nullptr) return _customGlyphs;
  switch (_usedGlyphs) {
    case GlyphCollection::ASCII:
      return glyphsASCII();
    case GlyphCollection::NEHE:
      return glyphsNEHE();
    default:
      return nullptr;
  }
}

void Font::setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs) {
  // Any pointer to the old custom copy that getCurrentGlyphCollection returned earlier is invalid
  // from here on.
  delete[] _customGlyphs;
  _customGlyphs = nullptr;
  // A custom string passed with NEHE or ASCII is dropped, and null leaves no custom set.
  if (glyphs != GlyphCollection::NEHE && glyphs != GlyphCollection::ASCII && customGlyphs != nullptr) {
    const size_t length = std::strlen(customGlyphs);
    _customGlyphs = new char[length + 2];
    std::memcpy(_customGlyphs, customGlyphs, length);
    _customGlyphs[length] = 0;
    _customGlyphs[length + 1] = 0;
  }
  _usedGlyphs = glyphs;
}

}  // namespace kite

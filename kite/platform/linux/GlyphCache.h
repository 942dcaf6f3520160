#pragma once
// Rendered glyphs and line metrics per face, pixel size and stroke width,
// made once with FreeType and reused by every later text.
//
// Glyphs are grey coverage bitmaps (one byte a pixel, rows top to bottom).
// Stroked glyphs hold the outline's whole border, inside and outside, so the
// fill drawn over them leaves a ring of the given radius around the letter.
// Not thread-safe: the caller serialises access.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/linux/FontFaceCache.h"

#include FT_STROKER_H

namespace kite {

class GlyphCache {
 public:
  // What stroking a loaded glyph and drawing its stroke cost, for each
  // outline point its load costs (TrueTypeComposites::loadCost): FreeType's
  // stroker makes five or six points of each, round every joint, and the
  // stroke covers more pixels than the glyph. 3,000 Han glyphs of
  // WenQuanYi Zen Hei (276,000 points) were stroked and drawn in 0.6 to
  // 1.75 s at 20 to 36 pixels, 2 to 6 µs a point, where loading one costs
  // 64 to 134 ns.
  static constexpr uint64_t kStrokeCostPerPoint = 32;

  struct Glyph {
    // Bitmap position relative to the pen on the baseline; y grows upwards.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Pen advance in 1/64 pixel.
    long advance = 0;
    std::vector<unsigned char> coverage;
  };

  struct LineMetrics {
    // Whole pixels above and below the baseline.
    int ascent = 0;
    int descent = 0;
  };

  explicit GlyphCache(FontFaceCache* faces) : _faces(faces) {}
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // Null when FreeType cannot load or render the glyph. `strokeRadius` is in
  // 1/64 pixel; 0 gives the plain glyph. The pointer stays valid until
  // clear().
  const Glyph* glyph(int faceId, int pixelSize, FT_UInt glyphIndex, long strokeRadius);

  // Whether glyph() has that glyph already, so that asking loads nothing.
  bool holds(int faceId, int pixelSize, FT_UInt glyphIndex, long strokeRadius) const {
    return _glyphs.count(Key{faceId, pixelSize, glyphIndex, strokeRadius}) != 0;
  }

  LineMetrics lineMetrics(int faceId, int pixelSize);

  // Kerning between two glyphs of one face, in 1/64 pixel.
  long kerning(int faceId, int pixelSize, FT_UInt left, FT_UInt right) const;

  size_t glyphCount() const { return _glyphs.size(); }
  void clear();

 private:
  struct Key {
    int faceId;
    int pixelSize;
    FT_UInt glyphIndex;
    long strokeRadius;
    bool operator==(const Key& other) const {
      return faceId == other.faceId && pixelSize == other.pixelSize && glyphIndex == other.glyphIndex &&
             strokeRadius == other.strokeRadius;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  bool render(const Key& key, Glyph* out);

  FontFaceCache* _faces;
  FT_Stroker _stroker = nullptr;
  std::unordered_map<Key, Glyph, KeyHash> _glyphs;
  std::unordered_map<uint64_t, LineMetrics> _metrics;
};

}  // namespace kite

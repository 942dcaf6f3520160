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
  // What stroking a loaded glyph and drawing its stroke cost beyond loading
  // it, in outline points of load cost (TrueTypeComposites::loadCost):
  // kStrokeCostPerPoint for each point, and one for every
  // kStrokePixelsPerPoint pixels of its em box at that size widened by the
  // stroke on each side, which the stroke's rasterising covers. Fitted to
  // 1,000 Han glyphs of WenQuanYi Zen Hei (100,129 points; kite-bench
  // BM_GlyphStroke, Release, CPU time), against FreeType loading the same
  // glyphs, 148 ns a point in the same runs (BM_GlyphLoadOnly). Beyond the
  // load, a stroked glyph took, a point:
  //   pixels  radius 1  radius 2  radius 6
  //     20     0.97 µs   1.04 µs   1.61 µs
  //     36     1.35 µs   1.26 µs   1.72 µs
  //     64     1.51 µs   1.72 µs   2.14 µs
  // which 1.14 µs a point and 16.8 ns a pixel of the widened em box fit
  // within a quarter: 7.7 load points a point, and one for every 8.8
  // pixels. Latin letters (700 of DejaVu Sans) took 0.4-0.8 µs a point,
  // and their boxes are about half the em: they count two or three times
  // what they cost.
  static constexpr uint64_t kStrokeCostPerPoint = 8;
  static constexpr uint64_t kStrokePixelsPerPoint = 9;

  // The stroke's cost, as above, for a glyph whose load costs `loadCost`,
  // at `pixelSize` with `strokeRadius` (1/64 pixel).
  static uint64_t strokeCost(uint64_t loadCost, int pixelSize, long strokeRadius);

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

/*
 * Turns a face, pixel size, glyph index and stroke radius into a grey coverage bitmap with
 * FreeType. Each key is rendered on its first request and kept in a hash map, so later requests
 * return the stored copy. Line metrics are cached per face and size in the same way, while kerning
 * is worked out on each call. One stroker is made on the first stroked render and shared by all
 * later ones. render and lineMetrics set the face's pixel size themselves, so neither relies on
 * the size another call left behind.
 */
#include "platform/linux/GlyphCache.h"

#include FT_GLYPH_H

#include <cstring>

namespace kite {

GlyphCache::~GlyphCache() {
  // The stroker exists only once a stroked glyph has been asked for.
  if (_stroker != nullptr) FT_Stroker_Done(_stroker);
}

uint64_t GlyphCache::strokeCost(uint64_t loadCost, int pixelSize, long strokeRadius) {
  // The radius is rounded up to whole pixels: pixelSize 36 and radius 128 give (128+63)/64 = 2,
  // side 40, so the cost is 8*loadCost + 1600/9 = 8*loadCost + 177.
  const uint64_t side = static_cast<uint64_t>(pixelSize) + 2 * static_cast<uint64_t>((strokeRadius + 63) / 64);
  return kStrokeCostPerPoint * loadCost + side * side / kStrokePixelsPerPoint;
}

size_t GlyphCache::KeyHash::operator()(const Key& key) const {
  // A glyph index above 20 bits overlaps the radius bits; this only adds collisions, which Key's
  // equality resolves.
  uint64_t packed = (static_cast<uint64_t>(key.faceId) << 48) ^ (static_cast<uint64_t>(key.pixelSize) << 32) ^
                    (static_cast<uint64_t>(key.strokeRadius) << 20) ^ key.glyphIndex;
  return std::hash<uint64_t>()(packed);
}

const GlyphCache::Glyph* GlyphCache::glyph(int faceId, int pixelSize, FT_UInt glyphIndex, long strokeRadius) {
  Key key{faceId, pixelSize, glyphIndex, strokeRadius};
  auto found = _glyphs.find(key);
  if (found != _glyphs.end()) return &found->second;
  Glyph rendered;
  // Failures are not cached, so a glyph that fails is tried again on every call.
  if (!render(key, &rendered)) return nullptr;
  return &_glyphs.emplace(key, std::move(rendered)).first->second;
}

bool GlyphCache::render(const Key& key, Glyph* out) {
  FT_Face face = _faces->face(key.faceId);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(key.pixelSize)) != 0) return false;
  // Outlines only: embedded bitmap strikes of CJK fonts would not stroke and
  // look unlike the rest of the text. Light hinting keeps Han strokes even.
  if (FT_Load_Glyph(face, key.glyphIndex, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
  // The advance comes from the unstroked load, so a stroke does not change spacing.
  out->advance = face->glyph->advance.x;

  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0) return false;
  if (key.strokeRadius > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // If creation fails, the stroker stays null and the next stroked request tries again.
    if (_stroker == nullptr && FT_Stroker_New(_faces->library(), &_stroker) != 0) _stroker = nullptr;
    if (_stroker == nullptr) {
      FT_Done_Glyph(glyph);
      return false;
    }
    FT_Stroker_Set(_stroker, key.strokeRadius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    // The last argument frees the original glyph and replaces it with the stroked one;
    // FT_Glyph_To_Bitmap below replaces it the same way.
    FT_Glyph_Stroke(&glyph, _stroker, 1);
  }
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
    FT_Done_Glyph(glyph);
    return false;
  }

  const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
  const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
  // An empty bitmap, as for a space, is accepted in any pixel mode; any non-grey bitmap with
  // pixels is refused.
  bool ok = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.rows == 0 || bitmap.width == 0;
  if (ok) {
    out->left = bitmapGlyph->left;
    out->top = bitmapGlyph->top;
    out->width = static_cast<int>(bitmap.width);
    out->height = static_cast<int>(bitmap.rows);
    out->coverage.resize(static_cast<size_t>(out->width) * out->height);
    for (int row = 0; row < out->height; ++row) {
      // A negative pitch only reverses where rows start; each row still reads left to right.
      const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
      if (bitmap.pitch < 0) source = bitmap.buffer + static_cast<long>(out->height - 1 - row) * -bitmap.pitch;
      std::memcpy(out->coverage.data() + static_cast<size_t>(row) * out->width, source, out->width);
    }
  }
  FT_Done_Glyph(glyph);
  return ok;
}

GlyphCache::LineMetrics GlyphCache::lineMetrics(int faceId, int pixelSize) {
  // faceId fills the high 32 bits and pixelSize the low 32.
  uint64_t key = (static_cast<uint64_t>(faceId) << 32) | static_cast<uint32_t>(pixelSize);
  auto found = _metrics.find(key);
  if (found != _metrics.end()) return found->second;

  LineMetrics metrics;
  FT_Face face = _faces->face(faceId);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
    // Rounded outwards so no line's ink reaches into its neighbour.
    metrics.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    metrics.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  } else {
    // The fallback is cached as well, with descent 0.
    metrics.ascent = pixelSize;
  }
  _metrics.emplace(key, metrics);
  return metrics;
}

long GlyphCache::kerning(int faceId, int pixelSize, FT_UInt left, FT_UInt right) const {
  FT_Face face = _faces->face(faceId);
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector delta{0, 0};
  // Unscaled, so the face's current size does not matter.
  if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0) return 0;
  // Font units are scaled to 1/64 pixel: -100 units at 20 px on a 2048-unit em gives -128000/2048
  // = -62, truncated toward zero.
  return delta.x * 64L * pixelSize / face->units_per_EM;
}

void GlyphCache::clear() {
  // Only glyphs are dropped, and every pointer glyph() returned becomes invalid; line metrics are
  // kept.
  _glyphs.clear();
}

}  // namespace kite

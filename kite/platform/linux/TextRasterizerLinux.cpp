// Linux text rasteriser: fontconfig finds the faces, FreeType draws the
// glyphs (both cached for the life of the process), and the text is laid out
// here: greedy line breaking at the box width, alignment in the box, stroke
// drawn under the fill, premultiplied RGBA out.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "base/StringUtils.h"
#include "platform/TextRasterizer.h"
#include "platform/linux/FontFaceCache.h"
#include "platform/linux/GlyphCache.h"

namespace kite {
namespace text_rasterizer_linux_detail {

// Bounds that keep a bad definition from asking for gigabytes.
constexpr int kMaxFontPixelSize = 1024;
constexpr float kMaxStrokeSize = 1024.0f;
constexpr long kMaxBitmapSide = 16384;
constexpr long kMaxBitmapPixels = 16L * 1024 * 1024;
// The glyph cache is emptied before a text when it has grown past this.
constexpr size_t kMaxCachedGlyphs = 8192;

struct Rasterizer {
  std::mutex mutex;
  FontFaceCache faces;
  GlyphCache glyphs{&faces};
};

Rasterizer& rasterizer() {
  static Rasterizer instance;
  return instance;
}

// One character of the text, with what layout needs of its glyph.
struct Unit {
  char32_t character = 0;
  bool newline = false;
  bool space = false;
  FontFaceCache::GlyphRef ref;
  const GlyphCache::Glyph* glyph = nullptr;
  // Pen position in its line, 1/64 pixel.
  long x = 0;
};

struct Line {
  size_t begin = 0;
  size_t end = 0;
  // Advance width without trailing spaces, 1/64 pixel.
  long width = 0;
};

bool decodeUTF8(const char* text, std::u32string* out) {
  std::u16string units;
  if (!StringUtils::UTF8ToUTF16(text, units)) return false;
  out->clear();
  out->reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      out->push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      out->push_back(0xFFFD);
    } else {
      out->push_back(unit);
    }
  }
  return true;
}

bool isWide(char32_t c) {
  return (c <= 0xFFFF && StringUtils::isCJKUnicode(static_cast<char16_t>(c))) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not begin a line.
bool isClosingPunctuation(char32_t c) {
  switch (c) {
    case U'!': case U')': case U',': case U'.': case U':': case U';': case U'?': case U']': case U'}':
    case 0x2019: case 0x201D: case 0x2026: case 0x3001: case 0x3002: case 0x3009: case 0x300B:
    case 0x300D: case 0x300F: case 0x3011: case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E:
    case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF3D: case 0xFF5D:
      return true;
    default:
      return false;
  }
}

// Punctuation that must not end a line.
bool isOpeningPunctuation(char32_t c) {
  switch (c) {
    case U'(': case U'[': case U'{': case 0x2018: case 0x201C: case 0x3008: case 0x300A: case 0x300C:
    case 0x300E: case 0x3010: case 0xFF08: case 0xFF3B: case 0xFF5B:
      return true;
    default:
      return false;
  }
}

bool isSpace(char32_t c) { return c <= 0xFFFF && StringUtils::isUnicodeSpace(static_cast<char16_t>(c)); }

// Latin words stay whole; a line may break before or after any CJK character.
bool canBreakBefore(const Unit& previous, const Unit& current) {
  if (current.space) return false;  // spaces hang at the end of a line
  if (previous.space) return true;
  if (isClosingPunctuation(current.character) || isOpeningPunctuation(previous.character)) return false;
  return isWide(previous.character) || isWide(current.character);
}

long advanceOf(const Unit& unit) { return unit.glyph != nullptr ? unit.glyph->advance : 0; }

long kerningBetween(GlyphCache& glyphs, int pixelSize, const Unit& left, const Unit& right) {
  if (left.glyph == nullptr || right.glyph == nullptr || left.ref.faceId != right.ref.faceId) return 0;
  return glyphs.kerning(left.ref.faceId, pixelSize, left.ref.glyphIndex, right.ref.glyphIndex);
}

// Splits `units` into lines no wider than `maxWidth` (1/64 pixel, < 0 for no
// limit), placing every unit's pen position within its line.
std::vector<Line> breakLines(std::vector<Unit>& units, long maxWidth, GlyphCache& glyphs, int pixelSize) {
  std::vector<Line> lines;
  size_t start = 0;
  while (true) {
    Line line;
    line.begin = start;
    size_t lastBreak = start;
    long pen = 0;
    size_t next = units.size();
    bool wrapped = false;
    size_t i = start;
    for (; i < units.size(); ++i) {
      Unit& unit = units[i];
      if (unit.newline) {
        next = i + 1;
        break;
      }
      if (i > start) {
        if (canBreakBefore(units[i - 1], unit)) lastBreak = i;
        pen += kerningBetween(glyphs, pixelSize, units[i - 1], unit);
      }
      if (maxWidth >= 0 && i > start && !unit.space && pen + advanceOf(unit) > maxWidth) {
        next = lastBreak > start ? lastBreak : i;
        wrapped = true;
        break;
      }
      unit.x = pen;
      pen += advanceOf(unit);
    }
    line.end = wrapped ? next : i;
    for (size_t k = line.begin; k < line.end; ++k) {
      if (!units[k].space) line.width = units[k].x + advanceOf(units[k]);
    }
    lines.push_back(line);
    if (next >= units.size() && !(next == units.size() && i < units.size() && units[i].newline)) break;
    start = next;
    // A wrapped line's following spaces are swallowed by the break.
    if (wrapped) {
      while (start < units.size() && units[start].space) ++start;
    }
  }
  return lines;
}

// Copies glyph coverage into a layer, keeping the larger value where glyphs overlap.
void blitCoverage(const GlyphCache::Glyph& glyph, int x, int y, int width, int height,
                  std::vector<unsigned char>& layer) {
  for (int row = 0; row < glyph.height; ++row) {
    int ty = y + row;
    if (ty < 0 || ty >= height) continue;
    const unsigned char* source = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
    unsigned char* target = layer.data() + static_cast<size_t>(ty) * width;
    int from = std::max(0, -x);
    int to = std::min(glyph.width, width - x);
    for (int col = from; col < to; ++col) {
      unsigned char& pixel = target[x + col];
      if (source[col] > pixel) pixel = source[col];
    }
  }
}

inline unsigned scale255(unsigned a, unsigned b) { return (a * b + 127) / 255; }

int boxSide(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  if (value > static_cast<float>(kMaxBitmapSide)) return -1;
  return static_cast<int>(std::ceil(value));
}

bool rasterize(Rasterizer& r, const char* utf8Text, const FontDefinition& def, TextBitmap* out) {
  std::u32string text;
  if (!decodeUTF8(utf8Text, &text)) return false;
  const int pixelSize = def._fontSize;
  if (pixelSize <= 0 || pixelSize > kMaxFontPixelSize) return false;
  const bool stroked = def._stroke._strokeEnabled && def._stroke._strokeSize > 0.0f;
  if (stroked && !(def._stroke._strokeSize <= kMaxStrokeSize)) return false;
  const int boxWidth = boxSide(def._dimensions.width);
  const int boxHeight = boxSide(def._dimensions.height);
  if (boxWidth < 0 || boxHeight < 0) return false;

  const int primary = r.faces.faceForName(def._fontName);
  if (primary < 0) return false;
  if (r.glyphs.glyphCount() > kMaxCachedGlyphs) r.glyphs.clear();

  std::vector<Unit> units;
  units.reserve(text.size());
  GlyphCache::LineMetrics metrics = r.glyphs.lineMetrics(primary, pixelSize);
  int lastFace = primary;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    Unit unit;
    unit.character = c;
    if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
    if (c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029) {
      unit.newline = true;
      units.push_back(unit);
      continue;
    }
    if (c < 0x20 && c != U'\t') continue;  // other control characters draw nothing
    unit.space = isSpace(c);
    unit.ref = r.faces.glyphFor(primary, c == U'\t' ? U' ' : c);
    unit.glyph = r.glyphs.glyph(unit.ref.faceId, pixelSize, unit.ref.glyphIndex, 0);
    if (unit.ref.faceId != lastFace) {
      // Lines are tall enough for every face the text uses.
      GlyphCache::LineMetrics other = r.glyphs.lineMetrics(unit.ref.faceId, pixelSize);
      metrics.ascent = std::max(metrics.ascent, other.ascent);
      metrics.descent = std::max(metrics.descent, other.descent);
      lastFace = unit.ref.faceId;
    }
    units.push_back(unit);
  }

  const int pad = stroked ? static_cast<int>(std::ceil(def._stroke._strokeSize)) : 0;
  long maxWidth = -1;
  if (boxWidth > 0) maxWidth = std::max(1L, static_cast<long>(boxWidth - 2 * pad)) * 64;
  std::vector<Line> lines = breakLines(units, maxWidth, r.glyphs, pixelSize);

  const long lineHeight = std::max(1, metrics.ascent + metrics.descent);
  long textWidth = 0;
  for (const Line& line : lines) textWidth = std::max(textWidth, (line.width + 63) / 64);
  const long textHeight = lineHeight * static_cast<long>(lines.size());
  const long width = boxWidth > 0 ? boxWidth : std::max(1L, textWidth + 2 * pad);
  const long height = boxHeight > 0 ? boxHeight : std::max(1L, textHeight + 2 * pad);
  if (width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxBitmapPixels) return false;
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);

  auto share = [](long room, int alignment) {
    // alignment: 0 start, 1 centre, 2 end.
    return alignment == 1 ? room / 2 : (alignment == 2 ? room : 0);
  };
  const int hAlign = def._alignment == TextHAlignment::LEFT ? 0 : (def._alignment == TextHAlignment::RIGHT ? 2 : 1);
  const int vAlign =
      def._vertAlignment == TextVAlignment::TOP ? 0 : (def._vertAlignment == TextVAlignment::BOTTOM ? 2 : 1);
  const long top = pad + share(h - 2 * pad - textHeight, vAlign);

  std::vector<unsigned char> fill(static_cast<size_t>(w) * h, 0);
  std::vector<unsigned char> stroke;
  if (stroked) stroke.assign(fill.size(), 0);
  const long strokeRadius = stroked ? std::lround(def._stroke._strokeSize * 64.0f) : 0;

  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    const long left = pad + share(w - 2 * pad - (line.width + 63) / 64, hAlign);
    const long baseline = top + static_cast<long>(l) * lineHeight + metrics.ascent;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Unit& unit = units[k];
      if (unit.glyph == nullptr || unit.space) continue;
      const long penX = left + (unit.x + 32) / 64;
      if (stroked) {
        const GlyphCache::Glyph* outline =
            r.glyphs.glyph(unit.ref.faceId, pixelSize, unit.ref.glyphIndex, strokeRadius);
        if (outline != nullptr) {
          blitCoverage(*outline, static_cast<int>(penX + outline->left), static_cast<int>(baseline - outline->top),
                       w, h, stroke);
        }
      }
      blitCoverage(*unit.glyph, static_cast<int>(penX + unit.glyph->left),
                   static_cast<int>(baseline - unit.glyph->top), w, h, fill);
    }
  }

  out->width = w;
  out->height = h;
  out->premultiplied = true;
  out->rgba.assign(fill.size() * 4, 0);
  unsigned char* pixel = out->rgba.data();
  const Color3B fc = def._fontFillColor;
  const unsigned fillAlpha = def._fontAlpha;
  if (!stroked) {
    // One premultiplied colour per coverage value.
    unsigned char table[256][4];
    for (unsigned c = 0; c < 256; ++c) {
      unsigned a = scale255(c, fillAlpha);
      table[c][0] = static_cast<unsigned char>(scale255(fc.r, a));
      table[c][1] = static_cast<unsigned char>(scale255(fc.g, a));
      table[c][2] = static_cast<unsigned char>(scale255(fc.b, a));
      table[c][3] = static_cast<unsigned char>(a);
    }
    for (unsigned char coverage : fill) {
      if (coverage != 0) {
        pixel[0] = table[coverage][0];
        pixel[1] = table[coverage][1];
        pixel[2] = table[coverage][2];
        pixel[3] = table[coverage][3];
      }
      pixel += 4;
    }
    return true;
  }

  const Color3B sc = def._stroke._strokeColor;
  const unsigned strokeAlpha = def._stroke._strokeAlpha;
  for (size_t i = 0; i < fill.size(); ++i, pixel += 4) {
    if (fill[i] == 0 && stroke[i] == 0) continue;
    // Fill over stroke, both premultiplied.
    unsigned fa = scale255(fill[i], fillAlpha);
    unsigned sa = scale255(scale255(stroke[i], strokeAlpha), 255 - fa);
    pixel[0] = static_cast<unsigned char>((fc.r * fa + sc.r * sa + 127) / 255);
    pixel[1] = static_cast<unsigned char>((fc.g * fa + sc.g * sa + 127) / 255);
    pixel[2] = static_cast<unsigned char>((fc.b * fa + sc.b * sa + 127) / 255);
    pixel[3] = static_cast<unsigned char>(fa + sa);
  }
  return true;
}

}  // namespace text_rasterizer_linux_detail

bool rasterizeText(const char* utf8Text, const FontDefinition& def, TextBitmap* out) {
  if (out == nullptr) return false;
  *out = TextBitmap();
  if (utf8Text == nullptr) return false;
  auto& r = text_rasterizer_linux_detail::rasterizer();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (!text_rasterizer_linux_detail::rasterize(r, utf8Text, def, out)) {
    *out = TextBitmap();
    return false;
  }
  return true;
}

}  // namespace kite

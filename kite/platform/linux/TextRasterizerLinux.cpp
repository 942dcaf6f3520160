// Linux text rasteriser: fontconfig finds the faces, FreeType draws the
// glyphs (both cached for the life of the process), and the text is laid out
// here: greedy line breaking at the box width, alignment in the box, stroke
// drawn under the fill, premultiplied RGBA out.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "platform/TextRasterizer.h"
#include "platform/linux/FontFaceCache.h"
#include "platform/linux/GlyphCache.h"

namespace kite {
namespace text_rasterizer_linux_detail {

// Bounds that keep a bad definition from asking for gigabytes. The font
// size bounds every glyph's image: an installed font's glyphs stay within
// about an em and a half, plus the stroke on each side.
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
  // Coverage layers, kept between calls so that their memory is reused.
  std::vector<unsigned char> fill;
  std::vector<unsigned char> stroke;
};

// Made by the first text, so that reading what it remembers starts nothing.
std::atomic<Rasterizer*> made{nullptr};

Rasterizer& rasterizer() {
  static Rasterizer instance;
  made = &instance;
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

// Bytes that are not UTF-8 are left out (the label that set the text
// named them); false when nothing else is left of them.
bool decodeUTF8(const char* text, std::u32string* out) {
  std::u16string units;
  std::vector<StringUtils::ByteRun> dropped;
  StringUtils::UTF8ToUTF16Lenient(text, units, &dropped);
  if (units.empty() && !dropped.empty()) return false;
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
    bool wrapped = false;
    size_t i = start;
    for (; i < units.size() && !units[i].newline; ++i) {
      Unit& unit = units[i];
      if (i > start) {
        if (canBreakBefore(units[i - 1], unit)) lastBreak = i;
        pen += kerningBetween(glyphs, pixelSize, units[i - 1], unit);
      }
      // The first unit of a line always stays, however wide it is.
      if (maxWidth >= 0 && i > start && !unit.space && pen + advanceOf(unit) > maxWidth) {
        wrapped = true;
        break;
      }
      unit.x = pen;
      pen += advanceOf(unit);
    }
    // Without a break opportunity the word is cut where it overflows.
    line.end = wrapped && lastBreak > start ? lastBreak : i;
    for (size_t k = line.begin; k < line.end; ++k) {
      if (!units[k].space) line.width = units[k].x + advanceOf(units[k]);
    }
    lines.push_back(line);

    if (wrapped) {
      // Spaces at a wrap are swallowed by it.
      start = line.end;
      while (start < units.size() && units[start].space) ++start;
    } else if (i < units.size()) {
      start = i + 1;  // past the newline
    } else {
      break;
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

// Stroked glyphs that a load's texts drew from it when they were measured,
// and that have not loaded since: the text drawn later draws them no more.
struct StrokesDrawn {
  std::set<std::tuple<int, int, FT_UInt, long>> glyphs;
};
const char* const kStrokesDrawnKey = "TextRasterizer: stroked glyphs drawn";

// Draws from the load what FreeType will walk for the glyphs of `units`
// that the glyph cache does not hold, plain and, with a stroke, stroked:
// for every letter together, before any loads. Measuring draws the stroked
// glyphs too, though only drawing loads them, so that a load's texts are
// refused while they are measured, before any is drawn. Only drawing says
// a refusal outside a load: a text is often measured before.
bool drawGlyphLoads(Rasterizer& r, const std::vector<Unit>& units, int pixelSize, long strokeRadius,
                    bool drawing) {
  std::shared_ptr<StrokesDrawn> drawnBefore;
  if (strokeRadius > 0 && LoadAllowance::active()) {
    drawnBefore = LoadAllowance::recallAs<StrokesDrawn>(kStrokesDrawnKey);
    if (drawnBefore == nullptr) {
      drawnBefore = std::make_shared<StrokesDrawn>();
      LoadAllowance::remember(kStrokesDrawnKey, drawnBefore);
    }
  }
  std::unordered_set<uint64_t> seen;
  std::unordered_map<int, uint64_t> pointsByFace;
  // Stroked glyphs this text draws, or loads having drawn them before.
  std::vector<std::tuple<int, int, FT_UInt, long>> strokes;
  const uint64_t room = LoadAllowance::remaining(LoadAllowance::Kind::GLYPH_POINTS);
  uint64_t points = 0;
  for (const Unit& unit : units) {
    if (unit.newline || unit.ref.faceId < 0) continue;
    const uint64_t key = static_cast<uint64_t>(unit.ref.faceId) << 32 | unit.ref.glyphIndex;
    if (!seen.insert(key).second) continue;
    const bool plain = !r.glyphs.holds(unit.ref.faceId, pixelSize, unit.ref.glyphIndex, 0);
    bool stroke = strokeRadius > 0 && !unit.space &&
                  !r.glyphs.holds(unit.ref.faceId, pixelSize, unit.ref.glyphIndex, strokeRadius);
    if (stroke && drawnBefore != nullptr) {
      const auto strokeKey = std::make_tuple(unit.ref.faceId, pixelSize, unit.ref.glyphIndex, strokeRadius);
      const bool before = drawnBefore->glyphs.count(strokeKey) != 0;
      if (before == drawing) strokes.push_back(strokeKey);
      stroke = !before;
    }
    if (!plain && !stroke) continue;
    const uint64_t glyphCost = r.faces.loadCost(unit.ref);
    if (glyphCost > TrueTypeComposites::kMaxGlyphCost) {
      if (!drawing && !LoadAllowance::active()) return false;
      return LoadAllowance::refuseFor(r.faces.fileOf(unit.ref.faceId),
                                      TrueTypeComposites::tooCostly(unit.ref.glyphIndex));
    }
    // A stroked glyph is loaded again, and stroked.
    uint64_t cost = plain ? glyphCost : 0;
    if (stroke) cost += glyphCost + GlyphCache::strokeCost(glyphCost, pixelSize, strokeRadius);
    points += cost;
    pointsByFace[unit.ref.faceId] += cost;
    // Summed no further than the load has room for: a CFF glyph's cost is
    // found by running its charstring.
    if (points > room) break;
  }
  if (points > 0) {
    if (!drawing && !LoadAllowance::active()) return points <= LoadAllowance::budget(LoadAllowance::Kind::GLYPH_POINTS);
    // The line names the face that asks the most.
    const auto dearest = std::max_element(pointsByFace.begin(), pointsByFace.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    if (!LoadAllowance::draw(LoadAllowance::Kind::GLYPH_POINTS, points, r.faces.fileOf(dearest->first))) return false;
  }
  // Measured, the strokes wait for the text to be drawn; drawn, they load now.
  for (const auto& strokeKey : strokes) {
    if (drawing) {
      drawnBefore->glyphs.erase(strokeKey);
    } else {
      drawnBefore->glyphs.insert(strokeKey);
    }
  }
  return true;
}

// Turns the text into units with their glyphs; `metrics` grows to fit every
// face the text uses. False when the load has no room for the glyphs.
bool shapeUnits(Rasterizer& r, const std::u32string& text, int primary, int pixelSize, long strokeRadius,
                bool drawing, std::vector<Unit>* out, GlyphCache::LineMetrics* metrics) {
  std::vector<Unit>& units = *out;
  units.clear();
  units.reserve(text.size());
  *metrics = r.glyphs.lineMetrics(primary, pixelSize);
  // Fallback faces for the whole text in one query, not one per character.
  r.faces.coverText(primary, text);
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
    units.push_back(unit);
  }
  if (!drawGlyphLoads(r, units, pixelSize, strokeRadius, drawing)) return false;
  int lastFace = primary;
  for (Unit& unit : units) {
    if (unit.newline) continue;
    unit.glyph = r.glyphs.glyph(unit.ref.faceId, pixelSize, unit.ref.glyphIndex, 0);
    if (unit.ref.faceId != lastFace) {
      GlyphCache::LineMetrics other = r.glyphs.lineMetrics(unit.ref.faceId, pixelSize);
      metrics->ascent = std::max(metrics->ascent, other.ascent);
      metrics->descent = std::max(metrics->descent, other.descent);
      lastFace = unit.ref.faceId;
    }
  }
  return true;
}

// Offset that puts `used` pixels at the start, centre or end of `room`.
long alignOffset(long room, long used, int where) {
  return where == 1 ? (room - used) / 2 : (where == 2 ? room - used : 0);
}

int horizontalPlace(TextHAlignment a) { return a == TextHAlignment::LEFT ? 0 : (a == TextHAlignment::RIGHT ? 2 : 1); }
int verticalPlace(TextVAlignment a) { return a == TextVAlignment::TOP ? 0 : (a == TextVAlignment::BOTTOM ? 2 : 1); }

// Premultiplied RGBA from the coverage layers: fill over stroke.
void writePixels(const std::vector<unsigned char>& fill, const std::vector<unsigned char>* stroke,
                 const FontDefinition& def, unsigned char* pixel) {
  const Color3B fc = def._fontFillColor;
  const unsigned fillAlpha = def._fontAlpha;
  if (stroke == nullptr) {
    // One colour per coverage value.
    unsigned char table[256][4];
    for (unsigned c = 0; c < 256; ++c) {
      unsigned a = scale255(c, fillAlpha);
      table[c][0] = static_cast<unsigned char>(scale255(fc.r, a));
      table[c][1] = static_cast<unsigned char>(scale255(fc.g, a));
      table[c][2] = static_cast<unsigned char>(scale255(fc.b, a));
      table[c][3] = static_cast<unsigned char>(a);
    }
    for (unsigned char coverage : fill) {
      std::memcpy(pixel, table[coverage], 4);
      pixel += 4;
    }
    return;
  }
  const Color3B sc = def._stroke._strokeColor;
  const unsigned strokeAlpha = def._stroke._strokeAlpha;
  for (size_t i = 0; i < fill.size(); ++i, pixel += 4) {
    unsigned fa = scale255(fill[i], fillAlpha);
    unsigned sa = scale255(scale255((*stroke)[i], strokeAlpha), 255 - fa);
    pixel[0] = static_cast<unsigned char>((fc.r * fa + sc.r * sa + 127) / 255);
    pixel[1] = static_cast<unsigned char>((fc.g * fa + sc.g * sa + 127) / 255);
    pixel[2] = static_cast<unsigned char>((fc.b * fa + sc.b * sa + 127) / 255);
    pixel[3] = static_cast<unsigned char>(fa + sa);
  }
}

// The text laid out: its glyphs in lines and the bitmap's size.
struct Layout {
  std::vector<Unit> units;
  std::vector<Line> lines;
  GlyphCache::LineMetrics metrics;
  int pixelSize = 0;
  bool stroked = false;
  int pad = 0;
  long textHeight = 0;
  long lineHeight = 0;
  int width = 0;
  int height = 0;
};

// Everything short of drawing; false where no bitmap can be made. Only
// drawing logs a font past the budget: a text is often measured before.
bool layOut(Rasterizer& r, const char* utf8Text, const FontDefinition& def, Layout* layout, bool drawing) {
  std::u32string text;
  if (!decodeUTF8(utf8Text, &text)) return false;
  const int pixelSize = def._fontSize;
  if (pixelSize <= 0) return false;
  if (pixelSize > kMaxFontPixelSize) {
    if (drawing) {
      log("TextRasterizer: font %s of %d pixels is over the budget of %d; not drawn", def._fontName.c_str(), pixelSize,
          kMaxFontPixelSize);
    }
    return false;
  }
  const bool stroked = def._stroke._strokeEnabled && def._stroke._strokeSize > 0.0f;
  if (stroked && !(def._stroke._strokeSize <= kMaxStrokeSize)) return false;
  const int boxWidth = boxSide(def._dimensions.width);
  const int boxHeight = boxSide(def._dimensions.height);
  if (boxWidth < 0 || boxHeight < 0) return false;

  const int primary = r.faces.faceForName(def._fontName);
  if (FontFaceCache::Refusal* refusal = r.faces.refusalFor(def._fontName)) {
    // The named font's file is refused: inside a load so is the load;
    // outside, its texts take the generic face, said once.
    if (LoadAllowance::active()) return LoadAllowance::refuseFor(refusal->file, refusal->why);
    if (!refusal->told) {
      log("TextRasterizer: font file %s of %s refused: it %s; drawn in the default face", refusal->file.c_str(),
          def._fontName.c_str(), refusal->why.c_str());
      refusal->told = true;
    }
  }
  if (primary < 0) return false;
  if (r.glyphs.glyphCount() > kMaxCachedGlyphs) r.glyphs.clear();

  const long strokeRadius = stroked ? std::lround(def._stroke._strokeSize * 64.0f) : 0;
  if (!shapeUnits(r, text, primary, pixelSize, strokeRadius, drawing, &layout->units, &layout->metrics)) return false;

  // The stroke reaches `pad` pixels past the glyphs; the text keeps that far
  // from the edges so that it is not cut off.
  const int pad = stroked ? static_cast<int>(std::ceil(def._stroke._strokeSize)) : 0;
  long maxWidth = -1;
  if (boxWidth > 0) maxWidth = std::max(1L, static_cast<long>(boxWidth - 2 * pad)) * 64;
  layout->lines = breakLines(layout->units, maxWidth, r.glyphs, pixelSize);

  const long lineHeight = std::max(1, layout->metrics.ascent + layout->metrics.descent);
  long textWidth = 0;
  for (const Line& line : layout->lines) textWidth = std::max(textWidth, (line.width + 63) / 64);
  const long textHeight = lineHeight * static_cast<long>(layout->lines.size());
  const long width = boxWidth > 0 ? boxWidth : std::max(1L, textWidth + 2 * pad);
  const long height = boxHeight > 0 ? boxHeight : std::max(1L, textHeight + 2 * pad);
  if (width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxBitmapPixels) return false;
  layout->pixelSize = pixelSize;
  layout->stroked = stroked;
  layout->pad = pad;
  layout->textHeight = textHeight;
  layout->lineHeight = lineHeight;
  layout->width = static_cast<int>(width);
  layout->height = static_cast<int>(height);
  return true;
}

bool rasterize(Rasterizer& r, const char* utf8Text, const FontDefinition& def, TextBitmap* out,
               const std::function<bool(int, int)>& admit) {
  Layout layout;
  if (!layOut(r, utf8Text, def, &layout, true)) return false;
  const int w = layout.width;
  const int h = layout.height;
  if (admit && !admit(w, h)) return false;
  const bool stroked = layout.stroked;
  const int pad = layout.pad;
  const int pixelSize = layout.pixelSize;
  const std::vector<Unit>& units = layout.units;

  std::vector<unsigned char>& fill = r.fill;
  std::vector<unsigned char>& stroke = r.stroke;
  fill.assign(static_cast<size_t>(w) * h, 0);
  if (stroked) stroke.assign(fill.size(), 0);
  const long strokeRadius = stroked ? std::lround(def._stroke._strokeSize * 64.0f) : 0;
  const int hPlace = horizontalPlace(def._alignment);
  const long top = pad + alignOffset(h - 2 * pad, layout.textHeight, verticalPlace(def._vertAlignment));

  for (size_t l = 0; l < layout.lines.size(); ++l) {
    const Line& line = layout.lines[l];
    const long left = pad + alignOffset(w - 2 * pad, (line.width + 63) / 64, hPlace);
    const long baseline = top + static_cast<long>(l) * layout.lineHeight + layout.metrics.ascent;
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
  // writePixels sets every pixel, so the old contents need no clearing.
  out->rgba.resize(fill.size() * 4);
  writePixels(fill, stroked ? &stroke : nullptr, def, out->rgba.data());
  return true;
}

}  // namespace text_rasterizer_linux_detail

bool rasterizeText(const char* utf8Text, const FontDefinition& def, TextBitmap* out,
                   const std::function<bool(int, int)>& admit) {
  if (out == nullptr) return false;
  auto& r = text_rasterizer_linux_detail::rasterizer();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (utf8Text == nullptr || !text_rasterizer_linux_detail::rasterize(r, utf8Text, def, out, admit)) {
    // Cleared, but a reused bitmap keeps its memory.
    out->rgba.clear();
    out->width = 0;
    out->height = 0;
    return false;
  }
  return true;
}

bool measureText(const char* utf8Text, const FontDefinition& def, int* width, int* height) {
  if (utf8Text == nullptr || width == nullptr || height == nullptr) return false;
  auto& r = text_rasterizer_linux_detail::rasterizer();
  std::lock_guard<std::mutex> lock(r.mutex);
  text_rasterizer_linux_detail::Layout layout;
  if (!text_rasterizer_linux_detail::layOut(r, utf8Text, def, &layout, false)) return false;
  *width = layout.width;
  *height = layout.height;
  return true;
}

std::vector<std::string> rememberedByTextRasterizer() {
  auto* r = text_rasterizer_linux_detail::made.load();
  if (r == nullptr) return {};
  std::lock_guard<std::mutex> lock(r->mutex);
  return r->faces.remembered();
}

void resetTextRasterizer() {
  auto* r = text_rasterizer_linux_detail::made.load();
  if (r == nullptr) return;
  std::lock_guard<std::mutex> lock(r->mutex);
  r->faces.reset();
}

size_t textRasterizerFallbackQueries() {
  auto* r = text_rasterizer_linux_detail::made.load();
  if (r == nullptr) return 0;
  std::lock_guard<std::mutex> lock(r->mutex);
  return r->faces.fallbackQueries();
}

}  // namespace kite

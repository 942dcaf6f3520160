// Rendering a 40-character mixed Chinese and Latin text at 24 px. Once warm,
// every glyph comes from the glyph cache, so a call costs decoding, the
// character-to-glyph look-up (with the search of the fallback faces), layout
// and pixel work. The reference, timed alternately in the same run, does the
// same work by hand on every call: the UTF-8 decoded, each character looked
// up in the faces and its glyph in the cache, the line measured and laid by
// the advances and kerning, and the coverage written as premultiplied white
// into an RGBA bitmap of the measured size ("x hand-written").
// BM_TextGlyphsUncached is an absolute figure: the 40 glyphs rendered with
// FreeType through a fresh cache each time, what every call would pay
// without the cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/StringUtils.h"
#include "platform/TextRasterizer.h"
#include "platform/linux/FontFaceCache.h"
#include "platform/linux/GlyphCache.h"
#include "../tests/2d/ChineseProse.h"

namespace text_rasterizer_bench {

// 40 characters: 22 Chinese (punctuation included), 18 Latin, digits and spaces.
const char* const kMixedText = "勇者的冒险开始了！Hero Lv.12, 获得金币和星星 x300 继续前进吧！";
constexpr int kPixelSize = 24;

kite::FontDefinition mixedFont() {
  kite::FontDefinition def;
  def._fontName = "Helvetica";
  def._fontSize = kPixelSize;
  return def;
}

std::vector<kite::FontFaceCache::GlyphRef> glyphRefs(kite::FontFaceCache& faces) {
  const int primary = faces.faceForName(mixedFont()._fontName);
  std::u16string text;
  kite::StringUtils::UTF8ToUTF16(kMixedText, text);
  std::vector<kite::FontFaceCache::GlyphRef> refs;
  for (char16_t c : text) refs.push_back(faces.glyphFor(primary, c));
  return refs;
}

// The hand-written line: the text decoded and its glyphs looked up, placed
// and written into the bitmap, all on every call.
class HandLine {
 public:
  HandLine() : _faces(), _glyphs(&_faces) {
    draw();  // fills the caches
  }
  void draw() {
    const int primary = _faces.faceForName(mixedFont()._fontName);
    kite::StringUtils::UTF8ToUTF16(kMixedText, _text);
    _placed.clear();
    int ascent = _glyphs.lineMetrics(primary, kPixelSize).ascent;
    int descent = _glyphs.lineMetrics(primary, kPixelSize).descent;
    long pen = 0;
    for (size_t i = 0; i < _text.size(); ++i) {
      const kite::FontFaceCache::GlyphRef ref = _faces.glyphFor(primary, _text[i]);
      const kite::GlyphCache::Glyph* glyph = _glyphs.glyph(ref.faceId, kPixelSize, ref.glyphIndex, 0);
      if (glyph == nullptr) continue;
      if (ref.faceId != primary) {
        const kite::GlyphCache::LineMetrics other = _glyphs.lineMetrics(ref.faceId, kPixelSize);
        ascent = std::max(ascent, other.ascent);
        descent = std::max(descent, other.descent);
      }
      if (!_placed.empty() && _placed.back().ref.faceId == ref.faceId)
        pen += _glyphs.kerning(ref.faceId, kPixelSize, _placed.back().ref.glyphIndex, ref.glyphIndex);
      _placed.push_back({ref, glyph, pen});
      pen += glyph->advance;
    }
    const int width = std::max(1, int((pen + 63) >> 6));
    const int height = std::max(1, ascent + descent);
    _rgba.assign(size_t(width) * size_t(height) * 4, 0);
    for (const Placed& placed : _placed) {
      const kite::GlyphCache::Glyph* glyph = placed.glyph;
      const int left = int((placed.pen + 32) >> 6) + glyph->left;
      const int top = ascent - glyph->top;
      for (int row = 0; row < glyph->height; ++row) {
        const int y = top + row;
        if (y < 0 || y >= height) continue;
        for (int column = 0; column < glyph->width; ++column) {
          const int x = left + column;
          if (x < 0 || x >= width) continue;
          const unsigned char a = glyph->coverage[size_t(row) * size_t(glyph->width) + size_t(column)];
          unsigned char* out = &_rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
          const unsigned char over = std::max(out[3], a);
          out[0] = out[1] = out[2] = out[3] = over;
        }
      }
    }
    benchmark::DoNotOptimize(_rgba.data());
  }

 private:
  struct Placed {
    kite::FontFaceCache::GlyphRef ref;
    const kite::GlyphCache::Glyph* glyph;
    long pen;
  };
  kite::FontFaceCache _faces;
  kite::GlyphCache _glyphs;
  // Kept between calls, as the engine keeps its layers, so that their memory is reused.
  std::u16string _text;
  std::vector<Placed> _placed;
  std::vector<unsigned char> _rgba;
};

void BM_TextRasterizeMixed40(benchmark::State& state) {
  const kite::FontDefinition def = mixedFont();
  kite::TextBitmap bitmap;
  if (!kite::rasterizeText(kMixedText, def, &bitmap)) state.SkipWithError("rasterizer failed");
  HandLine hand;
  double engineSeconds = 0.0;
  double handSeconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    kite::rasterizeText(kMixedText, def, &bitmap);
    benchmark::DoNotOptimize(bitmap.rgba.data());
    const auto handStart = std::chrono::steady_clock::now();
    hand.draw();
    engineSeconds += std::chrono::duration<double>(handStart - start).count();
    handSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - handStart).count();
  }
  state.counters["width"] = bitmap.width;
  state.counters["height"] = bitmap.height;
  state.counters["chars/s"] = double(state.iterations()) * 40 / engineSeconds;
  state.counters["x hand-written"] = engineSeconds / handSeconds;
}
BENCHMARK(BM_TextRasterizeMixed40);

void BM_TextGlyphsUncached(benchmark::State& state) {
  kite::FontFaceCache faces;
  const std::vector<kite::FontFaceCache::GlyphRef> refs = glyphRefs(faces);
  for (auto _ : state) {
    kite::GlyphCache glyphs(&faces);
    for (const auto& ref : refs) benchmark::DoNotOptimize(glyphs.glyph(ref.faceId, kPixelSize, ref.glyphIndex, 0));
  }
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * refs.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextGlyphsUncached);

}  // namespace text_rasterizer_bench

namespace text_rasterizer_bench {

// What stroking a glyph costs beside loading it: 1,000 distinct Han glyphs
// of the system Chinese face (face 0), or the 700 letters of DejaVu Sans
// from U+0041 on (face 1: Latin, Greek, Cyrillic, fewer points each),
// plain (radius 0) and stroked, each through a fresh cache, by pixel size
// and stroke radius (whole pixels). Reported: their load cost in outline
// points and the pixels of their bitmap boxes, for fitting GlyphCache's
// stroke weight.
void BM_GlyphStroke(benchmark::State& state) {
  const bool han = state.range(0) == 0;
  const int pixelSize = static_cast<int>(state.range(1));
  const long radius = state.range(2) * 64;
  kite::FontFaceCache faces;
  const int face = faces.faceForName(han ? "WenQuanYi Zen Hei" : "DejaVu Sans");
  std::vector<kite::FontFaceCache::GlyphRef> refs;
  if (han) {
    std::u16string text;
    kite::StringUtils::UTF8ToUTF16(kite_test::distinctChinese(1000), text);
    for (char16_t c : text) refs.push_back(faces.glyphFor(face, c));
  } else {
    for (char32_t c = 0x41; refs.size() < 700; ++c) {
      const kite::FontFaceCache::GlyphRef ref = faces.glyphFor(face, c);
      if (ref.faceId == face && ref.glyphIndex != 0) refs.push_back(ref);
    }
  }
  double points = 0;
  double pixels = 0;
  for (auto _ : state) {
    kite::GlyphCache glyphs(&faces);
    points = 0;
    pixels = 0;
    for (const auto& ref : refs) {
      const kite::GlyphCache::Glyph* glyph = glyphs.glyph(ref.faceId, pixelSize, ref.glyphIndex, radius);
      points += static_cast<double>(faces.loadCost(ref));
      if (glyph != nullptr) pixels += static_cast<double>(glyph->width) * glyph->height;
    }
  }
  state.counters["glyphs"] = static_cast<double>(refs.size());
  state.counters["points"] = points;
  state.counters["pixels"] = pixels;
}
BENCHMARK(BM_GlyphStroke)
    ->ArgNames({"face", "px", "radius"})
    ->ArgsProduct({{0, 1}, {12, 20, 28, 36, 48, 64}, {0, 1, 2, 4, 6}})
    ->Unit(benchmark::kMillisecond);

// The unit the stroke is weighed in: FreeType loading the same 1,000 Han
// glyphs' outlines at 24 px, nothing drawn, per outline point of their
// load cost.
void BM_GlyphLoadOnly(benchmark::State& state) {
  kite::FontFaceCache faces;
  const int face = faces.faceForName("WenQuanYi Zen Hei");
  std::u16string text;
  kite::StringUtils::UTF8ToUTF16(kite_test::distinctChinese(1000), text);
  std::vector<kite::FontFaceCache::GlyphRef> refs;
  double points = 0;
  for (char16_t c : text) {
    refs.push_back(faces.glyphFor(face, c));
    points += static_cast<double>(faces.loadCost(refs.back()));
  }
  FT_Face ftFace = faces.face(face);
  FT_Set_Pixel_Sizes(ftFace, 0, 24);
  for (auto _ : state) {
    for (const auto& ref : refs) {
      benchmark::DoNotOptimize(FT_Load_Glyph(ftFace, ref.glyphIndex, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT));
    }
  }
  state.counters["points"] = points;
  state.counters["ns a point"] = benchmark::Counter(static_cast<double>(state.iterations()) * points,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlyphLoadOnly)->Unit(benchmark::kMillisecond);

}  // namespace text_rasterizer_bench

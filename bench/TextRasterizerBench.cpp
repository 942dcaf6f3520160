// Rendering a 40-character mixed Chinese and Latin text at 24 px. Once warm,
// every glyph comes from the glyph cache, so a call costs layout and pixel
// work only. The reference, timed alternately in the same run, does that
// same work by hand: the same 40 cached glyphs laid on one line by their
// advances and kerning and their coverage written as premultiplied white
// into an RGBA bitmap of the same size ("x hand-written").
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

// The hand-written line: cached glyphs placed and written into the bitmap.
class HandLine {
 public:
  HandLine(int width, int height) : _faces(), _glyphs(&_faces), _width(width), _height(height) {
    _refs = glyphRefs(_faces);
    _rgba.resize(size_t(width) * size_t(height) * 4);
    draw();  // fills the cache
  }
  void draw() {
    std::fill(_rgba.begin(), _rgba.end(), 0);
    const int baseline = _glyphs.lineMetrics(_refs.front().faceId, kPixelSize).ascent;
    long pen = 0;
    for (size_t i = 0; i < _refs.size(); ++i) {
      const kite::FontFaceCache::GlyphRef& ref = _refs[i];
      const kite::GlyphCache::Glyph* glyph = _glyphs.glyph(ref.faceId, kPixelSize, ref.glyphIndex, 0);
      if (glyph == nullptr) continue;
      if (i > 0 && _refs[i - 1].faceId == ref.faceId)
        pen += _glyphs.kerning(ref.faceId, kPixelSize, _refs[i - 1].glyphIndex, ref.glyphIndex);
      const int left = int(pen >> 6) + glyph->left;
      const int top = baseline - glyph->top;
      for (int row = 0; row < glyph->height; ++row) {
        const int y = top + row;
        if (y < 0 || y >= _height) continue;
        for (int column = 0; column < glyph->width; ++column) {
          const int x = left + column;
          if (x < 0 || x >= _width) continue;
          const unsigned char a = glyph->coverage[size_t(row) * size_t(glyph->width) + size_t(column)];
          unsigned char* out = &_rgba[(size_t(y) * size_t(_width) + size_t(x)) * 4];
          const unsigned char over = std::max(out[3], a);
          out[0] = out[1] = out[2] = out[3] = over;
        }
      }
      pen += glyph->advance;
    }
    benchmark::DoNotOptimize(_rgba.data());
  }

 private:
  kite::FontFaceCache _faces;
  kite::GlyphCache _glyphs;
  std::vector<kite::FontFaceCache::GlyphRef> _refs;
  int _width;
  int _height;
  std::vector<unsigned char> _rgba;
};

void BM_TextRasterizeMixed40(benchmark::State& state) {
  const kite::FontDefinition def = mixedFont();
  kite::TextBitmap bitmap;
  if (!kite::rasterizeText(kMixedText, def, &bitmap)) state.SkipWithError("rasterizer failed");
  HandLine hand(bitmap.width, bitmap.height);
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

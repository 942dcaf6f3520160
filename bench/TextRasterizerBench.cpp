// Rendering a 40-character mixed Chinese and Latin text at 24 px. Once warm,
// every glyph comes from the glyph cache, so a call costs layout and pixel
// work only. The reference renders the same 40 glyphs with FreeType through
// a fresh cache each time: what every call would pay without the cache.
#include <benchmark/benchmark.h>

#include <string>

#include "base/StringUtils.h"
#include "platform/TextRasterizer.h"
#include "platform/linux/FontFaceCache.h"
#include "platform/linux/GlyphCache.h"

namespace text_rasterizer_bench {

// 40 characters: 22 Chinese (punctuation included), 18 Latin, digits and spaces.
const char* const kMixedText = "勇者的冒险开始了！Hero Lv.12, 获得金币和星星 x300 继续前进吧！";

kite::FontDefinition mixedFont() {
  kite::FontDefinition def;
  def._fontName = "Helvetica";
  def._fontSize = 24;
  return def;
}

void BM_TextRasterizeMixed40(benchmark::State& state) {
  const kite::FontDefinition def = mixedFont();
  kite::TextBitmap bitmap;
  if (!kite::rasterizeText(kMixedText, def, &bitmap)) state.SkipWithError("rasterizer failed");
  for (auto _ : state) {
    kite::rasterizeText(kMixedText, def, &bitmap);
    benchmark::DoNotOptimize(bitmap.rgba.data());
  }
  state.counters["width"] = bitmap.width;
  state.counters["height"] = bitmap.height;
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 40, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextRasterizeMixed40);

void BM_TextGlyphsUncachedReference(benchmark::State& state) {
  kite::FontFaceCache faces;
  const int primary = faces.faceForName(mixedFont()._fontName);
  std::u16string text;
  kite::StringUtils::UTF8ToUTF16(kMixedText, text);
  std::vector<kite::FontFaceCache::GlyphRef> refs;
  for (char16_t c : text) refs.push_back(faces.glyphFor(primary, c));
  for (auto _ : state) {
    kite::GlyphCache glyphs(&faces);
    for (const auto& ref : refs) benchmark::DoNotOptimize(glyphs.glyph(ref.faceId, 24, ref.glyphIndex, 0));
  }
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * refs.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextGlyphsUncachedReference);

}  // namespace text_rasterizer_bench

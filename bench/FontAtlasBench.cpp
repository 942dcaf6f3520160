// Preparing the letters of a 500-character Chinese text into a fresh
// TrueType atlas: each distinct glyph is rasterised once, whatever the
// repeats. Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for the
// page uploads.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>

#include "GLBenchSupport.h"
#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "base/Configuration.h"

namespace font_atlas_bench {

const char* const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

bool haveContext() {
  static const bool ready = kite_bench::haveGLContextWithGPUInfo();
  return ready;
}

// 500 characters from 400 distinct common ideographs: the last 100 repeat.
std::u16string chineseText() {
  std::u16string text;
  for (int i = 0; i < 500; ++i) text += static_cast<char16_t>(0x4E00 + (i % 400) * 7);
  return text;
}

kite::FontAtlas* makeAtlas() {
  kite::FontFreeType* font = kite::FontFreeType::create(kZenHei, 24, kite::GlyphCollection::DYNAMIC, nullptr);
  return font != nullptr ? font->createFontAtlas() : nullptr;
}

void BM_PrepareChineseText(benchmark::State& state) {
  if (!haveContext()) return state.SkipWithError("no GL context");
  // Keeps the font file's bytes cached between iterations.
  kite::FontAtlas* keeper = makeAtlas();
  if (keeper == nullptr) return state.SkipWithError("no CJK font");
  const std::u16string text = chineseText();
  const std::unordered_set<char16_t> distinct(text.begin(), text.end());
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kite::FontAtlas* atlas = makeAtlas();
    state.ResumeTiming();
    benchmark::DoNotOptimize(atlas->prepareLetterDefinitions(text));
    state.PauseTiming();
    // Every letter was placed on the first pass: a second one renders nothing.
    if (atlas->prepareLetterDefinitions(text)) state.SkipWithError("letters rendered twice");
    pages = atlas->getPageCount();
    atlas->release();
    state.ResumeTiming();
  }
  keeper->release();
  state.counters["characters"] = static_cast<double>(text.size());
  state.counters["distinct_characters"] = static_cast<double>(distinct.size());
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrepareChineseText)->Unit(benchmark::kMillisecond);

}  // namespace font_atlas_bench

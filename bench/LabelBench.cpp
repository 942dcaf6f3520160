// 200 TrueType labels of 20 characters whose text changes every frame: each
// frame sets a new text on every label and rebuilds it (what its next visit
// does). Reports the time per label update, the allocations per frame and
// the ratio to a hand-written reference measured in the same run: converting
// the text and writing one quad per letter straight from the atlas.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for the atlases.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "2d/Label.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "base/StringUtils.h"

namespace label_bench {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLabels = 200;

bool haveContext() {
  static const bool ready = kite_bench::haveGLContextWithGPUInfo();
  return ready;
}

// Two texts of 20 characters for each label, alternated frame by frame.
std::vector<std::string> makeTexts() {
  std::vector<std::string> texts;
  char text[32];
  for (int i = 0; i < 2 * kLabels; ++i) {
    std::snprintf(text, sizeof(text), "Score %06d gold %3d", i * 7919 % 1000000, i % 1000);
    texts.emplace_back(text);
  }
  return texts;
}

// The least a label update must do: convert the text and write a coloured,
// textured quad per letter, laid out on one line. Seconds per label update.
double referenceSecondsPerUpdate(kite::FontAtlas* atlas, const std::vector<std::string>& texts) {
  std::vector<kite::V3F_C4B_T2F_Quad> quads(32);
  std::u16string utf16;
  kite::FontLetterDefinition letter;
  const kite::Color4B white(255, 255, 255, 255);
  const auto start = std::chrono::steady_clock::now();
  int updates = 0;
  for (int frame = 0; frame < 200; ++frame) {
    for (int i = 0; i < kLabels; ++i, ++updates) {
      kite::StringUtils::UTF8ToUTF16(texts[2 * i + (frame & 1)], utf16);
      float penX = 0.0f;
      size_t count = 0;
      for (char16_t unit : utf16) {
        if (!atlas->getLetterDefinitionForChar(unit, letter)) continue;
        kite::V3F_C4B_T2F_Quad& quad = quads[count++];
        const float left = penX + letter.offsetX;
        const float top = atlas->getLineHeight() - letter.offsetY;
        quad.tl = {kite::Vec3(left, top, 0), white, {letter.U, letter.V}};
        quad.bl = {kite::Vec3(left, top - letter.height, 0), white, {letter.U, letter.V + letter.height}};
        quad.tr = {kite::Vec3(left + letter.width, top, 0), white, {letter.U + letter.width, letter.V}};
        quad.br = {kite::Vec3(left + letter.width, top - letter.height, 0),
                   white,
                   {letter.U + letter.width, letter.V + letter.height}};
        penX += static_cast<float>(letter.xAdvance);
      }
      benchmark::DoNotOptimize(quads.data());
      benchmark::ClobberMemory();
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / updates;
}

void BM_LabelTextChangesEveryFrame(benchmark::State& state) {
  if (!haveContext()) return state.SkipWithError("no GL context");
  kite::Director::getInstance();
  std::vector<kite::Label*> labels;
  for (int i = 0; i < kLabels; ++i) {
    kite::Label* label = kite::Label::create();
    if (!label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 20))) return state.SkipWithError("no TrueType font");
    label->retain();
    labels.push_back(label);
  }
  const std::vector<std::string> texts = makeTexts();
  // Two warm-up frames render every glyph and size every buffer.
  for (int frame = 0; frame < 2; ++frame) {
    for (int i = 0; i < kLabels; ++i) {
      labels[i]->setString(texts[2 * i + frame]);
      labels[i]->updateContent();
    }
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  int frame = 0;
  const std::uint64_t allocationsBefore = kite_bench::allocationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kLabels; ++i) {
      labels[i]->setString(texts[2 * i + (frame & 1)]);
      labels[i]->updateContent();
    }
    ++frame;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double frames = double(state.iterations());
  state.counters["allocs/frame"] = double(kite_bench::allocationCount() - allocationsBefore) / frames;
  state.counters["time/label update"] =
      benchmark::Counter(double(kLabels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  const double reference = referenceSecondsPerUpdate(labels[0]->getFontAtlas(), texts);
  state.counters["x hand-written"] = seconds / (frames * kLabels) / reference;

  for (kite::Label* label : labels) label->release();
}

BENCHMARK(BM_LabelTextChangesEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace label_bench

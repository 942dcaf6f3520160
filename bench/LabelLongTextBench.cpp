// One TrueType label given a text of N letters and laid out (what a layout
// file's long Text costs), for three sizes, against a hand-written
// reference timed in the same round: converting the text and writing one
// quad per letter into an atlas made with room for all of them. The ratio
// and the time per letter stay flat as N grows. Before each page's atlas
// was given its room at once it grew a third at a time, and a Text of
// 250,000 letters took over 2 s to load. Glyphs are rendered before the
// timing starts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "2d/FontAtlas.h"
#include "2d/Label.h"
#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/StringUtils.h"
#include "renderer/TextureAtlas.h"

namespace label_long_text_bench {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string textOf(int letters) {
  std::string text;
  for (int i = 0; i < letters; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// Seconds to convert the text and fill one quad per letter by hand.
double handSeconds(kite::FontAtlas* fontAtlas, const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  std::u16string utf16;
  kite::StringUtils::UTF8ToUTF16(text, utf16);
  auto* quads = kite::TextureAtlas::createWithTexture(fontAtlas->getTexture(0), static_cast<ssize_t>(utf16.size()));
  kite::FontLetterDefinition letter;
  kite::V3F_C4B_T2F_Quad quad{};
  float penX = 0.0f;
  ssize_t index = 0;
  for (char16_t unit : utf16) {
    if (!fontAtlas->getLetterDefinitionForChar(unit, letter)) continue;
    quad.tl.vertices = kite::Vec3(penX, letter.height, 0.0f);
    quad.br.vertices = kite::Vec3(penX + letter.width, 0.0f, 0.0f);
    quad.tl.texCoords = {letter.U, letter.V};
    quad.br.texCoords = {letter.U + letter.width, letter.V + letter.height};
    quads->insertQuad(&quad, index++);
    penX += static_cast<float>(letter.xAdvance);
  }
  benchmark::DoNotOptimize(quads->getQuads());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return seconds;
}

void BM_LabelLongTextLayout(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) {
    state.SkipWithError("no GL context");
    return;
  }
  const int letters = static_cast<int>(state.range(0));
  const std::string text = textOf(letters);
  kite::Label* warm = kite::Label::create();
  warm->setTTFConfig(kite::TTFConfig(kDejaVuSans, 20));
  warm->setString(text.substr(0, 26));
  warm->getContentSize();
  warm->retain();
  double labelTime = 0;
  double handTime = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    kite::Label* label = kite::Label::create();
    label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 20));
    label->setString(text);
    label->getContentSize();
    labelTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (label->getTextureAtlas()->getTotalQuads() != letters) state.SkipWithError("letters missing");
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    handTime += handSeconds(warm->getFontAtlas(), text);
  }
  warm->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  state.counters["ns/letter"] = labelTime * 1e9 / double(state.iterations()) / letters;
  state.counters["x hand-written"] = labelTime / handTime;
}

BENCHMARK(BM_LabelLongTextLayout)->Arg(16384)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

// Seconds to set `letters` letters "A" on a new label and lay them out.
double layoutSeconds(size_t letters) {
  const std::string text(letters, 'A');
  const auto start = std::chrono::steady_clock::now();
  kite::Label* label = kite::Label::create();
  label->setTTFConfig(kite::TTFConfig(kDejaVuSans, 20));
  label->setString(text);
  label->getContentSize();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return seconds;
}

// A label given more letters than it lays out (the quads one page's atlas
// holds), against one given exactly that many, timed in the same round.
// Each letter past the budget logged two lines inside the layout: 1,200,000
// letters took 5.65 s and 302,848 lines where 1,048,576 took about 1 s. The
// text is now cut when it is set, so the two cost alike.
void BM_LabelPastTheLetterBudget(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) {
    state.SkipWithError("no GL context");
    return;
  }
  const auto budget = static_cast<size_t>(kite::TextureAtlas::kMaxQuads);
  // The font's atlas stays; the heap has grown to a label of the budget.
  kite::Label* warm = kite::Label::create();
  warm->setTTFConfig(kite::TTFConfig(kDejaVuSans, 20));
  warm->setString("A");
  warm->getContentSize();
  warm->retain();
  layoutSeconds(budget);
  double pastTime = 0;
  double atTime = 0;
  for (auto _ : state) {
    pastTime += layoutSeconds(static_cast<size_t>(state.range(0)));
    atTime += layoutSeconds(budget);
  }
  warm->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  state.counters["s past"] = pastTime / double(state.iterations());
  state.counters["x at the budget"] = pastTime / atTime;
}

BENCHMARK(BM_LabelPastTheLetterBudget)->Arg(1200000)->Iterations(3)->Unit(benchmark::kMillisecond);

// One label of N letters alone, for a process's CPU time and peak memory
// (run it by itself under /usr/bin/time -v).
void BM_LabelOfLettersAlone(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) state.counters["s"] = layoutSeconds(static_cast<size_t>(state.range(0)));
}

BENCHMARK(BM_LabelOfLettersAlone)->Arg(1200000)->Arg(5000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace label_long_text_bench

// A frame of 300 pictures each in a texture of its own, against the same
// pictures packed in one sheet, drawn alternately in the same round through
// scenes on a 320 x 240 offscreen view.
//
// BM_ManyTexturesFrame: 300 one-line ui::Texts in a system font ("DejaVu
// Sans"), 300 sprites each of its own picture of a Text's size, and 300
// sprites of the same sizes cut from one sheet. Each texture of its own
// is a draw of its own, and for each the GL driver allocates and frees
// large blocks: with glibc's defaults the heap was given back to the system
// and taken again every frame (68-166 ms a frame of texts, against 25 ms for
// the sheet). The engine's start keeps that memory (HeapRetention): "texts
// x sheet" and "pictures x sheet" stay within 1.5. The first run (heap 0)
// draws with glibc's defaults; the second (heap 1) after the engine's
// settings, which then hold for the rest of the process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "2d/Sprite.h"
#include "platform/GLView.h"
#include "platform/linux/HeapRetention.h"
#include "renderer/GLFunctions.h"
#include "renderer/Texture2D.h"
#include "ui/Text.h"

namespace many_textures_frame_bench {

using Clock = std::chrono::steady_clock;

constexpr int kPictures = 300;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

kite::Vec2 placeOf(int i) { return kite::Vec2(static_cast<float>(20 + (i * 37) % 280), static_cast<float>(10 + (i * 13) % 220)); }

kite::Scene* enteredScene() {
  kite::Scene* scene = kite::Scene::create();
  scene->retain();
  return scene;
}

void enter(kite::Scene* scene) {
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

void dropScene(kite::Scene* scene) {
  scene->onExitTransitionDidStart();
  scene->onExit();
  scene->release();
}

kite::Texture2D* opaqueTexture(int width, int height, unsigned char shade) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, shade);
  auto* texture = new kite::Texture2D();
  texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), kite::Texture2D::PixelFormat::RGBA8888,
                        width, height, kite::Size(static_cast<float>(width), static_cast<float>(height)));
  return texture;
}

struct Scenes {
  kite::Scene* texts = nullptr;
  kite::Scene* pictures = nullptr;
  kite::Scene* sheet = nullptr;
  kite::Texture2D* sheetTexture = nullptr;
};

// The texts first; the pictures take the sizes the texts were given.
Scenes buildScenes() {
  Scenes scenes;
  scenes.texts = enteredScene();
  std::vector<kite::Size> sizes;
  for (int i = 0; i < kPictures; ++i) {
    kite::ui::Text* text = kite::ui::Text::create("Label number " + std::to_string(i), "DejaVu Sans", 12);
    text->setPosition(placeOf(i));
    scenes.texts->addChild(text);
    const kite::Size size = text->getVirtualRendererSize();
    sizes.push_back(kite::Size(size.width > 1 ? size.width : 1, size.height > 1 ? size.height : 1));
  }
  enter(scenes.texts);

  scenes.pictures = enteredScene();
  for (int i = 0; i < kPictures; ++i) {
    kite::Texture2D* texture = opaqueTexture(static_cast<int>(sizes[i].width), static_cast<int>(sizes[i].height),
                                             static_cast<unsigned char>(100 + i % 100));
    kite::Sprite* sprite = kite::Sprite::createWithTexture(texture);
    texture->release();
    sprite->setPosition(placeOf(i));
    scenes.pictures->addChild(sprite);
  }
  enter(scenes.pictures);

  // Shelves of the pictures' sizes in one sheet.
  constexpr int kSheetWidth = 1024;
  std::vector<kite::Rect> rects;
  float x = 0, y = 0, shelf = 0;
  for (const kite::Size& size : sizes) {
    if (x + size.width > kSheetWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    rects.emplace_back(x, y, static_cast<int>(size.width), static_cast<int>(size.height));
    x += static_cast<int>(size.width);
    shelf = std::max(shelf, static_cast<float>(static_cast<int>(size.height)));
  }
  scenes.sheetTexture = opaqueTexture(kSheetWidth, static_cast<int>(y + shelf) + 1, 180);
  scenes.sheet = enteredScene();
  for (int i = 0; i < kPictures; ++i) {
    kite::Sprite* sprite = kite::Sprite::createWithTexture(scenes.sheetTexture, rects[i]);
    sprite->setPosition(placeOf(i));
    scenes.sheet->addChild(sprite);
  }
  enter(scenes.sheet);
  return scenes;
}

double frame(kite::Scene* scene) {
  const auto start = Clock::now();
  kite::gl.Clear(GL_COLOR_BUFFER_BIT);
  scene->render(kite::Director::getInstance()->getRenderer());
  kite::gl.Finish();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ManyTexturesFrame(benchmark::State& state) {
  if (state.range(0) != 0) kite::HeapRetention::keepFreedMemory();
  if (!kite_bench::openBenchView(kWidth, kHeight)) return state.SkipWithError("no GL context");
  kite::Director* director = kite::Director::getInstance();
  Scenes scenes = buildScenes();
  for (kite::Scene* scene : {scenes.texts, scenes.pictures, scenes.sheet}) frame(scene);

  double texts = 0, pictures = 0, sheet = 0;
  for (auto _ : state) {
    texts += frame(scenes.texts);
    state.PauseTiming();
    pictures += frame(scenes.pictures);
    sheet += frame(scenes.sheet);
    state.ResumeTiming();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["texts ms"] = texts * 1e3 / frames;
  state.counters["pictures ms"] = pictures * 1e3 / frames;
  state.counters["sheet ms"] = sheet * 1e3 / frames;
  state.counters["texts x sheet"] = sheet > 0 ? texts / sheet : 0;
  state.counters["pictures x sheet"] = sheet > 0 ? pictures / sheet : 0;
  state.counters["x sheet target"] = 1.5;
  state.counters["heap kept"] = kite::HeapRetention::asked() ? 1 : 0;

  for (kite::Scene* scene : {scenes.texts, scenes.pictures, scenes.sheet}) dropScene(scene);
  scenes.sheetTexture->release();
  director->setOpenGLView(nullptr);
}
// Registered in this order: the defaults are measured before the settings.
BENCHMARK(BM_ManyTexturesFrame)->Arg(0)->Arg(1)->ArgName("heap")->Unit(benchmark::kMillisecond);

}  // namespace many_textures_frame_bench

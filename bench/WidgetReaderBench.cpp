// Loading a screen of 200 widgets from a .ksb buffer in memory (100 buttons
// with two state images and a title, 100 image views, half of them nine-
// sliced), against the same widgets made by hand with the widgets' own
// setters in the same run: the same final state, colour and opacity
// cascading included (the readers turn it on for every widget). Textures
// are in the cache before either runs.
// Reported: time per widget, the ratio to the hand-made screen (target 1.25
// at most, printed beside it), and allocations per widget of both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "BuildTiming.h"
#include "GLBenchSupport.h"
#include "KsbWriter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/ComExtensionData.h"
#include "editor-support/SceneLoader.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LayoutComponent.h"

namespace widget_reader_bench {

constexpr int kWidgets = 200;

// A 16 × 16 PNG in /tmp, written once.
std::string imageFile(const std::string& name, uint8_t red) {
  const std::string path = "/tmp/kite-bench-" + name;
  std::vector<unsigned char> pixels(16 * 16 * 4, 255);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = red;
  auto* image = new kite::Image();
  if (!image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 16, 8, false) ||
      !image->saveToFile(path, false)) {
    abort();
  }
  image->release();
  return path;
}

struct Images {
  std::string normal = imageFile("normal.png", 200);
  std::string pressed = imageFile("pressed.png", 100);
};

ksbwriter::CommonOptions optionsFor(int index) {
  ksbwriter::CommonOptions options;
  options.name = "w" + std::to_string(index);
  options.actionTag = 1000 + index;
  options.tag = index;
  options.position = flatbuffers::Position(float(index % 20) * 60, float(index / 20) * 40);
  options.size = flatbuffers::SizeData(56, 36);
  options.anchorPoint = flatbuffers::AnchorPoint(0.5f, 0.5f);
  options.touchEnabled = index % 2 == 0;
  if (index % 2 == 0) {
    options.callBackType = "Click";
    options.callBackName = "onTap";
  }
  return options;
}

ksbwriter::TreeNode screen(const Images& images) {
  ksbwriter::TreeNode root;
  root.className = "Widget";
  root.options.name = "screen";
  for (int i = 0; i < kWidgets; ++i) {
    ksbwriter::TreeNode child;
    child.options = optionsFor(i);
    if (i % 2 == 0) {
      child.className = "Button";
      ksbwriter::ButtonTable button;
      button.normalData = ksbwriter::Resource{images.normal, "", 0};
      button.pressedData = ksbwriter::Resource{images.pressed, "", 0};
      button.text = "OK";
      button.fontSize = 20;
      child.classTable = ksbwriter::buttonTable(button);
    } else {
      child.className = "ImageView";
      ksbwriter::ImageViewTable image;
      image.fileNameData = ksbwriter::Resource{images.normal, "", 0};
      image.scale9Enabled = i % 4 == 1;
      image.capInsets = flatbuffers::CapInsets(4, 4, 8, 8);
      image.scale9Size = flatbuffers::SizeData(56, 36);
      child.classTable = ksbwriter::imageViewTable(image);
    }
    root.children.push_back(child);
  }
  return root;
}

// What a widget needs of the common options, set by hand.
void setCommon(kite::ui::Widget* widget, const ksbwriter::CommonOptions& o) {
  widget->setCascadeColorEnabled(true);
  widget->setCascadeOpacityEnabled(true);
  widget->setName(*o.name);
  widget->setTag(o.tag);
  widget->setActionTag(o.actionTag);
  editor::ComExtensionData* extension = editor::ComExtensionData::create();
  extension->setActionTag(o.actionTag);
  widget->addComponent(extension);
  widget->setTouchEnabled(o.touchEnabled);
  widget->setPosition(kite::Vec2(o.position->x(), o.position->y()));
  widget->setAnchorPoint(kite::Vec2(o.anchorPoint->x(), o.anchorPoint->y()));
  if (o.callBackType) {
    widget->setCallbackType(*o.callBackType);
    widget->setCallbackName(*o.callBackName);
  }
}

kite::Node* handMade(const Images& images) {
  kite::ui::Widget* root = kite::ui::Widget::create();
  root->setName("screen");
  root->setCascadeColorEnabled(true);
  root->setCascadeOpacityEnabled(true);
  for (int i = 0; i < kWidgets; ++i) {
    const ksbwriter::CommonOptions o = optionsFor(i);
    kite::ui::Widget* widget = nullptr;
    if (i % 2 == 0) {
      kite::ui::Button* button = kite::ui::Button::create();
      button->loadTextureNormal(images.normal);
      button->loadTexturePressed(images.pressed);
      button->setTitleText("OK");
      button->setTitleColor(kite::Color3B::WHITE);
      button->setTitleFontSize(20);
      button->setTitleFontName("");
      button->ignoreContentAdaptWithSize(false);
      button->setContentSize(kite::Size(56, 36));
      widget = button;
    } else {
      kite::ui::ImageView* image = kite::ui::ImageView::create();
      image->loadTexture(images.normal);
      image->ignoreContentAdaptWithSize(false);
      if (i % 4 == 1) {
        image->setScale9Enabled(true);
        image->ignoreContentAdaptWithSize(false);
        image->setCapInsets(kite::Rect(4, 4, 8, 8));
      }
      image->setContentSize(kite::Size(56, 36));
      widget = image;
    }
    setCommon(widget, o);
    root->addChild(widget);
  }
  return root;
}

void BM_WidgetReaderScreen(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  kite::Director::getInstance();
  const Images images;
  kite::TextureCache* textures = kite::Director::getInstance()->getTextureCache();
  textures->addImage(images.normal);
  textures->addImage(images.pressed);
  ksbwriter::Document document;
  document.root = screen(images);
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  kite_bench::timeLoadAgainstHand(state, bytes, kWidgets, kWidgets, "widget", 1.25,
                                  [&] { return handMade(images); });
}
BENCHMARK(BM_WidgetReaderScreen)->Unit(benchmark::kMillisecond);

}  // namespace widget_reader_bench

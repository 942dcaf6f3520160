#pragma once
// Shared by the widget reader fuzz targets: one offscreen GL view for the
// whole run, an image "fuzz_image.png" on the search path and a frame
// "fuzz_frame.png" in the frame cache (the names the seeds use), and the
// reader and fresh widget the input's first byte picks.
#include <cstdint>
#include <cstdlib>

#include "2d/SpriteFrameCache.h"
#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "editor-support/ButtonReader.h"
#include "editor-support/CheckBoxReader.h"
#include "editor-support/ImageViewReader.h"
#include "editor-support/LoadingBarReader.h"
#include "editor-support/SliderReader.h"
#include "editor-support/WidgetReader.h"
#include "platform/FileUtils.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"

namespace widget_reader_fuzz {

// Kept to the end of the process: GL is never torn down while inputs run.
inline kite::GLViewImpl* glView = nullptr;

inline void initialise(const char* name) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  glView = kite::GLViewImpl::create(name);
  if (glView == nullptr) abort();
  glView->retain();
  kite::Configuration::getInstance()->gatherGPUInfo();
  kite::Director::getInstance();

  const std::string image = fuzz_support::writeMarkedPng("fuzz_image.png", 16, 16);
  kite::FileUtils::getInstance()->addSearchPath(fuzz_support::scratchDir());
  kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(image);
  kite::ValueMap frame;
  frame["x"] = 0;
  frame["y"] = 0;
  frame["width"] = 8;
  frame["height"] = 8;
  frame["offsetX"] = 0;
  frame["offsetY"] = 0;
  frame["originalWidth"] = 8;
  frame["originalHeight"] = 8;
  kite::ValueMap frames;
  frames["fuzz_frame.png"] = kite::Value(frame);
  kite::ValueMap metadata;
  metadata["format"] = 0;
  kite::ValueMap sheet;
  sheet["frames"] = kite::Value(frames);
  sheet["metadata"] = kite::Value(metadata);
  if (texture != nullptr) kite::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
}

// The reader an input's first byte picks, with a fresh widget of its kind.
struct Choice {
  editor::WidgetReader* reader;
  kite::ui::Widget* (*create)();
  const char* className;
};

inline Choice choose(uint8_t byte) {
  switch (byte % 6) {
    case 1:
      return {editor::ButtonReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::Button::create()); }, "Button"};
    case 2:
      return {editor::ImageViewReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::ImageView::create()); }, "ImageView"};
    case 3:
      return {editor::LoadingBarReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::LoadingBar::create()); }, "LoadingBar"};
    case 4:
      return {editor::SliderReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::Slider::create()); }, "Slider"};
    case 5:
      return {editor::CheckBoxReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::CheckBox::create()); }, "CheckBox"};
    default:
      return {editor::WidgetReader::getInstance(), [] { return kite::ui::Widget::create(); }, "Widget"};
  }
}

inline void endInput() { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace widget_reader_fuzz

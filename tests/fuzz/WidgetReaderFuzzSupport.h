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
#include "editor-support/ComAudio.h"
#include "editor-support/ComAudioReader.h"
#include "editor-support/ImageViewReader.h"
#include "editor-support/LayoutReader.h"
#include "editor-support/ListViewReader.h"
#include "editor-support/LoadingBarReader.h"
#include "editor-support/PageViewReader.h"
#include "editor-support/ParticleReader.h"
#include "editor-support/ProjectNodeReader.h"
#include "editor-support/ScrollViewReader.h"
#include "editor-support/SliderReader.h"
#include "editor-support/SpriteReader.h"
#include "editor-support/UserCameraReader.h"
#include "editor-support/WidgetReader.h"
#include "platform/FileUtils.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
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
  switch (byte % 10) {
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
    case 6:
      return {editor::LayoutReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::Layout::create()); }, "Layout"};
    case 7:
      return {editor::ScrollViewReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::ScrollView::create()); }, "ScrollView"};
    case 8:
      return {editor::ListViewReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::ListView::create()); }, "ListView"};
    case 9:
      return {editor::PageViewReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::PageView::create()); }, "PageView"};
    default:
      return {editor::WidgetReader::getInstance(), [] { return kite::ui::Widget::create(); }, "Widget"};
  }
}

// The .ksb and XML targets also reach the node readers: bytes 0 to 5 pick
// as choose() does, then sprite, particle, user camera, sound and nested
// file, then 11 to 14 as choose()'s 6 to 9 (the containers).
struct NodeChoice {
  editor::NodeReaderProtocol* reader;
  const char* className;
};

inline NodeChoice chooseNodeReader(uint8_t byte) {
  const uint8_t pick = byte % 15;
  switch (pick) {
    case 6:
      return {editor::SpriteReader::getInstance(), "Sprite"};
    case 7:
      return {editor::ParticleReader::getInstance(), "Particle"};
    case 8:
      return {editor::UserCameraReader::getInstance(), "UserCamera"};
    case 9:
      return {editor::ComAudioReader::getInstance(), "SimpleAudio"};
    case 10:
      return {editor::ProjectNodeReader::getInstance(), "ProjectNode"};
    default: {
      const Choice choice = choose(pick > 10 ? pick - 5 : pick);
      return {choice.reader, choice.className};
    }
  }
}

// Builds the node as the loader would: the sound node is a plain node with
// the component, the nested-file node a plain node with the node part.
inline void buildNode(const NodeChoice& choice, const flatbuffers::Table* table) {
  if (choice.reader == editor::ComAudioReader::getInstance()) {
    kite::Node* node = kite::Node::create();
    if (editor::ComAudio* audio = editor::ComAudioReader::getInstance()->createComAudioWithFlatBuffers(table)) {
      node->addComponent(audio);
    }
    choice.reader->setPropsWithFlatBuffers(node, table);
  } else if (choice.reader == editor::ProjectNodeReader::getInstance()) {
    choice.reader->setPropsWithFlatBuffers(kite::Node::create(), table);
  } else {
    choice.reader->createNodeWithFlatBuffers(table);
  }
}

inline void endInput() { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace widget_reader_fuzz

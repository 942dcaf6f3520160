#pragma once
// Shared by the widget reader fuzz targets: one offscreen GL view for the
// whole run, an image "fuzz_image.png" on the search path, a frame
// "fuzz_frame.png" in the frame cache, a font "fuzz_font.fnt" and a map
// "fuzz_map.tmx" (the names the seeds use), and the reader and fresh widget
// the input's first byte picks.
#include <cstdint>
#include <cstdlib>

#include "2d/SpriteFrameCache.h"
#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "editor-support/ArmatureNodeReader.h"
#include "editor-support/BoneNodeReader.h"
#include "editor-support/ButtonReader.h"
#include "editor-support/CheckBoxReader.h"
#include "editor-support/ComAudio.h"
#include "editor-support/ComAudioReader.h"
#include "editor-support/GameMapReader.h"
#include "editor-support/ImageViewReader.h"
#include "editor-support/LayoutReader.h"
#include "editor-support/ListViewReader.h"
#include "editor-support/LoadingBarReader.h"
#include "editor-support/Node3DReader.h"
#include "editor-support/Particle3DReader.h"
#include "editor-support/PageViewReader.h"
#include "editor-support/ParticleReader.h"
#include "editor-support/ProjectNodeReader.h"
#include "editor-support/SkeletonNodeReader.h"
#include "editor-support/ScrollViewReader.h"
#include "editor-support/SliderReader.h"
#include "editor-support/Sprite3DReader.h"
#include "editor-support/SpriteReader.h"
#include "editor-support/TextAtlasReader.h"
#include "editor-support/TextBMFontReader.h"
#include "editor-support/TextFieldReader.h"
#include "editor-support/TextReader.h"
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
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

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

  // A bitmap font and a tile map over the same image.
  const std::string font =
      "info face=\"fuzz\" size=8 padding=0,0,0,0\n"
      "common lineHeight=8 base=6 scaleW=16 scaleH=16 pages=1 packed=0\n"
      "page id=0 file=\"fuzz_image.png\"\nchars count=1\n"
      "char id=49 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n";
  fuzz_support::writeFile("fuzz_font.fnt", reinterpret_cast<const uint8_t*>(font.data()), font.size());
  const std::string map =
      R"(<?xml version="1.0"?><map version="1.0" orientation="orthogonal" width="2" height="2" tilewidth="8")"
      R"( tileheight="8"><tileset firstgid="1" name="t" tilewidth="8" tileheight="8">)"
      R"(<image source="fuzz_image.png" width="16" height="16"/></tileset><layer name="ground" width="2" height="2">)"
      R"(<data><tile gid="1"/><tile gid="0"/><tile gid="2147483650"/><tile gid="4"/></data></layer></map>)";
  fuzz_support::writeFile("fuzz_map.tmx", reinterpret_cast<const uint8_t*>(map.data()), map.size());
}

// The reader an input's first byte picks, with a fresh widget of its kind.
struct Choice {
  editor::WidgetReader* reader;
  kite::ui::Widget* (*create)();
  const char* className;
};

inline Choice choose(uint8_t byte) {
  switch (byte % 13) {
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
      return {editor::TextAtlasReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::TextAtlas::create()); }, "TextAtlas"};
    case 7:
      return {editor::TextBMFontReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::TextBMFont::create()); }, "TextBMFont"};
    case 8:
      return {editor::TextFieldReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::TextField::create()); }, "TextField"};
    case 9:
      return {editor::LayoutReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::Layout::create()); }, "Layout"};
    case 10:
      return {editor::ScrollViewReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::ScrollView::create()); }, "ScrollView"};
    case 11:
      return {editor::ListViewReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::ListView::create()); }, "ListView"};
    case 12:
      return {editor::PageViewReader::getInstance(),
              [] { return static_cast<kite::ui::Widget*>(kite::ui::PageView::create()); }, "PageView"};
    default:
      return {editor::WidgetReader::getInstance(), [] { return kite::ui::Widget::create(); }, "Widget"};
  }
}

// The .ksb and XML targets also reach the node readers: bytes 0 to 5 pick
// as choose() does, then sprite, particle, user camera, sound, nested file,
// bone and skeleton; 13 to 15 the text readers of choose()'s 6 to 8, then
// tile map, 3D node, 3D sprite, 3D particle system and text; 21 to 24 the
// containers of choose()'s 9 to 12; 25 the armature node.
struct NodeChoice {
  editor::NodeReaderProtocol* reader;
  const char* className;
};

// The armature export the armature node seeds name ("fuzz_armature.ExportJson":
// two bones, a looping movement "walk" with an event, a hidden display and a
// short custom curve), written on first use.
inline void writeFuzzArmature() {
  static const bool written = [] {
    const std::string bone = R"("x":0,"y":0,"z":0,"kX":0,"kY":0,"cX":1,"cY":1)";
    const std::string exportJson =
        R"({"content_scale":1.0,"armature_data":[{"kind":"armature","version":1.1,"name":"fuzz_armature",)"
        R"("bone_data":[{"name":"body","parent":"",)" + bone +
        R"(,"display_data":[{"name":"fuzz_frame.png","displayType":0,"skin_data":[{"x":0,"y":0,"cX":1,"cY":1,)"
        R"("kX":0,"kY":0}]}]},{"name":"arm","parent":"body",)" + bone +
        R"(,"display_data":[]}]}],"animation_data":[{"name":"fuzz_armature","mov_data":[{"name":"walk",)"
        R"("lp":true,"drTW":8,"to":2,"dr":9,"sc":1,"twE":0,"mov_bone_data":[{"name":"body","dl":0,)"
        R"("frame_data":[{)" + bone + R"(,"twE":-1,"twEP":[0.25,0.75],"dI":0,"evt":"step","dr":4,"fi":0},)"
        R"({"x":8,"y":0,"z":1,"kX":1,"kY":-1,"cX":1,"cY":1,"twE":0,"dI":-1,"dr":4,"fi":4},)"
        R"({)" + bone + R"(,"twE":4,"dI":0,"dr":1,"fi":8}]}]}]}],"texture_data":[]})";
    fuzz_support::writeFile("fuzz_armature.ExportJson", reinterpret_cast<const uint8_t*>(exportJson.data()),
                            exportJson.size());
    return true;
  }();
  (void)written;
}

inline NodeChoice chooseNodeReader(uint8_t byte) {
  const uint8_t pick = byte % 26;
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
    case 11:
      return {BoneNodeReader::getInstance(), "BoneNode"};
    case 12:
      return {SkeletonNodeReader::getInstance(), "SkeletonNode"};
    case 13:
    case 14:
    case 15: {
      const Choice choice = choose(pick - 7);
      return {choice.reader, choice.className};
    }
    case 16:
      return {editor::GameMapReader::getInstance(), "GameMap"};
    case 17:
      return {editor::Node3DReader::getInstance(), "Node3D"};
    case 18:
      return {editor::Sprite3DReader::getInstance(), "Sprite3D"};
    case 19:
      return {editor::Particle3DReader::getInstance(), "Particle3D"};
    case 20:
      return {editor::TextReader::getInstance(), "Text"};
    case 21:
    case 22:
    case 23:
    case 24: {
      const Choice choice = choose(pick - 12);
      return {choice.reader, choice.className};
    }
    case 25:
      writeFuzzArmature();
      return {ArmatureNodeReader::getInstance(), "ArmatureNode"};
    default: {
      const Choice choice = choose(pick);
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

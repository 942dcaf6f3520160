#pragma once
// editor::WidgetReader: the reader of plain widgets (class "Widget") and the
// base of every widget reader. It owns what all widgets share (name, tag,
// action tag, size and position with their percent forms, scale, rotation,
// visibility, touch, colour, opacity, anchor, flips, layout parameters, the
// layout component, the extension component and the callback names) in the
// four forms of the editor's exports: the older JSON and binary UI exports,
// the editor's XML and the .ksb table.
//
// The binary passes record size, position, colour, opacity and anchor while
// walking a widget's keys and apply them at the end. That scratch state
// belongs to the reader's singleton (each reader class has its own), so one
// reader must not read two widgets at once. beginBasicProperties renews the
// position, colour, opacity and anchor only: a widget without percent or
// size keys takes what the previous widget read by the same reader left.
#include <functional>
#include <string>

#include <rapidjson/fwd.h>

#include "2d/SpriteFrameCache.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"
#include "editor-support/WidgetReaderProtocol.h"
#include "platform/FileUtils.h"
#include "ui/Widget.h"

namespace editor {

class WidgetReader : public kite::Ref, public WidgetReaderProtocol, public NodeReaderProtocol {
 public:
  // The singleton, or null when it cannot be allocated.
  static WidgetReader* getInstance();
  // The object factory's creator, registered as "WidgetReader".
  static kite::Ref* createInstance();

  ~WidgetReader() override = default;

  // The older JSON export's shared keys; colours are left to
  // setColorPropsFromJsonDictionary, which each widget reader calls last.
  void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
  // Opacity, colour (white for absent keys), anchor point and flips.
  virtual void setColorPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
  // The older binary export's 21 common keys between begin and end.
  void setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) override;
  // A flatbuffers::WidgetOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::WidgetOptions table to the widget `node`; absent
  // structures leave their property as it stands.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* widgetOptions) override;
  // A new widget with the table applied, autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* widgetOptions) override;

  // Value converters of the binary export: C atoi; true exactly when
  // textToInt gives 1 ("true" is false); the engine's atof narrowed.
  std::function<int(const std::string&)> textToInt;
  std::function<bool(const std::string&)> textToBool;
  std::function<float(const std::string&)> textToFloat;

  // Runs load(path, type) for a .ksb image only when it can succeed: a file
  // that exists (type 0) or a frame the sprite-frame cache knows (type 1; no
  // sheet is loaded here). Anything else, an absent table included, loads
  // nothing and says nothing.
  template <typename Load>
  static void loadImageIfPresent(const flatbuffers::ResourceData* resource, Load load);

 protected:
  WidgetReader();

  // Which keys setBasicPropertyFromBinary knows: the base pass's 21, or
  // those plus the 8 colour, flip and anchor keys of the widget readers.
  enum class CommonKeys { BASIC, EXTENDED };

  // One key of a binary options node: true when it is a common key of the
  // set, which it then handles (at once or into the recorded values).
  // `child` is the key's record, read for "layoutParameter".
  bool setBasicPropertyFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* child,
                                  const std::string& key, const char* value, CommonKeys keys);

  // Calls visit(child, key, value) for every child of a binary node, in order.
  template <typename Visit>
  static void forEachBinaryChild(KiteLoader* loader, KiteBinaryNode* node, Visit visit);

  void beginBasicProperties(kite::ui::Widget* widget);
  void endBasicProperties(kite::ui::Widget* widget);

  // The text of `key` in a JSON resource object: as is for type 1, after
  // the older UI loader's folder for type 0, "" for other types.
  std::string getResourcePathFromJson(const rapidjson::Value& resource, const std::string& key,
                                      kite::ui::Widget::TextureResType type);
  // The same for a binary resource entry, whose child 0 holds the path: a
  // text shorter than 3 characters gives "".
  std::string getResourcePathFromBinary(KiteLoader* loader, KiteBinaryNode* resource,
                                        kite::ui::Widget::TextureResType type);
  // The resource type of a binary resource entry: textToInt of child 2.
  kite::ui::Widget::TextureResType getResourceTypeFromBinary(KiteLoader* loader, KiteBinaryNode* resource);
  // The older UI loader's folder ("" when it cannot be made).
  static std::string guiFilePath();
  // Child `index` of a binary entry's value text; "" when the entry has
  // fewer children (a short entry must not read its neighbours).
  static const char* binaryChildValue(KiteLoader* loader, KiteBinaryNode* entry, int index);

  // A .ksb colour (alpha first in the file) as the engine's.
  static kite::Color4B colorFromKsb(const flatbuffers::Color& color) {
    return kite::Color4B(color.r(), color.g(), color.b(), color.a());
  }

  void setAnchorPointFromJson(kite::ui::Widget* widget, const rapidjson::Value& options);
  // For the widget readers: the shared part of their XML conversion and of
  // their .ksb apply, through the base singleton. An absent table skips
  // the apply.
  static flatbuffers::Offset<flatbuffers::WidgetOptions> createCommonOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder);
  static void setCommonPropsWithFlatBuffers(kite::ui::Widget* widget, const flatbuffers::WidgetOptions* options);

  // The layout-component step of the .ksb apply.
  void applyLayoutComponent(kite::Node* widget, const flatbuffers::WidgetOptions* options);


  // The panel reader sets it for "adaptScreen": endBasicProperties then
  // takes the window size as the recorded width and height.
  bool _isAdaptScreen = false;

  // Recorded by the binary passes; see the class comment.
  float _sizePercentX = 0.0f;
  float _sizePercentY = 0.0f;
  float _positionPercentX = 0.0f;
  float _positionPercentY = 0.0f;
  float _width = 0.0f;
  float _height = 0.0f;
  kite::Color3B _color = kite::Color3B(0, 0, 0);
  // Its low byte is applied.
  int _opacity = 255;
  kite::Vec2 _position;
  kite::Vec2 _anchorPoint;

 private:
  // A resource text as a widget loads it: type 0 after the older UI
  // loader's folder, type 1 as is, "" for other types and for "".
  static std::string pathForTextureType(const std::string& text, kite::ui::Widget::TextureResType type);
  void setLayoutParameterFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* parameter);

  friend WidgetReader* readerInstance<WidgetReader>();
};

template <typename Visit>
void WidgetReader::forEachBinaryChild(KiteLoader* loader, KiteBinaryNode* node, Visit visit) {
  if (loader == nullptr || node == nullptr) return;
  KiteBinaryNode* children = node->getChildArray(loader);
  const int count = node->getChildNum(loader);
  for (int i = 0; i < count && children != nullptr; ++i) {
    KiteBinaryNode* child = &children[i];
    visit(child, std::string(child->getName(loader)), child->getValue(loader));
  }
}

template <typename Load>
void WidgetReader::loadImageIfPresent(const flatbuffers::ResourceData* resource, Load load) {
  if (resource == nullptr || !ksb::drawCopiedTexts({resource->path()})) return;
  const std::string path = ksb::str(resource->path());
  switch (resource->resourceType()) {
    case 0:
      if (kite::FileUtils::getInstance()->isFileExist(path)) load(path, kite::ui::Widget::TextureResType::LOCAL);
      break;
    case 1:
      if (kite::SpriteFrameCache::getInstance()->getSpriteFrameByName(path) != nullptr) {
        load(path, kite::ui::Widget::TextureResType::PLIST);
      }
      break;
    default:
      break;
  }
}

}  // namespace editor

#pragma once
// Fixtures for the widget reader tests: a widget's whole loaded state as one
// line, generated images and a sprite sheet on disk, options tables
// converted from XML snippets, and older binary containers from JSON text.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/SpriteFrameCache.h"
#include "ContainerTestSupport.h"
#include "KsbTestSupport.h"
#include "editor-support/GUIReader.h"
#include "base/Director.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/WidgetReader.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/TextureCache.h"
#include "ui/Widget.h"

namespace widget_reader_test {

// Everything the widget reader sets, in one line.
inline std::string widgetState(kite::ui::Widget* widget) {
  char text[512];
  snprintf(text, sizeof(text),
           " | flip %d %d ignore %d touch %d action %d callback '%s' '%s' percent size (%g, %g) position (%g, %g)",
           widget->isFlippedX(), widget->isFlippedY(), widget->isIgnoreContentAdaptWithSize(),
           widget->isTouchEnabled(), widget->getActionTag(), widget->getCallbackType().c_str(),
           widget->getCallbackName().c_str(), widget->getSizePercent().x, widget->getSizePercent().y,
           widget->getPositionPercent().x, widget->getPositionPercent().y);
  return ksb_test::nodeState(widget) + text;
}

// The widget's current layout parameter as text.
inline std::string parameterState(kite::ui::Widget* widget) {
  kite::ui::LayoutParameter* parameter = widget->getLayoutParameter();
  if (parameter == nullptr) return "none";
  const kite::ui::Margin& m = parameter->getMargin();
  char text[256];
  if (auto* linear = dynamic_cast<kite::ui::LinearLayoutParameter*>(parameter)) {
    snprintf(text, sizeof(text), "linear gravity %d margin %g %g %g %g", static_cast<int>(linear->getGravity()),
             m.left, m.top, m.right, m.bottom);
  } else if (auto* relative = dynamic_cast<kite::ui::RelativeLayoutParameter*>(parameter)) {
    snprintf(text, sizeof(text), "relative '%s' to '%s' align %d margin %g %g %g %g",
             relative->getRelativeName().c_str(), relative->getRelativeToWidgetName().c_str(),
             static_cast<int>(relative->getAlign()), m.left, m.top, m.right, m.bottom);
  } else {
    return "other";
  }
  return text;
}

// A solid RGBA PNG.
inline std::string solidPng(int width, int height, kite::Color4B colour) {
  return sheet_fixtures::filledCanvas(width, height, colour).png();
}

// 8 × 8: a 2-pixel red border around a blue centre, for nine-slice pictures.
inline std::string framedPng() {
  sheet_fixtures::Canvas canvas(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool border = x < 2 || y < 2 || x >= 6 || y >= 6;
      uint8_t* p = &canvas.pixels[static_cast<size_t>((y * 8 + x) * 4)];
      p[0] = border ? 255 : 0;
      p[2] = border ? 0 : 255;
      p[3] = 255;
    }
  }
  return canvas.png();
}

// GL ready, two images on disk ("red.png" 8 × 8 and "blue.png" 4 × 4) and a
// sheet "ui.plist" whose frame "green.png" (6 × 6) sits in the frame cache;
// everything goes again at the end.
class WidgetReaderFixture : public kite_test::GLDrawTest {
 protected:
  void SetUp() override {
    kite_test::GLDrawTest::SetUp();
    if (HasFatalFailure()) return;
    redPath = dir.write("red.png", solidPng(8, 8, kite::Color4B(255, 0, 0, 255)));
    bluePath = dir.write("blue.png", solidPng(4, 4, kite::Color4B(0, 0, 255, 255)));
    dir.write("ui.png", solidPng(6, 6, kite::Color4B(0, 255, 0, 255)));
    kite::ValueMap frames;
    frames["green.png"] = sheet_fixtures::frameDict(0, {0, 0, 6, 6, false, 0, 0, 6, 6, {}});
    sheetPath = sheet_fixtures::writePlist(dir, "ui.plist", sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0)));
    kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetPath);
  }
  void TearDown() override {
    // A JSON layout load leaves its folder as the older reader's path.
    editor::GUIReader::getInstance()->setFilePath("");
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::SpriteFrameCache::destroyInstance();
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    kite_test::GLDrawTest::TearDown();
  }

  kite::testing_support::TempDir dir;
  std::string redPath;
  std::string bluePath;
  std::string sheetPath;
};

// The options table a reader writes for an XML snippet, read in place, and
// the sprite-sheet names the conversion collected.
class ConvertedXml {
 public:
  ConvertedXml(const std::string& readerName, const std::string& xml) {
    EXPECT_EQ(_xml.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    editor::NodeReaderProtocol* reader =
        editor::toNodeReader(kite::ObjectFactory::getInstance()->createObject(readerName));
    EXPECT_NE(reader, nullptr) << readerName;
    editor::FlatBuffersSerialize* serializer = editor::FlatBuffersSerialize::getInstance();
    serializer->clearSpriteSheetNames();
    const auto offset = reader->createOptionsWithFlatBuffers(_xml.RootElement(), &_builder);
    for (const auto& name : serializer->_spriteSheetNames) _sheetOffsets.push_back(name.o);
    serializer->clearSpriteSheetNames();
    _builder.Finish(offset);
    for (flatbuffers::uoffset_t offset : _sheetOffsets) {
      const uint8_t* at = _builder.GetBufferPointer() + _builder.GetSize() - offset;
      sheets.push_back(reinterpret_cast<const flatbuffers::String*>(at)->str());
    }
  }
  const flatbuffers::Table* table() const {
    return flatbuffers::GetRoot<flatbuffers::Table>(_builder.GetBufferPointer());
  }
  template <typename Options>
  const Options* as() const {
    return flatbuffers::GetRoot<Options>(_builder.GetBufferPointer());
  }

  std::vector<std::string> sheets;

 private:
  tinyxml2::XMLDocument _xml;
  flatbuffers::FlatBufferBuilder _builder;
  std::vector<flatbuffers::uoffset_t> _sheetOffsets;
};

// A scalar of an options table as text, or "absent" when the writer left
// it out.
template <typename Options, typename Value>
std::string storedField(const Options* options, flatbuffers::voffset_t field, Value value) {
  return reinterpret_cast<const flatbuffers::Table*>(options)->CheckField(field) ? std::to_string(value) : "absent";
}

// An older binary container encoded from JSON text; its root object is the
// widget's options node.
class BinaryOptions {
 public:
  explicit BinaryOptions(const std::string& json) : _bytes(container_test::encode(json)) {
    EXPECT_TRUE(_loader.readBinaryBuffer(_bytes.data(), _bytes.size())) << json;
  }
  editor::KiteLoader* loader() { return &_loader; }
  editor::KiteBinaryNode* root() { return _loader.getRootNode(); }

 private:
  std::string _bytes;
  editor::KiteLoader _loader;
};

// Applies the JSON text through the reader's older JSON form.
inline void applyJson(editor::WidgetReader* reader, kite::ui::Widget* widget, const std::string& json) {
  rapidjson::Document document;
  document.Parse(json.c_str());
  ASSERT_FALSE(document.HasParseError()) << json;
  reader->setPropsFromJsonDictionary(widget, document);
}

// Applies the JSON text, encoded as an older binary container, through the
// reader's binary form.
inline void applyBinary(editor::WidgetReader* reader, kite::ui::Widget* widget, const std::string& json) {
  BinaryOptions options(json);
  reader->setPropsFromBinary(widget, options.loader(), options.root());
}

}  // namespace widget_reader_test

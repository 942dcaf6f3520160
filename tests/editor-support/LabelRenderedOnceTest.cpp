// A button's title and a text widget's label read inside a load: their
// system-font text is rendered once, after the reader has set every
// property, and its pixels are drawn from the load then; they show the
// picture and take the size that the label of the same text, font and
// size shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WidgetReaderTestSupport.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/LoadAllowance.h"
#include "editor-support/ButtonReader.h"
#include "editor-support/TextReader.h"
#include "editor-support/WidgetPropertiesReader0300.h"
#include "renderer/Texture2D.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace label_rendered_once_test {

using kite::LoadAllowance;
using widget_reader_test::ConvertedXml;

constexpr char kFont[] = "Sans";
constexpr int kFontSize = 40;
constexpr char kTitle[] = "Go";
constexpr char kText[] = "Hello";

// Builds one node of the older layout as JSON text. The options are raw JSON and the children are
// entries the caller has already joined, so entry("Panel", "{}") gives {"classname": "Panel",
// "options": {}, "children": []}.
std::string entry(const std::string& className, const std::string& options, const std::string& children = "") {
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": [)" + children + "]}";
}

// The older layout file: a panel over a button with a title and a text.
std::string layoutFile(bool binary) {
  // The binary container keeps every value as text.
  const auto number = [binary](int value) {
    // In the binary form a font size of 40 becomes the quoted "40", and in the JSON form it stays
    // the bare 40, so one layout text feeds both readers.
    return binary ? "\"" + std::to_string(value) + "\"" : std::to_string(value);
  };
  // The same font fragment goes into the options of both the button and the text, so both render
  // kFont at kFontSize, like the labels made alone below.
  const std::string font = R"("fontName": ")" + std::string(kFont) + R"(", "fontSize": )" + number(kFontSize);
  // Follows the same rule as number: a quoted "1" in the binary form, a JSON boolean in the other.
  const std::string ignoreSize = binary ? R"("ignoreSize": "1")" : R"("ignoreSize": true)";
  // The button carries kTitle and the fill colour 1, 2, 3 that titleAlone is given below. The text
  // carries only kText, so its colour stays the default, as textAlone's does.
  return R"({"widgetTree": )" +
         entry("Panel", "{}",
               entry("Button", R"({"name": "button", )" + ignoreSize + R"(, "text": ")" + kTitle +
                                   R"(", "textColorR": )" + number(1) + R"(, "textColorG": )" + number(2) +
                                   R"(, "textColorB": )" + number(3) + ", " + font + "}") +
                   ", " + entry("Label", R"({"name": "text", )" + ignoreSize + R"(, "text": ")" + kText + "\", " +
                                             font + "}")) +
         "}";
}

// What the label shows, as text: its font, colour and the size of its
// rendered texture; whether anything is left to render.
std::string picture(kite::Label* label) {
  // Name, size and fill colour come from the label's own font definition, so the string shows what
  // the reader finally wrote into the label, not what the widget was asked for.
  const kite::FontDefinition& font = label->getFontDefinition();
  kite::Sprite* sprite = label->getTextSprite();
  // A label that has no text sprite yet reports "none" instead of being dereferenced.
  kite::Texture2D* texture = sprite != nullptr ? sprite->getTexture() : nullptr;
  // " dirty" is appended while either the content flag or the system-font flag is still set. A
  // label that would render again on its next visit therefore never matches the reference
  // pictures, which were taken after updateContent.
  return "'" + label->getString() + "' " + font._fontName + " " + std::to_string(font._fontSize) + " colour " +
         std::to_string(font._fontFillColor.r) + " " + std::to_string(font._fontFillColor.g) + " " +
         std::to_string(font._fontFillColor.b) + " texture " +
         (texture != nullptr ? std::to_string(texture->getPixelsWide()) + "x" + std::to_string(texture->getPixelsHigh())
                             : "none") +
         (label->isContentDirty() || label->isSystemFontDirty() ? " dirty" : "");
}

// Width times height in 64 bits, so a 60 x 48 texture counts 2880. Unlike picture, it dereferences
// the text sprite and texture without checking them.
uint64_t texturePixels(kite::Label* label) {
  kite::Texture2D* texture = label->getTextSprite()->getTexture();
  return static_cast<uint64_t>(texture->getPixelsWide()) * static_cast<uint64_t>(texture->getPixelsHigh());
}

// Adds nothing of its own: setup and teardown come from the shared widget-reader fixture.
class LabelRenderedOnceTest : public widget_reader_test::WidgetReaderFixture {};

TEST_F(LabelRenderedOnceTest, ButtonTitleAndTextAreRenderedOnceInsideTheLoad) {
  // The same text in a label of its own, outside any load.
  kite::Label* titleAlone = kite::Label::createWithSystemFont(kTitle, kFont, kFontSize);
  // Alpha 255 with 1, 2, 3 matches textColorR/G/B in the layout file and the TextColor element of
  // the .ksb form, so the title pictures can be equal.
  titleAlone->setTextColor(kite::Color4B(1, 2, 3, 255));
  kite::Label* textAlone = kite::Label::createWithSystemFont(kText, kFont, kFontSize);
  // Renders both texts now, outside any load, so the reference pictures, sizes and pixel counts
  // come from rendered labels and not dirty ones.
  titleAlone->updateContent();
  textAlone->updateContent();
  // Without a system font for kFont there is no sprite to compare, and the test stops here instead
  // of comparing empty pictures.
  ASSERT_NE(titleAlone->getTextSprite(), nullptr) << "no system font renders " << kFont;
  const std::string titlePicture = picture(titleAlone);
  const std::string textPicture = picture(textAlone);
  const kite::Size titleSize = titleAlone->getContentSize();
  const kite::Size textSize = textAlone->getContentSize();
  // The pixels a load should draw if each text is rendered exactly once; a second render of either
  // text would add its texture's pixels again.
  const uint64_t onceEach = texturePixels(titleAlone) + texturePixels(textAlone);

  struct Read {
    kite::ui::Button* button;
    kite::ui::Text* text;
  };
  // The .ksb button keeps the size its file gives.
  const kite::Size ksbButtonSize(50, 30);
  // Each row names a form, a call that reads the button and the text from that form, and the
  // button size it expects. The JSON and binary rows set ignoreSize, and they expect the button to
  // take its title's size.
  const struct {
    const char* form;
    std::function<Read()> read;
    kite::Size buttonSize;
  } forms[] = {
      {"json",
       [] {
         // The document and the reader are local to the call; only the two widgets leave the
         // lambda.
         rapidjson::Document document;
         document.Parse(layoutFile(false).c_str());
         editor::WidgetPropertiesReader0300 reader;
         // The children are found by the names given in layoutFile. A missing child or a widget of
         // another type turns into a null pointer through dynamic_cast, and the ASSERT_NE checks
         // in the loop catch it.
         kite::ui::Widget* root = reader.createWidget(document, "", "titles.json");
         return Read{dynamic_cast<kite::ui::Button*>(root->getChildByName("button")),
                     dynamic_cast<kite::ui::Text*>(root->getChildByName("text"))};
       },
       titleSize},
      {"binary",
       [] {
         // Built from the same layout text, with every number quoted as the binary container
         // expects.
         widget_reader_test::BinaryOptions file(layoutFile(true));
         editor::WidgetPropertiesReader0300 reader;
         kite::ui::Widget* root = reader.createWidgetFromBinary(file.loader(), file.root(), "titles.bin");
         return Read{dynamic_cast<kite::ui::Button*>(root->getChildByName("button")),
                     dynamic_cast<kite::ui::Text*>(root->getChildByName("text"))};
       },
       titleSize},
      {"ksb",
       [] {
         // The .ksb form gives the same font, title, text and colour as XML attributes. The Size
         // element of 50 x 30 is what ksbButtonSize expects.
         const std::string font =
             "FontName=\"" + std::string(kFont) + "\" FontSize=\"" + std::to_string(kFontSize) + "\"";
         const ConvertedXml button("ButtonReader",
                                   "<AbstractNodeData ButtonText=\"" + std::string(kTitle) + "\" " + font +
                                       R"(><TextColor R="1" G="2" B="3" /><Size X="50" Y="30" /></AbstractNodeData>)");
         const ConvertedXml text("TextReader", "<AbstractNodeData LabelText=\"" + std::string(kText) + "\" " + font +
                                                   " />");
         // Both nodes are created straight from flatbuffer tables through the readers' singletons,
         // with no parent layout around them.
         return Read{dynamic_cast<kite::ui::Button*>(
                         editor::ButtonReader::getInstance()->createNodeWithFlatBuffers(button.table())),
                     dynamic_cast<kite::ui::Text*>(
                         editor::TextReader::getInstance()->createNodeWithFlatBuffers(text.table()))};
       },
       ksbButtonSize},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.form);
    // Value-initialised, so both pointers start null before the read.
    Read read{};
    uint64_t pixels = 0;
    {
      // Everything form.read builds is created while this scope is open.
      const LoadAllowance::Scope load("titles");
      read = form.read();
      ASSERT_NE(read.button, nullptr);
      ASSERT_NE(read.text, nullptr);
      // The pixel count is read inside the block, before the scope ends.
      pixels = LoadAllowance::drawn(LoadAllowance::Kind::PIXELS);
    }
    // The renderers are checked after the load has closed, so any rendering done after the reader
    // returned would show up in the counts below.
    kite::Label* title = read.button->getTitleRenderer();
    auto* label = dynamic_cast<kite::Label*>(read.text->getVirtualRenderer());
    ASSERT_NE(title, nullptr);
    ASSERT_NE(label, nullptr);
    // A count of 1 means the label rendered exactly once. A count of 0 would leave it dirty, and 2
    // would mean it rendered before the reader set its last property.
    EXPECT_EQ(title->getContentUpdateCount(), 1u);
    EXPECT_EQ(label->getContentUpdateCount(), 1u);
    EXPECT_EQ(picture(title), titlePicture);
    EXPECT_EQ(picture(label), textPicture);
    // The pixels drawn during the load must equal one rendering of each text, as in onceEach.
    EXPECT_EQ(pixels, onceEach);
    EXPECT_EQ(read.button->getContentSize(), form.buttonSize);
    EXPECT_EQ(read.text->getContentSize(), textSize);
    // Drains the autorelease pool so the next form starts without this form's widgets still held.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

}  // namespace label_rendered_once_test

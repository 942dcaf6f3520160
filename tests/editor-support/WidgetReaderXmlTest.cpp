// The editor's XML through the readers' own conversion, then applied: the
// tables each conversion writes and the widgets they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetReaderTestSupport.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace widget_reader_xml_test {

using widget_reader_test::ConvertedXml;
using widget_reader_test::widgetState;

// Adds a build step that turns a converted table back into a widget through the reader named.
class WidgetReaderXmlTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  kite::ui::Widget* build(const std::string& readerName, const ConvertedXml& converted) {
    editor::NodeReaderProtocol* reader =
        editor::toNodeReader(kite::ObjectFactory::getInstance()->createObject(readerName));
    // The reader is made by its registered name. The result is null when the node it creates is
    // not a widget.
    return dynamic_cast<kite::ui::Widget*>(reader->createNodeWithFlatBuffers(converted.table()));
  }
};

// The element's name does not matter; only its attributes and children.
std::string element(const std::string& attributes, const std::string& children = "") {
  return "<AbstractNodeData " + attributes + ">" + children + "</AbstractNodeData>";
}

TEST_F(WidgetReaderXmlTest, EveryReaderConvertsAndAppliesTheSharedPartAlike) {
  const std::string xml = element(
      R"(Name="w" ActionTag="7" Tag="3" ZOrder="4" Alpha="128" RotationSkewX="5" RotationSkewY="6" Rotation="90"
         Visible="False" VisibleForFrame="False" FlipX="True" TouchEnable="True" UserData="cp" FrameEvent="ev"
         CallBackType="Touch" CallBackName="onTouch" HorizontalEdge="Left" VerticalEdge="BothEdge" LeftMargin="1")",
      R"(<Position X="10" Y="20" /><AnchorPoint ScaleX="0.25" ScaleY="0.75" /><CColor R="10" />
         <Size X="40" Y="30" />)");
  // Derived from the attributes: Alpha 128 gives opacity 128, a CColor with only R gives colour
  // (10, 255, 255), Visible False gives visible 0, and with no Scale element the scale stays (1,
  // 1).
  const std::string expected =
      "name 'w' pos (10, 20) scale (1, 1) skew (5, 6) anchor (0.25, 0.75) z 4 visible 0 size (40, 30) opacity 128 "
      "colour (10, 255, 255) tag 3 cascade 1 1 extension tag 7 'cp'; percent position 0 0 0 0, percent size 0 0 0 0, "
      "stretch 0 0, edges 0 3, margins l1 r0 t0 b0 | flip 1 0 ignore 0 touch 1 action 7 callback 'Touch' 'onTouch' "
      "percent size (0, 0) position (0, 0)";
  // The same XML goes through three readers. Each must write the same shared table fields and give
  // the same widget state.
  for (const char* reader : {"WidgetReader", "ButtonReader", "ImageViewReader"}) {
    const ConvertedXml converted(reader, xml);
    const flatbuffers::WidgetOptions* common = editor::ksb::commonOptions(converted.table());
    // The widget reader's root table is itself WidgetOptions. For the other readers, commonOptions
    // finds it inside their own table, so for this reader the first lookup is replaced.
    if (std::string(reader) == "WidgetReader") common = converted.as<flatbuffers::WidgetOptions>();
    ASSERT_NE(common, nullptr) << reader;
    EXPECT_FALSE(common->ignoreSize()) << reader;
    // FrameEvent does not appear in the state line, so it is checked in the table.
    EXPECT_STREQ(common->frameEvent()->c_str(), "ev") << reader;
    kite::ui::Widget* widget = build(reader, converted);
    ASSERT_NE(widget, nullptr) << reader;
    EXPECT_EQ(widgetState(widget), expected) << reader;
  }
}

TEST_F(WidgetReaderXmlTest, BareElementStoresEveryStructAndString) {
  // Even with no attributes or children, each string and struct is still written, filled with
  // defaults.
  const ConvertedXml converted("WidgetReader", "<AbstractNodeData />");
  const auto* options = converted.as<flatbuffers::WidgetOptions>();
  for (const flatbuffers::String* text : {options->name(), options->frameEvent(), options->customProperty(),
                                          options->callBackType(), options->callBackName()}) {
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->size(), 0u);
  }
  EXPECT_NE(options->rotationSkew(), nullptr);
  EXPECT_NE(options->position(), nullptr);
  EXPECT_EQ(options->scale()->x(), 1.0f);
  EXPECT_EQ(options->scale()->y(), 1.0f);
  EXPECT_NE(options->anchorPoint(), nullptr);
  // Four bytes add up to 4 × 255 = 1020 only when each is 255, so the colour defaults to opaque
  // white.
  EXPECT_EQ(options->color()->a() + options->color()->r() + options->color()->g() + options->color()->b(), 4 * 255);
  EXPECT_NE(options->size(), nullptr);
  EXPECT_TRUE(options->visible());
}

TEST_F(WidgetReaderXmlTest, ButtonFieldsAndTheirDefaults) {
  // Each case converts one snippet through ButtonReader and checks only the fields it concerns.
  const struct {
    const char* what;
    std::string xml;
    std::function<void(const flatbuffers::ButtonOptions*)> check;
  } cases[] = {
      {"bare element", element(""),
       [](const flatbuffers::ButtonOptions* o) {
         // Defaults when nothing is given: font size 14, opaque white text, opaque black outline
         // and shadow, outline size 1, shadow offset (2, −2), a zero scale-9 size and empty
         // resource strings.
         EXPECT_EQ(o->fontSize(), 14);
         EXPECT_EQ(o->textColor()->a() + o->textColor()->r() + o->textColor()->g() + o->textColor()->b(), 4 * 255);
         EXPECT_EQ(o->outlineColor()->a(), 255);
         EXPECT_EQ(o->outlineColor()->r() + o->outlineColor()->g() + o->outlineColor()->b(), 0);
         EXPECT_EQ(o->shadowColor()->a(), 255);
         EXPECT_EQ(o->shadowColor()->r() + o->shadowColor()->g() + o->shadowColor()->b(), 0);
         EXPECT_TRUE(o->displayState());
         EXPECT_EQ(o->outlineSize(), 1);
         EXPECT_EQ(o->shadowOffsetX(), 2.0f);
         EXPECT_EQ(o->shadowOffsetY(), -2.0f);
         EXPECT_EQ(o->scale9Size()->width() + o->scale9Size()->height(), 0.0f);
         EXPECT_STREQ(o->normalData()->path()->c_str(), "");
         EXPECT_EQ(o->normalData()->resourceType(), 0);
         EXPECT_STREQ(o->fontResource()->plistFile()->c_str(), "");
       }},
      {"text colour alpha", element("", R"(<TextColor A="7" R="1" G="2" B="300" />)"),
       [](const flatbuffers::ButtonOptions* o) {
         // The text colour ignores the A attribute and stays at 255. B 300 keeps only its low
         // byte: 300 & 0xFF = 44.
         EXPECT_EQ(o->textColor()->a(), 255);
         EXPECT_EQ(o->textColor()->r(), 1);
         EXPECT_EQ(o->textColor()->b(), 300 & 0xFF);
       }},
      {"size without scale-9", element(R"(Scale9Enable="true")", R"(<Size X="50" Y="60" />)"),
       [](const flatbuffers::ButtonOptions* o) {
         // Here lowercase "true" leaves scale-9 off, and the Size element then does not reach
         // scale9Size.
         EXPECT_FALSE(o->scale9Enabled());
         EXPECT_EQ(o->scale9Size()->width() + o->scale9Size()->height(), 0.0f);
       }},
      {"size with scale-9",
       element(R"(Scale9Enable="True" Scale9OriginX="1" Scale9OriginY="2" Scale9Width="3" Scale9Height="4")",
               R"(<Size X="50" Y="60" />)"),
       [](const flatbuffers::ButtonOptions* o) {
         EXPECT_TRUE(o->scale9Enabled());
         // With "True", scale9Size takes the Size element, 50 × 60. The cap insets come from the
         // Scale9 attributes: x + y = 1 + 2 = 3 and width + height = 3 + 4 = 7.
         EXPECT_EQ(o->scale9Size()->width(), 50.0f);
         EXPECT_EQ(o->scale9Size()->height(), 60.0f);
         EXPECT_EQ(o->capInsets()->x() + o->capInsets()->y(), 3.0f);
         EXPECT_EQ(o->capInsets()->width() + o->capInsets()->height(), 7.0f);
       }},
      {"title attributes",
       element(R"(ButtonText="Go" FontSize="22" FontName="Sans" DisplayState="False" OutlineEnabled="True"
                  OutlineSize="3" ShadowEnabled="True" ShadowOffsetX="4" ShadowOffsetY="5" ShadowBlurRadius="6")",
               R"(<OutlineColor A="1" R="2" G="3" B="4" /><ShadowColor R="9" />)"),
       [](const flatbuffers::ButtonOptions* o) {
         EXPECT_STREQ(o->text()->c_str(), "Go");
         EXPECT_STREQ(o->fontName()->c_str(), "Sans");
         EXPECT_EQ(o->fontSize(), 22);
         EXPECT_FALSE(o->displayState());
         EXPECT_TRUE(o->outlineEnabled() && o->shadowEnabled());
         // Sums keep the checks short: outline 3 + blur 6 = 9, and the offsets 4 + 5 = 9.
         EXPECT_EQ(o->outlineSize() + o->shadowBlurRadius(), 9);
         EXPECT_EQ(o->shadowOffsetX() + o->shadowOffsetY(), 9.0f);
         // 1 × 1000 + 4 = 1004: unlike the text colour, the outline colour keeps its A attribute.
         // A shadow colour given only R stays opaque.
         EXPECT_EQ(o->outlineColor()->a() * 1000 + o->outlineColor()->b(), 1004);
         EXPECT_EQ(o->shadowColor()->a(), 255);
         EXPECT_EQ(o->shadowColor()->r(), 9);
       }},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("ButtonReader", c.xml);
    // Placed after the conversion, so failures inside the constructor report the XML rather than
    // this name.
    SCOPED_TRACE(c.what);
    c.check(converted.as<flatbuffers::ButtonOptions>());
  }
}

// Only MarkedSubImage and PlistSubImage images add their plist to the collected sheets. Normal,
// Default, a missing Type and the font resource add none.
TEST_F(WidgetReaderXmlTest, OnlyImagesOfSpriteFramesAddTheirSheet) {
  const struct {
    const char* reader;
    std::string children;
    std::vector<std::string> sheets;
  } cases[] = {
      {"ButtonReader",
       R"(<NormalFileData Type="MarkedSubImage" Path="n.png" Plist="a.plist" />
          <PressedFileData Type="Normal" Path="p.png" Plist="b.plist" />
          <DisabledFileData Type="PlistSubImage" Path="d.png" Plist="c.plist" />
          <FontResource Type="PlistSubImage" Path="f.ttf" Plist="font.plist" />)",
       {"a.plist", "c.plist"}},
      {"ImageViewReader", R"(<FileData Type="MarkedSubImage" Path="i.png" Plist="i.plist" />)", {"i.plist"}},
      {"ImageViewReader", R"(<FileData Type="Default" Path="i.png" Plist="i.plist" />)", {}},
      {"ImageViewReader", R"(<FileData Path="i.png" />)", {}},
      {"ImageViewReader", "", {}},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted(c.reader, element("", c.children));
    // The comparison is order-sensitive: sheets must come out in the order their images appear.
    EXPECT_EQ(converted.sheets, c.sheets) << c.reader << c.children;
  }

  const ConvertedXml button("ButtonReader", element("", cases[0].children));
  const auto* options = button.as<flatbuffers::ButtonOptions>();
  // Both sprite-frame kinds store resource type 1 and Normal stores 0. The Normal image still
  // keeps its plist name, b.plist, even though it is not collected.
  EXPECT_EQ(options->normalData()->resourceType(), 1);
  EXPECT_EQ(options->pressedData()->resourceType(), 0);
  EXPECT_EQ(options->disabledData()->resourceType(), 1);
  // The font resource is typed 1, yet font.plist is not among the collected sheets.
  EXPECT_EQ(options->fontResource()->resourceType(), 1);
  EXPECT_STREQ(options->pressedData()->plistFile()->c_str(), "b.plist");

  const ConvertedXml marked("ImageViewReader", element("", cases[1].children));
  EXPECT_EQ(marked.as<flatbuffers::ImageViewOptions>()->fileNameData()->resourceType(), 1);
  EXPECT_STREQ(marked.as<flatbuffers::ImageViewOptions>()->fileNameData()->path()->c_str(), "i.png");
  const ConvertedXml none("ImageViewReader", element(""));
  // With no FileData, the resource data is still written, typed 0 with an empty path and plist.
  const flatbuffers::ResourceData* empty = none.as<flatbuffers::ImageViewOptions>()->fileNameData();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->resourceType(), 0);
  EXPECT_STREQ(empty->path()->c_str(), "");
  EXPECT_STREQ(empty->plistFile()->c_str(), "");
}

TEST_F(WidgetReaderXmlTest, ImageViewNineSliceFromXmlDrawsAtItsSize) {
  // red.png is 8 × 8, and the insets (2, 2, 4, 4) leave a 2-pixel edge on every side, stretched
  // here to 30 × 20.
  const ConvertedXml converted(
      "ImageViewReader",
      element(R"(Scale9Enable="True" Scale9OriginX="2" Scale9OriginY="2" Scale9Width="4" Scale9Height="4")",
              "<FileData Type=\"Normal\" Path=\"" + redPath + "\" /><Size X=\"30\" Y=\"20\" />"));
  auto* image = dynamic_cast<kite::ui::ImageView*>(build("ImageViewReader", converted));
  ASSERT_NE(image, nullptr);
  // The renderer keeps the texture's size, while the content size follows the Size element.
  EXPECT_EQ(image->getVirtualRendererSize(), kite::Size(8, 8));
  EXPECT_EQ(image->getContentSize(), kite::Size(30, 20));
  EXPECT_EQ(image->getCapInsets(), kite::Rect(2, 2, 4, 4));
}

}  // namespace widget_reader_xml_test

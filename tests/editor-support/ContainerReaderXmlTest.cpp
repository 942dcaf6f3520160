// The container readers' conversion of the editor's XML into .ksb tables:
// the panel part they share, then what the scroll and list views add.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "WidgetReaderTestSupport.h"
#include "editor-support/KsbVerifier.h"

namespace container_reader_xml_test {

using widget_reader_test::ConvertedXml;
using widget_reader_test::storedField;

class ContainerReaderXmlTest : public widget_reader_test::WidgetReaderFixture {};

// Wraps attributes and children in an AbstractNodeData element, the root that each converter
// reads.
std::string element(const std::string& attributes, const std::string& children = "") {
  return "<AbstractNodeData " + attributes + ">" + children + "</AbstractNodeData>";
}

// A null struct, meaning the converter did not write it, prints as "absent". Otherwise it prints
// red, green, blue, then alpha.
std::string colour(const flatbuffers::Color* c) {
  return c == nullptr ? "absent" : std::to_string(c->r()) + " " + std::to_string(c->g()) + " " +
                                        std::to_string(c->b()) + " a" + std::to_string(c->a());
}

// Fields 0 to 11 as one line (any of the three container tables).
std::string panelFields(const flatbuffers::Table* table) {
  using Options = flatbuffers::PanelOptions;
  // Reads any container table through PanelOptions' accessors. This works only while the tables
  // keep the panel fields in the same slots.
  const auto* o = reinterpret_cast<const Options*>(table);
  const flatbuffers::ResourceData* image = o->backGroundImageData();
  char text[512];
  // The vector, insets, size and image are read without null checks, so each converted table must
  // carry them. The bare case shows they are written even with no attributes.
  snprintf(text, sizeof(text), "vector (%g, %g) insets %g %g %g %g size %gx%g image '%s' '%s' %d",
           o->colorVector()->x(), o->colorVector()->y(), o->capInsets()->x(), o->capInsets()->y(),
           o->capInsets()->width(), o->capInsets()->height(), o->scale9Size()->width(), o->scale9Size()->height(),
           image->path()->c_str(), image->plistFile()->c_str(), image->resourceType());
  // Scalars go through storedField, which prints "absent" for a field not written, telling an
  // omitted field from one stored at its default.
  return "common " + std::string(o->widgetOptions() != nullptr ? "yes" : "no") +
         " clip " + storedField(o, Options::VT_CLIPABLE, o->clipAble()) +
         " type " + storedField(o, Options::VT_COLORTYPE, o->colorType()) +
         " opacity " + storedField(o, Options::VT_BGCOLOROPACITY, o->bgColorOpacity()) +
         " scale9 " + storedField(o, Options::VT_BACKGROUNDSCALE9ENABLE, o->backGroundScale9Enable()) +
         " solid " + colour(o->bgColor()) + " start " + colour(o->bgStartColor()) + " end " + colour(o->bgEndColor()) +
         " " + text;
}

TEST_F(ContainerReaderXmlTest, PanelAttributesAndChildren) {
  // Only "True" turns a flag on, and Size is kept only with scale-9 on. BackColorAlpha 300 stores
  // 44 (300 − 256), and FirstColor G 300 gives start 0 44 0. Unknown attributes and elements
  // change nothing. ComboBoxIndex "1.9" stores 1, and a non-numeric alpha stores 0.
  const struct {
    const char* what;
    std::string xml;
    std::string expected;
  } cases[] = {
      {"bare: the start values, structures and strings always written", element(""),
       "common yes clip absent type absent opacity absent scale9 absent solid 0 0 0 a255 start 0 0 0 a255 "
       "end 0 0 0 a255 vector (0, -0.5) insets 0 0 0 0 size 0x0 image '' '' 0"},
      {"lower-case true and a size without scale-9 are ignored",
       element(R"(ClipAble="true" Scale9Enable="true")", R"(<Size X="60" Y="40" />)"),
       "common yes clip absent type absent opacity absent scale9 absent solid 0 0 0 a255 start 0 0 0 a255 "
       "end 0 0 0 a255 vector (0, -0.5) insets 0 0 0 0 size 0x0 image '' '' 0"},
      {"every value; bytes keep their low byte, colours get alpha 255",
       element(R"(ClipAble="True" ComboBoxIndex="2" BackColorAlpha="300" Scale9Enable="True" Scale9OriginX="1"
                  Scale9OriginY="2" Scale9Width="3" Scale9Height="4" Other="x")",
               R"(<Size X="60" Y="40" /><SingleColor A="9" R="10" G="20" B="30" /><EndColor R="255" />
                  <FirstColor G="300" /><ColorVector ScaleX="1" ScaleY="0.25" /><Unknown R="1" />
                  <FileData Type="Normal" Path="red.png" Plist="" />)"),
       "common yes clip 1 type 2 opacity 44 scale9 1 solid 10 20 30 a255 start 0 44 0 a255 end 255 0 0 a255 "
       "vector (1, 0.25) insets 1 2 3 4 size 60x40 image 'red.png' '' 0"},
      {"numbers read as atoi and atof read them", element(R"(ComboBoxIndex="1.9" BackColorAlpha="x")"),
       "common yes clip absent type 1 opacity 0 scale9 absent solid 0 0 0 a255 start 0 0 0 a255 "
       "end 0 0 0 a255 vector (0, -0.5) insets 0 0 0 0 size 0x0 image '' '' 0"},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("LayoutReader", c.xml);
    EXPECT_EQ(panelFields(converted.table()), c.expected) << c.what;
    // No FileData here names a plist, so no sprite sheet is recorded.
    EXPECT_TRUE(converted.sheets.empty()) << c.what;
  }
}

TEST_F(ContainerReaderXmlTest, EveryContainerWritesThePanelPartAlikeAndFramesListTheirSheet) {
  // IsBounceEnabled belongs to the scroll views, yet the panel part must come out the same from
  // all four readers. A PlistSubImage file lists its plist as a sheet.
  const std::string xml =
      element(R"(ClipAble="True" ComboBoxIndex="1" Scale9Enable="True" IsBounceEnabled="True")",
              R"(<SingleColor R="1" G="2" B="3" /><Size X="5" Y="6" />
                 <FileData Type="PlistSubImage" Path="green.png" Plist="ui.plist" />)");
  const ConvertedXml panel("LayoutReader", xml);
  EXPECT_EQ(panel.sheets, std::vector<std::string>{"ui.plist"});
  for (const char* reader : {"PageViewReader", "ScrollViewReader", "ListViewReader"}) {
    const ConvertedXml converted(reader, xml);
    EXPECT_EQ(panelFields(converted.table()), panelFields(panel.table())) << reader;
    EXPECT_EQ(converted.sheets, panel.sheets) << reader;
  }
}

TEST_F(ContainerReaderXmlTest, ScrollViewInnerSizeDirectionAndBounce) {
  using Options = flatbuffers::ScrollViewOptions;
  const struct {
    std::string xml;
    std::string expected;
  } cases[] = {
      {element(""), "inner 200x300 direction absent bounce absent"},
      {element(R"(ScrollDirectionType="Vertical" IsBounceEnabled="True")", R"(<InnerNodeSize Width="400" />)"),
       "inner 400x300 direction 1 bounce 1"},
      {element(R"(ScrollDirectionType="Horizontal" IsBounceEnabled="true")",
               R"(<InnerNodeSize Width="1.5" Height="x" />)"),
       "inner 1.5x0 direction 2 bounce absent"},
      {element(R"(ScrollDirectionType="Vertical_Horizontal")"), "inner 200x300 direction 3 bounce absent"},
      {element(R"(ScrollDirectionType="vertical")"), "inner 200x300 direction absent bounce absent"},
      {element(R"(ScrollDirectionType="Both")"), "inner 200x300 direction absent bounce absent"},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("ScrollViewReader", c.xml);
    const auto* o = converted.as<Options>();
    // Asserted rather than expected, because innerSize is dereferenced just below.
    ASSERT_NE(o->innerSize(), nullptr) << c.xml;
    char inner[64];
    snprintf(inner, sizeof(inner), "inner %gx%g", o->innerSize()->width(), o->innerSize()->height());
    EXPECT_EQ(std::string(inner) + " direction " + storedField(o, Options::VT_DIRECTION, o->direction()) +
                  " bounce " + storedField(o, Options::VT_BOUNCEENABLE, o->bounceEnable()),
              c.expected)
        << c.xml;
  }
}

TEST_F(ContainerReaderXmlTest, ListViewTextsMarginAndNoDirectionNumber) {
  using Options = flatbuffers::ListViewOptions;
  const struct {
    std::string xml;
    std::string expected;
  } cases[] = {
      // The three texts are always stored, empty when missing.
      {element(""), "margin absent '' '' '' direction absent inner 200x300"},
      {element(R"(ItemMargin="7.5" DirectionType="Vertical" HorizontalType="Align_Right" VerticalType="Align_Bottom"
                  ScrollDirectionType="Horizontal")",
               R"(<InnerNodeSize Width="10" Height="20" />)"),
       "margin 7 'Vertical' 'Align_Right' 'Align_Bottom' direction absent inner 10x20"},
      {element(R"(ItemMargin="-3px")"), "margin -3 '' '' '' direction absent inner 200x300"},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("ListViewReader", c.xml);
    const auto* o = converted.as<Options>();
    // These strings are dereferenced below, so a missing one stops the case.
    ASSERT_NE(o->directionType(), nullptr) << c.xml;
    ASSERT_NE(o->horizontalType(), nullptr) << c.xml;
    ASSERT_NE(o->verticalType(), nullptr) << c.xml;
    char inner[64];
    snprintf(inner, sizeof(inner), " inner %gx%g", o->innerSize()->width(), o->innerSize()->height());
    EXPECT_EQ("margin " + storedField(o, Options::VT_ITEMMARGIN, o->itemMargin()) + " '" + o->directionType()->str() +
                  "' '" + o->horizontalType()->str() + "' '" + o->verticalType()->str() + "' direction " +
                  storedField(o, Options::VT_DIRECTION, o->direction()) + inner,
              c.expected)
        << c.xml;
  }
}

TEST_F(ContainerReaderXmlTest, ConversionsVerifyAsTheirClassTables) {
  const std::string xml = element(R"(ClipAble="True" DirectionType="Vertical")", R"(<FileData Path="red.png" />)");
  const struct {
    const char* reader;
    const char* className;
  } readers[] = {{"LayoutReader", "Layout"},
                 {"ScrollViewReader", "ScrollView"},
                 {"ListViewReader", "ListView"},
                 {"PageViewReader", "PageView"}};
  for (const auto& r : readers) {
    tinyxml2::XMLDocument document;
    // Each reader gets its own parsed document and builder.
    ASSERT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    flatbuffers::FlatBufferBuilder builder;
    // The reader is made by name from the object factory. A name the factory does not know gives
    // null, which the assert below catches.
    auto* reader = editor::toNodeReader(kite::ObjectFactory::getInstance()->createObject(r.reader));
    ASSERT_NE(reader, nullptr) << r.reader;
    builder.Finish(reader->createOptionsWithFlatBuffers(document.RootElement(), &builder));
    // Clears the sheet names that conversions record, so one reader's conversion does not carry
    // into the next.
    editor::FlatBuffersSerialize::getInstance()->clearSpriteSheetNames();
    // The verify function is chosen by class name, not reader name, so each pair ties a reader's
    // output to its class table.
    const editor::KsbVerifier::OptionsVerify verify = editor::KsbVerifier::getOptionsVerify(r.className);
    ASSERT_NE(verify, nullptr) << r.className;
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    // The verifier checks the finished buffer's offsets and bounds against that class table's
    // layout.
    EXPECT_TRUE(verify(verifier, flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer())))
        << r.className;
  }
}

}  // namespace container_reader_xml_test

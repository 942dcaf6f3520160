// The text reader: the editor's XML into a .ksb table, the table onto a
// text, and the older JSON and binary exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/GUIReader.h"
#include "editor-support/TextReader.h"
#include "ui/Text.h"

namespace text_reader_test {

using widget_reader_test::BinaryOptions;
using widget_reader_test::ConvertedXml;

class TextReaderTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void TearDown() override {
    // JsonForm and BinaryForm point the shared reader at the temporary directory; resetting it
    // here keeps later tests from resolving font files against that directory.
    editor::GUIReader::getInstance()->setFilePath("");
    WidgetReaderFixture::TearDown();
  }

  // Null when the virtual renderer is not a Label.
  static kite::Label* label(kite::ui::Text* text) { return dynamic_cast<kite::Label*>(text->getVirtualRenderer()); }
};

// Prints an absent colour as "none", otherwise as "(a r g b)", the order the expected strings
// below use.
std::string colourText(const flatbuffers::Color* c) {
  return c == nullptr ? "none"
                      : "(" + std::to_string(c->a()) + " " + std::to_string(c->r()) + " " + std::to_string(c->g()) +
                            " " + std::to_string(c->b()) + ")";
}

// Every field of a converted table.
std::string storedState(const flatbuffers::TextOptions* o) {
  // A table without a font resource prints "-" for both paths and -1 for the type, so a missing
  // resource reads differently from an empty one.
  const flatbuffers::ResourceData* font = o->fontResource();
  char text[512];
  snprintf(text, sizeof(text),
           "'%s' font '%s' %d area %d %d align %d %d touch %d custom %d outline %d %s %d shadow %d %s (%g, %g) %d "
           "file '%s' '%s' %d",
           editor::ksb::text(o->text()), editor::ksb::text(o->fontName()), o->fontSize(), o->areaWidth(),
           o->areaHeight(), o->hAlignment(), o->vAlignment(), o->touchScaleEnable(), o->isCustomSize(),
           o->outlineEnabled(), colourText(o->outlineColor()).c_str(), o->outlineSize(), o->shadowEnabled(),
           colourText(o->shadowColor()).c_str(), o->shadowOffsetX(), o->shadowOffsetY(), o->shadowBlurRadius(),
           font != nullptr ? editor::ksb::text(font->path()) : "-", font != nullptr ? editor::ksb::text(font->plistFile()) : "-",
           font != nullptr ? font->resourceType() : -1);
  return text;
}

TEST_F(TextReaderTest, XmlConversionStartsFromTheEditorsDefaults) {
  const std::string defaults =
      "'Text Label' font '' 20 area 0 0 align 0 0 touch 0 custom 0 outline 0 (255 0 0 0) 1 shadow 0 (255 0 0 0) "
      "(2, -2) 0 file '' '' 0";
  // Worked cases: FontSize "12x" reads 12 and AreaWidth "120.7" reads 120; R="300" is stored as
  // 44, that is 300 - 256; a ShadowColor giving only R keeps alpha 255 and zero green and blue;
  // HT_Right gives 2 while VT_Centre leaves 0; the MarkedSubImage type still stores 0, and the
  // unrelated Other element changes nothing.
  const struct {
    const char* xml;
    std::string expected;
  } cases[] = {
      {"<AbstractNodeData />", defaults},
      {R"(<AbstractNodeData LabelText="Hi" FontName="Sans" FontSize="12x" AreaWidth="120.7" AreaHeight="30" />)",
       "'Hi' font 'Sans' 12 area 120 30 align 0 0 touch 0 custom 0 outline 0 (255 0 0 0) 1 shadow 0 (255 0 0 0) "
       "(2, -2) 0 file '' '' 0"},
      // Only "True" is true.
      {R"(<AbstractNodeData TouchScaleChangeAble="true" IsCustomSize="TRUE" OutlineEnabled="1" ShadowEnabled="True" />)",
       "'Text Label' font '' 20 area 0 0 align 0 0 touch 0 custom 0 outline 0 (255 0 0 0) 1 shadow 1 (255 0 0 0) "
       "(2, -2) 0 file '' '' 0"},
      // An unknown alignment text keeps what was there.
      {R"(<AbstractNodeData HorizontalAlignmentType="HT_Middle" VerticalAlignmentType="VT_Bottom" />)",
       "'Text Label' font '' 20 area 0 0 align 0 2 touch 0 custom 0 outline 0 (255 0 0 0) 1 shadow 0 (255 0 0 0) "
       "(2, -2) 0 file '' '' 0"},
      {R"(<AbstractNodeData HorizontalAlignmentType="HT_Right" VerticalAlignmentType="VT_Centre" IsCustomSize="True"
             TouchScaleChangeAble="True" OutlineEnabled="True" OutlineSize="3" ShadowOffsetX="4.5"
             ShadowOffsetY="1" ShadowBlurRadius="2" />)",
       "'Text Label' font '' 20 area 0 0 align 2 0 touch 1 custom 1 outline 1 (255 0 0 0) 3 shadow 0 (255 0 0 0) "
       "(4.5, 1) 2 file '' '' 0"},
      // Colours keep the low byte; the font file's type plays no part.
      {R"(<AbstractNodeData><FontResource Type="MarkedSubImage" Path="f.ttf" Plist="p.plist" />
             <OutlineColor A="128" R="300" G="1" B="2" /><ShadowColor R="9" /><Other A="1" /></AbstractNodeData>)",
       "'Text Label' font '' 20 area 0 0 align 0 0 touch 0 custom 0 outline 0 (128 44 1 2) 1 shadow 0 (255 9 0 0) "
       "(2, -2) 0 file 'f.ttf' 'p.plist' 0"},
  };
  for (const auto& c : cases) {
    // Runs each XML snippet through the TextReader's converter; the second check confirms that the
    // text converter records no sprite sheets in any case.
    ConvertedXml converted("TextReader", c.xml);
    EXPECT_EQ(storedState(converted.as<flatbuffers::TextOptions>()), c.expected) << c.xml;
    EXPECT_TRUE(converted.sheets.empty());
  }
  // Defaults are stored by omission; strings, colours and the font table always.
  ConvertedXml bare("TextReader", "<AbstractNodeData />");
  const flatbuffers::Table* table = bare.table();
  for (flatbuffers::voffset_t field : {flatbuffers::TextOptions::VT_SHADOWOFFSETX, flatbuffers::TextOptions::VT_SHADOWOFFSETY,
                                       flatbuffers::TextOptions::VT_OUTLINESIZE, flatbuffers::TextOptions::VT_AREAWIDTH}) {
    EXPECT_FALSE(table->CheckField(field)) << field;
  }
  // The widget options sub-table is written too, even for the bare node.
  for (flatbuffers::voffset_t field : {flatbuffers::TextOptions::VT_WIDGETOPTIONS, flatbuffers::TextOptions::VT_FONTRESOURCE,
                                       flatbuffers::TextOptions::VT_FONTNAME, flatbuffers::TextOptions::VT_TEXT,
                                       flatbuffers::TextOptions::VT_OUTLINECOLOR, flatbuffers::TextOptions::VT_SHADOWCOLOR}) {
    EXPECT_TRUE(table->CheckField(field)) << field;
  }
}

// The file layout the editor's converter gives: four-byte fields from the
// last id down, then the one-byte flags.
TEST_F(TextReaderTest, XmlConversionLaysTheFieldsOutInTheConvertersOrder) {
  // Every attribute gets a non-default value, so all 19 fields are stored and each has a position
  // to compare.
  ConvertedXml converted("TextReader", R"(<AbstractNodeData LabelText="Hi" FontName="Sans" FontSize="12"
      AreaWidth="5" AreaHeight="6" HorizontalAlignmentType="HT_Right" VerticalAlignmentType="VT_Bottom"
      TouchScaleChangeAble="True" IsCustomSize="True" OutlineEnabled="True" OutlineSize="2" ShadowEnabled="True"
      ShadowOffsetX="1" ShadowOffsetY="1" ShadowBlurRadius="1" />)");
  const flatbuffers::Table* table = converted.table();
  std::vector<std::pair<flatbuffers::voffset_t, int>> placed;
  // A vtable starts with its own size and the table size, so field id n sits at voffset 4 + 2n: id
  // 0 at 4, id 18 at 40.
  for (int id = 0; id < 19; ++id) {
    const flatbuffers::voffset_t at = table->GetOptionalFieldOffset(static_cast<flatbuffers::voffset_t>(4 + 2 * id));
    // An unstored field reads offset 0 and has no place in the ordering, so the test stops there.
    ASSERT_NE(at, 0) << "field " << id << " not stored";
    placed.emplace_back(at, id);
  }
  // The builder writes backwards: the first field added lies last.
  std::sort(placed.rbegin(), placed.rend());
  std::vector<int> order;
  for (const auto& field : placed) order.push_back(field.second);
  // Ids 14, 11, 10 and 9 come last, after the run from 18 down to 0 that skips them.
  EXPECT_EQ(order, (std::vector<int>{18, 17, 16, 15, 13, 12, 8, 7, 6, 5, 4, 3, 2, 1, 0, 14, 11, 10, 9}));
}

// A text's .ksb node with the given text table and common options.
kite::ui::Text* loadText(const ksbwriter::TextTable& table, const ksbwriter::CommonOptions& options = {}) {
  ksbwriter::TreeNode node;
  node.className = "Text";
  node.options = options;
  node.classTable = ksbwriter::textTable(table);
  // Serializes the node; its options table goes straight to createNodeWithFlatBuffers rather than
  // through a whole loaded document.
  const ksb_test::WrittenOptions written(node);
  return dynamic_cast<kite::ui::Text*>(editor::TextReader::getInstance()->createNodeWithFlatBuffers(written.table()));
}

TEST_F(TextReaderTest, TableApplyFitsTheTextUnlessItKeepsACustomSize) {
  ksbwriter::CommonOptions options;
  // A stored size of 90 by 40 that the fitted text must ignore and the custom-size text must keep.
  options.size = flatbuffers::SizeData(90, 40);
  ksbwriter::TextTable table;
  table.text = "Hello";
  table.fontName = font_test_support::kDejaVuSans;
  kite::ui::Text* fitted = loadText(table, options);
  ASSERT_NE(fitted, nullptr);
  // Without a custom size the text adapts to its label: its content size equals the label's rather
  // than 90 by 40, and the unset area fields leave a zero text area.
  EXPECT_TRUE(fitted->isIgnoreContentAdaptWithSize());
  EXPECT_EQ(fitted->getContentSize(), label(fitted)->getContentSize());
  EXPECT_NE(fitted->getContentSize(), kite::Size(90, 40));
  EXPECT_EQ(fitted->getTextAreaSize(), kite::Size(0, 0));

  table.isCustomSize = true;
  table.areaWidth = 60;
  table.areaHeight = 20;
  kite::ui::Text* custom = loadText(table, options);
  // With isCustomSize the stored 90 by 40 size stays, the 60 by 20 area becomes the text area, and
  // unify size is off.
  EXPECT_FALSE(custom->isIgnoreContentAdaptWithSize());
  EXPECT_EQ(custom->getContentSize(), kite::Size(90, 40));
  EXPECT_EQ(custom->getTextAreaSize(), kite::Size(60, 20));
  EXPECT_FALSE(custom->isUnifySizeEnabled());
}

TEST_F(TextReaderTest, TableApplyFontsAlignmentsAndEffects) {
  const struct {
    const char* what;
    // Each case edits a fresh table, then checks the loaded text and its label.
    std::function<void(ksbwriter::TextTable*)> edit;
    std::function<void(kite::ui::Text*, kite::Label*)> check;
  } cases[] = {
      {"a font file that exists replaces the name",
       [this](ksbwriter::TextTable* t) {
         t->fontName = "Sans";
         // redPath names a file that exists, so the reader takes it over the font name.
         t->fontResource = ksbwriter::Resource{redPath, "", 0};
       },
       [this](kite::ui::Text* text, kite::Label*) { EXPECT_EQ(text->getFontName(), redPath); }},
      {"a missing font file keeps the name",
       [](ksbwriter::TextTable* t) {
         t->fontName = "Sans";
         t->fontResource = ksbwriter::Resource{"missing.ttf", "", 0};
       },
       [](kite::ui::Text* text, kite::Label*) { EXPECT_EQ(text->getFontName(), "Sans"); }},
      {"an absent size reads 0", [](ksbwriter::TextTable* t) { t->fontSize = 0; },
       [](kite::ui::Text* text, kite::Label*) { EXPECT_EQ(text->getFontSize(), 0); }},
      {"touch scale and alignments",
       [](ksbwriter::TextTable* t) {
         t->touchScaleEnable = true;
         // The stored values 2 and 1 map to RIGHT and CENTER.
         t->hAlignment = 2;
         t->vAlignment = 1;
       },
       [](kite::ui::Text* text, kite::Label*) {
         EXPECT_TRUE(text->isTouchScaleChangeEnabled());
         EXPECT_EQ(text->getTextHorizontalAlignment(), kite::TextHAlignment::RIGHT);
         EXPECT_EQ(text->getTextVerticalAlignment(), kite::TextVAlignment::CENTER);
       }},
      {"outline and shadow with their colours",
       [](ksbwriter::TextTable* t) {
         t->fontName = font_test_support::kDejaVuSans;
         t->outlineEnabled = true;
         t->outlineSize = 3;
         t->shadowEnabled = true;
         t->shadowColor = flatbuffers::Color(255, 0, 255, 0);
         t->shadowOffsetX = 4;
         // The Y offset keeps its table default, so the shadow offset reads (4, -2).
         t->shadowBlurRadius = 1;
       },
       [](kite::ui::Text*, kite::Label* l) {
         EXPECT_EQ(l->getTTFConfig().outlineSize, 3);
         EXPECT_TRUE(l->isShadowEnabled());
         EXPECT_EQ(l->getShadowOffset(), kite::Size(4, -2));
         // Colour (255, 0, 255, 0) in alpha, red, green, blue order is opaque green, which reads
         // as (0, 1, 0, 1) in r, g, b, a floats.
         EXPECT_EQ(l->getShadowColor(), kite::Color4F(0, 1, 0, 1));
       }},
      {"effects without their colours stay off",
       [](ksbwriter::TextTable* t) {
         t->fontName = font_test_support::kDejaVuSans;
         t->outlineEnabled = true;
         // With the colours removed, the enabled flags alone do not turn the effects on: outline
         // size stays 0 and the shadow stays off.
         t->outlineColor.reset();
         t->shadowEnabled = true;
         t->shadowColor.reset();
       },
       [](kite::ui::Text*, kite::Label* l) {
         EXPECT_EQ(l->getTTFConfig().outlineSize, 0);
         EXPECT_FALSE(l->isShadowEnabled());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new table per case, so one case's edits never reach the next.
    ksbwriter::TextTable table;
    table.text = "Hi";
    c.edit(&table);
    kite::ui::Text* text = loadText(table);
    ASSERT_NE(text, nullptr);
    c.check(text, label(text));
  }
}

TEST_F(TextReaderTest, TableColourTintsTheGlyphsNotTheNode) {
  ksbwriter::CommonOptions options;
  // Red at alpha 128 in the table plus a node opacity of 200: the colour becomes the text colour
  // with its alpha, the node stays white, and the opacity is applied to the node on its own.
  options.color = flatbuffers::Color(128, 255, 0, 0);
  options.alpha = 200;
  ksbwriter::TextTable table;
  table.text = "Hi";
  kite::ui::Text* text = loadText(table, options);
  EXPECT_EQ(text->getColor(), kite::Color3B(255, 255, 255));
  EXPECT_EQ(text->getTextColor(), kite::Color4B(255, 0, 0, 128));
  EXPECT_EQ(text->getOpacity(), 200);
}

TEST_F(TextReaderTest, JsonForm) {
  // Lets a bare file name such as "red.png" resolve inside the temporary directory, which gives
  // redPath.
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  // In these cases areaWidth alone leaves the area at zero, and only both area keys together set
  // it.
  const struct {
    const char* json;
    std::function<void(kite::ui::Text*)> check;
  } cases[] = {
      {"{}",
       [](kite::ui::Text* t) {
         EXPECT_EQ(t->getString(), "Text Label");
         EXPECT_EQ(t->getFontSize(), 20);
         EXPECT_EQ(t->getFontName(), "");
         EXPECT_FALSE(t->isTouchScaleChangeEnabled());
         EXPECT_EQ(t->getTextHorizontalAlignment(), kite::TextHAlignment::LEFT);
       }},
      {R"({"text": "Hi", "fontSize": 12, "touchScaleEnable": true, "fontName": "Sans"})",
       [](kite::ui::Text* t) {
         EXPECT_EQ(t->getString(), "Hi");
         EXPECT_EQ(t->getFontSize(), 12);
         EXPECT_TRUE(t->isTouchScaleChangeEnabled());
         EXPECT_EQ(t->getFontName(), "Sans");
       }},
      // A font file beside the layout file is used from there.
      {R"({"fontName": "red.png"})", [this](kite::ui::Text* t) { EXPECT_EQ(t->getFontName(), redPath); }},
      {R"({"areaWidth": 50})", [](kite::ui::Text* t) { EXPECT_EQ(t->getTextAreaSize(), kite::Size(0, 0)); }},
      {R"({"areaWidth": 50, "areaHeight": 10.5})",
       [](kite::ui::Text* t) { EXPECT_EQ(t->getTextAreaSize(), kite::Size(50, 10.5f)); }},
      {R"({"hAlignment": 2})",
       [](kite::ui::Text* t) {
         EXPECT_EQ(t->getTextHorizontalAlignment(), kite::TextHAlignment::RIGHT);
         EXPECT_EQ(t->getTextVerticalAlignment(), kite::TextVAlignment::BOTTOM);
       }},
      // The older form tints the node itself.
      {R"({"colorR": 10, "opacity": 100})",
       [](kite::ui::Text* t) {
         // Channels the JSON leaves out read 255, so only red changes, to 10.
         EXPECT_EQ(t->getColor(), kite::Color3B(10, 255, 255));
         EXPECT_EQ(t->getOpacity(), 100);
       }},
  };
  for (const auto& c : cases) {
    kite::ui::Text* text = kite::ui::Text::create();
    // Absent alignments leave these.
    text->setTextVerticalAlignment(kite::TextVAlignment::BOTTOM);
    rapidjson::Document document;
    document.Parse(c.json);
    // Applies the keys present in the JSON; for {} the reader still writes "Text Label", size 20,
    // an empty font name and LEFT.
    editor::TextReader::getInstance()->setPropsFromJsonDictionary(text, document);
    SCOPED_TRACE(c.json);
    c.check(text);
  }
}

TEST_F(TextReaderTest, BinaryForm) {
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  const struct {
    const char* json;
    std::function<void(kite::ui::Text*)> check;
  } cases[] = {
      // Without "fontSize" the text keeps its own.
      {R"({"text": "Hi", "touchScaleEnable": "true", "name": ""})",
       [](kite::ui::Text* t) {
         EXPECT_EQ(t->getString(), "Hi");
         // 33 is the size preset on the text below; touchScaleEnable "true" reads false here while
         // "1" reads true, and an empty name becomes "default".
         EXPECT_EQ(t->getFontSize(), 33);
         EXPECT_FALSE(t->isTouchScaleChangeEnabled());
         EXPECT_EQ(t->getName(), "default");
       }},
      {R"({"fontSize": "12", "touchScaleEnable": "1", "fontName": "red.png", "hAlignment": "1", "vAlignment": "2"})",
       [this](kite::ui::Text* t) {
         EXPECT_EQ(t->getFontSize(), 12);
         EXPECT_TRUE(t->isTouchScaleChangeEnabled());
         EXPECT_EQ(t->getFontName(), redPath);
         // hAlignment "1" gives CENTER and vAlignment "2" gives BOTTOM.
         EXPECT_EQ(t->getTextHorizontalAlignment(), kite::TextHAlignment::CENTER);
         EXPECT_EQ(t->getTextVerticalAlignment(), kite::TextVAlignment::BOTTOM);
       }},
      {R"({"fontName": "Sans"})", [](kite::ui::Text* t) { EXPECT_EQ(t->getFontName(), "Sans"); }},
      // Each area key keeps the other dimension.
      {R"({"areaWidth": "50"})", [](kite::ui::Text* t) { EXPECT_EQ(t->getTextAreaSize(), kite::Size(50, 7)); }},
      {R"({"areaHeight": "9", "areaWidth": "50", "areaHeight": "10"})",
       [](kite::ui::Text* t) { EXPECT_EQ(t->getTextAreaSize(), kite::Size(50, 10)); }},
      // The extended common keys apply at the end.
      {R"({"colorG": "300", "opacity": "-56", "flipY": "1", "anchorPointX": "1"})",
       [](kite::ui::Text* t) {
         // colorG "300" keeps its low byte, 44, that is 300 - 256, and opacity "-56" reads 200,
         // that is -56 + 256; red and blue stay 255.
         EXPECT_EQ(t->getColor(), kite::Color3B(255, 44, 255));
         EXPECT_EQ(t->getOpacity(), 200);
         EXPECT_TRUE(t->isFlippedY());
         EXPECT_EQ(t->getAnchorPoint().x, 1.0f);
       }},
  };
  for (const auto& c : cases) {
    kite::ui::Text* text = kite::ui::Text::create();
    text->setFontSize(33);
    // The presets of size 33 and a 0 by 7 area show what absent keys keep: "areaWidth" alone gives
    // 50 by 7, and when areaHeight is given twice the later 10 wins over 9.
    text->setTextAreaSize(kite::Size(0, 7));
    // Builds the binary form from the JSON text and hands its loader and root node to the reader.
    BinaryOptions options(c.json);
    editor::TextReader::getInstance()->setPropsFromBinary(text, options.loader(), options.root());
    SCOPED_TRACE(c.json);
    c.check(text);
  }
}

}  // namespace text_reader_test

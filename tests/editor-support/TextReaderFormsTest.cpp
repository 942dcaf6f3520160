// The character-map, bitmap-font and text field readers in their four
// forms: the editor's XML, the .ksb table, the older JSON and binary
// exports, with their defaults and the edge cases of each.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "KsbTestSupport.h"
#include "TextReaderTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/GUIReader.h"
#include "editor-support/TextAtlasReader.h"
#include "editor-support/TextBMFontReader.h"
#include "editor-support/TextFieldReader.h"
#include "ui/TextField.h"

namespace text_reader_forms_test {

using text_reader_test::InspectableAtlas;
using text_reader_test::InspectableBMFont;
using widget_reader_test::BinaryOptions;
using widget_reader_test::ConvertedXml;
using widget_reader_test::storedField;

// Shared by every form: SetUp writes the char map and font into dir and points GUIReader at dir.
// The JSON and binary tests' relative names, such as digits.png and font.fnt, then resolve to
// charMap and font.
class TextReaderFormsTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void SetUp() override {
    WidgetReaderFixture::SetUp();
    // If the base setup already failed fatally, nothing more is written.
    if (HasFatalFailure()) return;
    charMap = text_reader_test::writeCharMap(dir);
    font = text_reader_test::writeFont(dir);
    editor::GUIReader::getInstance()->setFilePath(dir.path());
  }
  void TearDown() override {
    // Clearing the path keeps later tests from resolving names against this test's folder.
    editor::GUIReader::getInstance()->setFilePath("");
    WidgetReaderFixture::TearDown();
  }

  // A failed parse ends only this helper, through ASSERT_FALSE, so the reader is never handed a
  // document with a parse error.
  static void applyJson(editor::WidgetReader* reader, kite::ui::Widget* widget, const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_FALSE(document.HasParseError()) << json;
    reader->setPropsFromJsonDictionary(widget, document);
  }
  static void applyBinary(editor::WidgetReader* reader, kite::ui::Widget* widget, const std::string& json) {
    // BinaryOptions builds the older binary export from the JSON description, and the reader gets
    // its loader and root.
    BinaryOptions options(json);
    reader->setPropsFromBinary(widget, options.loader(), options.root());
  }
  // The table of a typed node applied by the reader to `widget`.
  static void applyKsb(editor::WidgetReader* reader, kite::Node* widget, const ksbwriter::CommonOptions& common,
                       const ksbwriter::ClassTableWriter& table) {
    // Unlike the sprite test's applied, this sets no class name: the reader is handed the class
    // table directly.
    ksbwriter::TreeNode node;
    node.options = common;
    node.classTable = table;
    const ksb_test::WrittenOptions written(node);
    reader->setPropsWithFlatBuffers(widget, written.table());
  }

  // Full paths of the files SetUp wrote; expectations compare resolved names with them.
  std::string charMap;
  std::string font;
};

std::string element(const std::string& attributes, const std::string& children = "") {
  return "<AbstractNodeData " + attributes + ">" + children + "</AbstractNodeData>";
}

// Gives "absent" for a missing resource, otherwise its quoted path, its plist and its type.
std::string resourceState(const flatbuffers::ResourceData* resource) {
  if (resource == nullptr) return "absent";
  return "'" + editor::ksb::str(resource->path()) + "' '" + editor::ksb::str(resource->plistFile()) + "' type " +
         std::to_string(resource->resourceType());
}

// Bare, the atlas stores '0123456789', an empty start and no cells. In the second case CharWidth 8
// is stored but CharHeight "0x" is not, and StartChar "/" is kept. The image keeps its plist but
// has type 0 despite PlistSubImage, and the Other element is ignored.
TEST_F(TextReaderFormsTest, XmlTextAtlasDefaultsAndCellSizes) {
  using Options = flatbuffers::TextAtlasOptions;
  const struct {
    std::string xml;
    std::string expected;
  } cases[] = {
      {element(""), "'0123456789' start '' cells absent x absent image '' '' type 0"},
      {element(R"(LabelText="42" CharWidth="8" CharHeight="0x" StartChar="/")",
               R"(<LabelAtlasFileImage_CNB Type="PlistSubImage" Path="digits.png" Plist="s.plist" /><Other Path="x" />)"),
       "'42' start '/' cells 8 x absent image 'digits.png' 's.plist' type 0"},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("TextAtlasReader", c.xml);
    const auto* options = converted.as<Options>();
    ASSERT_NE(options->stringValue(), nullptr);
    ASSERT_NE(options->startCharMap(), nullptr);
    EXPECT_NE(options->widgetOptions(), nullptr);
    // As the expected strings show, storedField gives "absent" for a field the table leaves out,
    // so an unstored value reads differently from a stored one.
    EXPECT_EQ("'" + options->stringValue()->str() + "' start '" + options->startCharMap()->str() + "' cells " +
                  storedField(options, Options::VT_ITEMWIDTH, options->itemWidth()) + " x " +
                  storedField(options, Options::VT_ITEMHEIGHT, options->itemHeight()) + " image " +
                  resourceState(options->charMapFileData()),
              c.expected)
        << c.xml;
    // No sheet is recorded for the atlas image, even with a plist, unlike a sprite's
    // MarkedSubImage.
    EXPECT_TRUE(converted.sheets.empty());
  }
}

// A bare bitmap font stores the text "Fnt Text Label" and an empty resource of type 0;
// PlistSubImage again gives type 0.
TEST_F(TextReaderFormsTest, XmlBMFontAndTextFieldDefaults) {
  const ConvertedXml bareFont("TextBMFontReader", element(""));
  EXPECT_EQ(bareFont.as<flatbuffers::TextBMFontOptions>()->text()->str(), "Fnt Text Label");
  EXPECT_EQ(resourceState(bareFont.as<flatbuffers::TextBMFontOptions>()->fileNameData()), "'' '' type 0");
  const ConvertedXml namedFont("TextBMFontReader",
                               element(R"(LabelText="x 3")", R"(<LabelBMFontFile_CNB Type="PlistSubImage"
                                       Path="font.fnt" Plist="" />)"));
  EXPECT_EQ(namedFont.as<flatbuffers::TextBMFontOptions>()->text()->str(), "x 3");
  EXPECT_EQ(resourceState(namedFont.as<flatbuffers::TextBMFontOptions>()->fileNameData()), "'font.fnt' '' type 0");

  using Options = flatbuffers::TextFieldOptions;
  const auto fieldState = [](const ConvertedXml& converted) {
    const auto* o = converted.as<Options>();
    return "holder '" + editor::ksb::str(o->placeHolder()) + "' text '" + editor::ksb::str(o->text()) + "' font '" +
           editor::ksb::str(o->fontName()) + "' " + storedField(o, Options::VT_FONTSIZE, o->fontSize()) + " mask '" +
           editor::ksb::str(o->passwordStyleText()) + "' " +
           storedField(o, Options::VT_PASSWORDENABLE, o->passwordEnable()) + " max " +
           storedField(o, Options::VT_MAXLENGTHENABLE, o->maxLengthEnable()) + " " +
           storedField(o, Options::VT_MAXLENGTH, o->maxLength()) + " custom " +
           storedField(o, Options::VT_ISCUSTOMSIZE, o->isCustomSize()) + " resource " + resourceState(o->fontResource());
  };
  // Bare, the field stores font size 20, mask '*' and maximum length 10, and leaves the flags out.
  // In the second case an empty placeholder is kept, and FontSize 0 and MaxLengthText 0 are not
  // stored. "True" stores 1 for PasswordEnable and IsCustomSize, while lowercase "true" leaves
  // MaxLengthEnable out.
  const struct {
    std::string xml;
    std::string expected;
  } cases[] = {
      {element(""), "holder 'Text Field' text '' font '' 20 mask '*' absent max absent 10 custom absent resource '' '' type 0"},
      {element(R"(PlaceHolderText="" LabelText="Tom" FontName="Sans" FontSize="0" PasswordEnable="True"
                  PasswordStyleText="#" MaxLengthEnable="true" MaxLengthText="0" IsCustomSize="True")",
               R"(<FontResource Type="PlistSubImage" Path="f.ttf" Plist="p" />)"),
       "holder '' text 'Tom' font 'Sans' absent mask '#' 1 max absent absent custom 1 resource 'f.ttf' 'p' type 0"},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("TextFieldReader", c.xml);
    EXPECT_EQ(fieldState(converted), c.expected) << c.xml;
    // The two placeholder fields are never stored.
    EXPECT_FALSE(converted.table()->CheckField(4 + 2 * 10) || converted.table()->CheckField(4 + 2 * 11));
  }
}

// A missing file or a type 1 frame makes the reader apply none of the table: the string, the start
// and the cells stay empty, not just the image.
TEST_F(TextReaderFormsTest, KsbTextAtlasSetsTheMapOnlyFromAnExistingFile) {
  ksbwriter::CommonOptions common;
  common.name = "score";
  common.position = flatbuffers::Position(5, 6);
  common.size = flatbuffers::SizeData(100, 50);
  const struct {
    const char* what;
    ksbwriter::Resource image;
    std::string expected;
  } cases[] = {
      {"file", {"digits.png", "", 0}, "'210' file 'digits.png' cells 8 x 8 start '0'"},
      {"missing file", {"gone.png", "", 0}, "'' file '' cells 0 x 0 start ''"},
      {"sheet frame", {"green.png", "ui.plist", 1}, "'' file '' cells 0 x 0 start ''"},
  };
  // digits.png is found through the search paths, so dir is added for the loop and the saved list
  // is restored after it. The loop uses only EXPECT, so the restore is always reached.
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::vector<std::string> searchPaths = files->getSearchPaths();
  files->addSearchPath(dir.path());
  for (const auto& c : cases) {
    ksbwriter::TextAtlasTable table;
    table.charMapFileData = c.image;
    table.stringValue = "210";
    table.startCharMap = "0";
    table.itemWidth = 8;
    table.itemHeight = 8;
    auto* text = InspectableAtlas::create();
    applyKsb(editor::TextAtlasReader::getInstance(), text, common, ksbwriter::textAtlasTable(table));
    EXPECT_EQ(text->state(), c.expected) << c.what;
    // The common part is applied either way, and the size follows the label.
    EXPECT_EQ(text->getName(), "score") << c.what;
    EXPECT_EQ(text->getPosition(), kite::Vec2(5, 6)) << c.what;
    EXPECT_TRUE(text->isIgnoreContentAdaptWithSize()) << c.what;
    // The content size is the renderer's own, not the 100 × 50 of the common part.
    EXPECT_EQ(text->getContentSize(), text->getVirtualRendererSize()) << c.what;
  }
  files->setSearchPaths(searchPaths);

  // The XML writer leaves out cells of 0: the table then passes 0 by 0.
  const ConvertedXml converted("TextAtlasReader",
                               element(R"(LabelText="1")", "<LabelAtlasFileImage_CNB Path=\"" + charMap + "\" />"));
  // The converted table holds the full charMap path, so the file is found without a search path.
  auto* text = InspectableAtlas::create();
  editor::TextAtlasReader::getInstance()->setPropsWithFlatBuffers(text, converted.table());
  EXPECT_EQ(text->state(), "'1' file '" + charMap + "' cells 0 x 0 start ''");
}

// The text 11 is applied in every case, but the font only when it loads: a missing file, a broken
// font or type 1 leave the font empty.
TEST_F(TextReaderFormsTest, KsbBMFontTriesTheFontFirst) {
  const std::string broken = text_reader_test::writeBrokenFont(dir);
  ksbwriter::CommonOptions common;
  common.name = "coins";
  common.size = flatbuffers::SizeData(300, 300);
  const struct {
    const char* what;
    ksbwriter::Resource file;
    std::string expected;
  } cases[] = {
      {"font", {font, "", 0}, "'11' font '" + font + "'"},
      {"missing", {dir / "gone.fnt", "", 0}, "'11' font ''"},
      {"broken", {broken, "", 0}, "'11' font ''"},
      {"type 1", {font, "", 1}, "'11' font ''"},
  };
  for (const auto& c : cases) {
    ksbwriter::TextBMFontTable table;
    table.fileNameData = c.file;
    table.text = "11";
    auto* text = InspectableBMFont::create();
    applyKsb(editor::TextBMFontReader::getInstance(), text, common, ksbwriter::textBMFontTable(table));
    EXPECT_EQ(text->state(), c.expected) << c.what;
    EXPECT_EQ(text->getName(), "coins") << c.what;
    EXPECT_TRUE(text->isIgnoreContentAdaptWithSize()) << c.what;
    EXPECT_EQ(text->getContentSize(), text->getVirtualRendererSize()) << c.what;
  }

  // The reader keeps the reference its probe counted: the atlas outlives the
  // widget that showed it.
  ksbwriter::TextBMFontTable table;
  table.fileNameData = ksbwriter::Resource{font, "", 0};
  auto* text = kite::ui::TextBMFont::create();
  // The extra reference keeps the widget alive through the pool clear below.
  text->retain();
  applyKsb(editor::TextBMFontReader::getInstance(), text, common, ksbwriter::textBMFontTable(table));
  kite::FontAtlas* atlas = static_cast<kite::Label*>(text->getVirtualRenderer())->getFontAtlas();
  ASSERT_NE(atlas, nullptr);
  // Draining the autorelease pool leaves only owned references on the atlas, so the counts below
  // compare real owners.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  const unsigned held = atlas->getReferenceCount();
  // Releasing the widget must take exactly one reference off the atlas, and at least one must
  // remain, held by the reader.
  text->release();
  EXPECT_EQ(atlas->getReferenceCount(), held - 1);
  EXPECT_GE(atlas->getReferenceCount(), 1u);
}

std::string fieldState(kite::ui::TextField* field) {
  // %g prints 120 rather than 120.000000, and the flags print as 0 or 1. Callers that do not check
  // the size cut the string at " size".
  char size[64];
  snprintf(size, sizeof(size), "size (%g, %g) ignore %d unify %d", field->getContentSize().width,
           field->getContentSize().height, field->isIgnoreContentAdaptWithSize(), field->isUnifySizeEnabled());
  return "holder '" + field->getPlaceHolder() + "' text '" + field->getString() + "' font '" + field->getFontName() +
         "' " + std::to_string(field->getFontSize()) + " max " + std::to_string(field->isMaxLengthEnabled()) + " " +
         std::to_string(field->getMaxLength()) + " password " + std::to_string(field->isPasswordEnabled()) + " '" +
         field->getPasswordStyleText() + "' " + size;
}

TEST_F(TextReaderFormsTest, KsbTextFieldAppliesItsStepsAndKeepsTheCustomSize) {
  ksbwriter::CommonOptions common;
  common.size = flatbuffers::SizeData(120, 30);
  common.ignoreSize = true;
  ksbwriter::TextFieldTable defaults;
  ksbwriter::TextFieldTable limited;
  limited.text = "name";
  limited.fontName = "Sans";
  limited.maxLengthEnable = true;
  limited.maxLength = 0;  // left out: the limit is 0
  limited.passwordEnable = true;
  limited.passwordStyleText = "#";
  limited.fontResource = ksbwriter::Resource{dir / "gone.ttf", "", 0};
  ksbwriter::TextFieldTable fontFile;
  fontFile.text = "name";
  fontFile.fontName = "Sans";
  fontFile.maxLength = 2;  // not enabled: not applied
  fontFile.fontResource = ksbwriter::Resource{font_test_support::kDejaVuSans, "", 0};
  const struct {
    const char* what;
    const ksbwriter::TextFieldTable& table;
    std::string expected;
  } cases[] = {
      {"defaults", defaults, "holder 'Text Field' text '' font '' 20 max 0 10 password 0 ''"},
      {"limited to 0", limited, "holder 'Text Field' text '' font 'Sans' 20 max 1 0 password 1 '#'"},
      {"font file", fontFile,
       "holder 'Text Field' text 'name' font '" + std::string(font_test_support::kDejaVuSans) +
           "' 20 max 0 10 password 0 ''"},
  };
  for (const auto& c : cases) {
    auto* field = kite::ui::TextField::create();
    // The preset length shows whether a case writes the maximum length: only the limited case
    // changes it.
    field->setMaxLength(10);
    applyKsb(editor::TextFieldReader::getInstance(), field, common, ksbwriter::textFieldTable(c.table));
    EXPECT_EQ(fieldState(field), c.expected + " size (120, 30) ignore 0 unify 0") << c.what;
  }
}

// Relative names resolve against GUIReader's path to charMap. With no string the atlas shows
// '12345678', and with no cells it uses 24 × 32. A missing or null path, or a type 1 frame,
// applies nothing, not even the string 1.
TEST_F(TextReaderFormsTest, JsonTextAtlasRules) {
  const struct {
    const char* what;
    const char* json;
    std::string expected;
  } cases[] = {
      {"defaults", R"({"charMapFileData": {"path": "digits.png"}, "startCharMap": "0"})",
       "'12345678' file '" + charMap + "' cells 24 x 32 start '0'"},
      {"stored", R"({"charMapFileData": {"path": "digits.png", "resourceType": 0}, "stringValue": "1",
                     "itemWidth": 8, "itemHeight": 8})",
       "'1' file '" + charMap + "' cells 8 x 8 start ''"},
      {"no path", R"({"charMapFileData": {}, "stringValue": "1"})", "'' file '' cells 0 x 0 start ''"},
      {"null path", R"({"charMapFileData": {"path": null}})", "'' file '' cells 0 x 0 start ''"},
      {"sheet frame", R"({"charMapFileData": {"path": "digits.png", "resourceType": 1}})",
       "'' file '' cells 0 x 0 start ''"},
  };
  for (const auto& c : cases) {
    auto* text = InspectableAtlas::create();
    applyJson(editor::TextAtlasReader::getInstance(), text, c.json);
    EXPECT_EQ(text->state(), c.expected) << c.what;
  }
}

// Unlike the .ksb form, the JSON form passes even a missing font file by its resolved path. With
// no text it shows 'Text Label', not the XML's 'Fnt Text Label'.
TEST_F(TextReaderFormsTest, JsonBMFontRules) {
  const struct {
    const char* what;
    const char* json;
    std::string expected;
  } cases[] = {
      {"no text", R"({"fileNameData": {"path": "font.fnt"}})", "'Text Label' font '" + font + "'"},
      {"no path", R"({"fileNameData": {"resourceType": 0}, "text": "1"})", "'1' font ''"},
      {"sheet frame", R"({"fileNameData": {"path": "font.fnt", "resourceType": 1}, "text": "1"})", "'1' font ''"},
      // Not tried first: a missing file is given all the same.
      {"missing", R"({"fileNameData": {"path": "gone.fnt"}, "text": "1"})", "'1' font '" + (dir / "gone.fnt") + "'"},
  };
  for (const auto& c : cases) {
    auto* text = InspectableBMFont::create();
    applyJson(editor::TextBMFontReader::getInstance(), text, c.json);
    EXPECT_EQ(text->state(), c.expected) << c.what;
  }
}

// Worked cases: an empty object keeps the placeholder own and sets the text Text Tield, and a null
// placeholder gives input words here. One touch key alone leaves the touch size at 1 × 2. Enabling
// the limit without a value sets 10 and cuts abcdefghijkl to abcdefghij, and enabling the password
// without a mask gives *.
TEST_F(TextReaderFormsTest, JsonTextFieldRules) {
  // An empty beside.ttf is enough for fontName to resolve to its full path.
  const std::string besideFile = dir.write("beside.ttf", "");
  const struct {
    const char* what;
    const char* json;
    std::string expected;
    kite::Size touch;
  } cases[] = {
      {"empty", "{}", "holder 'own' text 'Text Tield' font '' 20 max 0 5 password 0 '?'", kite::Size(1, 2)},
      {"null placeholder, one touch key", R"({"placeHolder": null, "touchSizeWidth": 40})",
       "holder 'input words here' text 'Text Tield' font '' 20 max 0 5 password 0 '?'", kite::Size(1, 2)},
      {"limits without values",
       R"({"placeHolder": "who", "text": "abcdefghijkl", "maxLengthEnable": true, "passwordEnable": true,
           "touchSizeWidth": 40, "touchSizeHeight": 20})",
       "holder 'who' text 'abcdefghij' font '' 20 max 1 10 password 1 '*'", kite::Size(40, 20)},
      {"font beside the file", R"({"fontName": "beside.ttf", "fontSize": 12})",
       "holder 'own' text 'Text Tield' font '" + besideFile + "' 12 max 0 5 password 0 '?'", kite::Size(1, 2)},
      {"font name", R"({"fontName": "Sans"})", "holder 'own' text 'Text Tield' font 'Sans' 20 max 0 5 password 0 '?'",
       kite::Size(1, 2)},
  };
  for (const auto& c : cases) {
    auto* field = kite::ui::TextField::create();
    // Presets: placeholder own, length 5, mask ?, touch 1 × 2, so each case shows which keys
    // replace them.
    field->setPlaceHolder("own");
    field->setMaxLength(5);
    field->setPasswordStyleText("?");
    field->setTouchSize(kite::Size(1, 2));
    applyJson(editor::TextFieldReader::getInstance(), field, c.json);
    const std::string state = fieldState(field);
    // Only the part before the size is compared; the touch size is checked on its own.
    EXPECT_EQ(state.substr(0, state.find(" size")), c.expected) << c.what;
    EXPECT_EQ(field->getTouchSize(), c.touch) << c.what;
  }
}

// Values are strings here: itemWidth 24.9 becomes 24. With no cells the atlas keeps 24 × 32, and a
// two-character path loads no file yet keeps those cells. An entry with only a path still resolves
// to charMap, and a type 1 frame applies nothing, cells included.
TEST_F(TextReaderFormsTest, BinaryTextAtlasRules) {
  const struct {
    const char* what;
    const char* json;
    std::string expected;
  } cases[] = {
      {"no cells", R"({"stringValue": "12", "charMapFileData": {"path": "digits.png", "plistFile": "",
                      "resourceType": "0"}})",
       "'12' file '" + charMap + "' cells 24 x 32 start ''"},
      {"fractional cells", R"({"itemWidth": "24.9", "itemHeight": "8", "startCharMap": "0"})",
       "'' file '' cells 24 x 8 start '0'"},
      {"two-character path", R"({"charMapFileData": {"path": "ab", "plistFile": "", "resourceType": "0"}})",
       "'' file '' cells 24 x 32 start ''"},
      {"short entry", R"({"stringValue": "1", "charMapFileData": {"path": "digits.png"}})",
       "'1' file '" + charMap + "' cells 24 x 32 start ''"},
      {"sheet frame", R"({"stringValue": "1", "charMapFileData": {"path": "digits.png", "plistFile": "",
                         "resourceType": "1"}})",
       "'' file '' cells 0 x 0 start ''"},
  };
  for (const auto& c : cases) {
    auto* text = InspectableAtlas::create();
    applyBinary(editor::TextAtlasReader::getInstance(), text, c.json);
    EXPECT_EQ(text->state(), c.expected) << c.what;
  }
}

// With no text key the binary form shows an empty string, not the JSON form's Text Label; a
// two-character path or a type 1 frame gives no font.
TEST_F(TextReaderFormsTest, BinaryBMFontAndTextFieldRules) {
  const struct {
    const char* what;
    const char* json;
    std::string expected;
  } fonts[] = {
      {"no text", R"({"fileNameData": {"path": "font.fnt", "plistFile": "", "resourceType": "0"}})",
       "'' font '" + font + "'"},
      {"text first", R"({"text": "11", "fileNameData": {"path": "font.fnt", "plistFile": "", "resourceType": "0"}})",
       "'11' font '" + font + "'"},
      {"short path", R"({"text": "1", "fileNameData": {"path": "ab", "plistFile": "", "resourceType": "0"}})",
       "'1' font ''"},
      {"sheet frame", R"({"text": "1", "fileNameData": {"path": "font.fnt", "plistFile": "", "resourceType": "1"}})",
       "'1' font ''"},
  };
  for (const auto& c : fonts) {
    auto* text = InspectableBMFont::create();
    applyBinary(editor::TextBMFontReader::getInstance(), text, c.json);
    EXPECT_EQ(text->state(), c.expected) << c.what;
  }

  // Keys act in stored order: the length before the switch still counts.
  auto* field = kite::ui::TextField::create();
  field->setTouchSize(kite::Size(1, 2));
  // Worked: maxLength 3 comes before maxLengthEnable and still gives max 1 3, so ab stays whole.
  // touchSizeHeight alone sets the height to 20 and keeps the width at 1, unlike the JSON form.
  // name and x are applied as the widget's common keys.
  applyBinary(editor::TextFieldReader::getInstance(), field,
              R"({"text": "ab", "maxLength": "3", "maxLengthEnable": "1", "placeHolder": "who",
                  "fontSize": "12", "fontName": "Sans", "touchSizeHeight": "20", "passwordEnable": "1",
                  "passwordStyleText": "#", "name": "level", "x": "7"})");
  const std::string state = fieldState(field);
  EXPECT_EQ(state.substr(0, state.find(" size")), "holder 'who' text 'ab' font 'Sans' 12 max 1 3 password 1 '#'");
  EXPECT_EQ(field->getTouchSize(), kite::Size(1, 20));
  EXPECT_EQ(field->getName(), "level");
  EXPECT_EQ(field->getPosition().x, 7.0f);
}

}  // namespace text_reader_forms_test

// The check-box reader in the editor's XML and the older JSON and binary
// exports.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "WidgetReaderTestSupport.h"
#include "editor-support/CheckBoxReader.h"
#include "editor-support/GUIReader.h"
#include "ui/CheckBox.h"

namespace check_box_reader_forms_test {

using widget_reader_test::BinaryOptions;
using widget_reader_test::ConvertedXml;
using widget_reader_test::storedField;
using Options = flatbuffers::CheckBoxOptions;

// Clears the GUI reader's shared file path after each test, since the JSON test points it at the
// fixture's directory.
class CheckBoxReaderFormsTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void TearDown() override {
    editor::GUIReader::getInstance()->setFilePath("");
    WidgetReaderFixture::TearDown();
  }
};

// Wraps attributes and child elements in the root element the conversion reads.
std::string element(const std::string& attributes, const std::string& children = "") {
  return "<AbstractNodeData " + attributes + ">" + children + "</AbstractNodeData>";
}

TEST_F(CheckBoxReaderFormsTest, XmlStatesTheirLeftOutDefaultsAndTheApply) {
  const struct {
    const char* attributes;
    const char* stored;
    bool selected;
    bool shown;
  } cases[] = {
      // Without "CheckedState" false is stored; "True" is the table's default.
      {"", "selected 0 display absent", false, true},
      {R"(CheckedState="True" DisplayState="True")", "selected absent display absent", true, true},
      {R"(CheckedState="true" DisplayState="false")", "selected 0 display 0", false, false},
  };
  // Each case checks which fields were written into the table, then builds a check box from it and
  // checks the state that results.
  for (const auto& c : cases) {
    const ConvertedXml converted("CheckBoxReader", element(c.attributes));
    const auto* options = converted.as<Options>();
    // storedField reports the value only when the field is present, so "absent" marks a value left
    // at the table's default.
    EXPECT_EQ("selected " + storedField(options, Options::VT_SELECTEDSTATE, options->selectedState()) + " display " +
                  storedField(options, Options::VT_DISPLAYSTATE, options->displayState()),
              c.stored)
        << c.attributes;
    auto* box = dynamic_cast<kite::ui::CheckBox*>(
        editor::CheckBoxReader::getInstance()->createNodeWithFlatBuffers(converted.table()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isSelected(), c.selected) << c.attributes;
    // DisplayState drives both brightness and the enabled state; the lowercase "true" case shows
    // that only exact "True" selects.
    EXPECT_EQ(box->isBright(), c.shown) << c.attributes;
    EXPECT_EQ(box->isEnabled(), c.shown) << c.attributes;
  }
}

TEST_F(CheckBoxReaderFormsTest, XmlImagesSlotsAndRepeatedChildren) {
  // The five slot paths below must read "bcdef": the second NormalBackFileData replaces path a,
  // and the unknown Other element contributes no path and no sheet.
  const ConvertedXml converted(
      "CheckBoxReader",
      element("", R"(<NormalBackFileData Type="PlistSubImage" Path="a" Plist="one.plist" />
                     <NormalBackFileData Path="b" /><PressedBackFileData Type="Default" Path="c" />
                     <NodeNormalFileData Path="d" /><DisableBackFileData Path="e" /><NodeDisableFileData Path="f" />
                     <Other Path="x" Type="PlistSubImage" Plist="other.plist" />)"));
  const auto* options = converted.as<Options>();
  std::string paths;
  for (const flatbuffers::ResourceData* image :
       {options->backGroundBoxData(), options->backGroundBoxSelectedData(), options->frontCrossData(),
        options->backGroundBoxDisabledData(), options->frontCrossDisabledData()}) {
    ASSERT_NE(image, nullptr);
    // A slot given no sheet must still carry a plist string.
    ASSERT_NE(image->plistFile(), nullptr);
    paths += image->path()->str();
  }
  EXPECT_EQ(paths, "bcdef");
  // The repeated child keeps the earlier type and sheet, and lists a sheet of its own: none.
  EXPECT_EQ(options->backGroundBoxData()->resourceType(), 1);
  EXPECT_EQ(options->backGroundBoxData()->plistFile()->str(), "one.plist");
  EXPECT_EQ(converted.sheets, (std::vector<std::string>{"one.plist", ""}));
}

// The conversion asks for resource types through the reader's own slot.
class FramesOnlyCheckBoxReader : public editor::CheckBoxReader {
 public:
  // Answers the frame type for every image, whatever the XML says.
  int getResourceType(const std::string&) override { return 1; }
};

// Type="Normal" is overridden to 1 for the node-normal image, while the background slot absent
// from the XML keeps 0; the shared sheet list is cleared before and after and holds one name.
TEST_F(CheckBoxReaderFormsTest, XmlResourceTypesComeFromTheOverridableSlot) {
  tinyxml2::XMLDocument xml;
  ASSERT_EQ(xml.Parse(R"(<AbstractNodeData><NodeNormalFileData Type="Normal" Path="x" Plist="s.plist" />
                         </AbstractNodeData>)"),
            tinyxml2::XML_SUCCESS);
  FramesOnlyCheckBoxReader reader;
  flatbuffers::FlatBufferBuilder builder;
  editor::FlatBuffersSerialize::getInstance()->clearSpriteSheetNames();
  builder.Finish(reader.createOptionsWithFlatBuffers(xml.RootElement(), &builder));
  EXPECT_EQ(editor::FlatBuffersSerialize::getInstance()->_spriteSheetNames.size(), 1u);
  editor::FlatBuffersSerialize::getInstance()->clearSpriteSheetNames();
  const auto* options = flatbuffers::GetRoot<Options>(builder.GetBufferPointer());
  ASSERT_NE(options->frontCrossData(), nullptr);
  EXPECT_EQ(options->frontCrossData()->resourceType(), 1);
  EXPECT_EQ(options->backGroundBoxData()->resourceType(), 0);
}

TEST_F(CheckBoxReaderFormsTest, JsonAndBinaryLoadTheImagesAndKeepTheSelection) {
  // The images are loaded relative to this directory; TearDown resets it.
  editor::GUIReader::getInstance()->setFilePath(dir.path());
  auto* box = kite::ui::CheckBox::create();
  box->setSelected(true);
  rapidjson::Document document;
  document.Parse(R"({"backGroundBoxData": {"path": "red.png"},
      "frontCrossData": {"path": "green.png", "resourceType": 1}, "width": 10})");
  editor::CheckBoxReader::getInstance()->setPropsFromJsonDictionary(box, document);
  // The renderer size comes from the loaded image and not the "width" key, and loading leaves the
  // earlier selection in place.
  EXPECT_EQ(box->getVirtualRendererSize(), kite::Size(8, 8));
  EXPECT_TRUE(box->isSelected());

  auto* binaryBox = kite::ui::CheckBox::create();
  // Turned off so the width and height keys set the content size instead of the image's.
  binaryBox->ignoreContentAdaptWithSize(false);
  BinaryOptions binary(R"({"backGroundBoxData": {"path": "red.png", "plistFile": "", "resourceType": "0"},
      "width": "30", "height": "20", "colorR": "10", "flipX": "1"})");
  editor::CheckBoxReader::getInstance()->setPropsFromBinary(binaryBox, binary.loader(), binary.root());
  EXPECT_EQ(binaryBox->getVirtualRendererSize(), kite::Size(8, 8));
  EXPECT_EQ(binaryBox->getContentSize(), kite::Size(30, 20));
  // The extended keys, read without a base pass first.
  EXPECT_EQ(binaryBox->getColor(), kite::Color3B(10, 255, 255));
  EXPECT_TRUE(binaryBox->isFlippedX());
}

}  // namespace check_box_reader_forms_test

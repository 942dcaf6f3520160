// One export with every kind of datum, written by the export writer as JSON
// and as binary, must decode to the same tables in both forms.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ArmatureDecodeTestSupport.h"
#include "editor-support/KiteLoader.h"

namespace armature_export_forms_test {

using armature_decode_test_support::ArmatureDecodeTest;
using armature_decode_test_support::binaryOf;
using armature_decode_test_support::describeTables;
using armature_decode_test_support::Form;
using armature_decode_test_support::sampleWithoutSheets;
using armature_decode_test_support::jsonOf;

using ArmatureExportFormsTest = ArmatureDecodeTest;

TEST_F(ArmatureExportFormsTest, JsonAndBinaryDecodeToTheSameTablesAtEveryDataVersion) {
  for (float version : {0.1f, 0.3f, 1.1f}) {
    SCOPED_TRACE(version);
    const armaturewriter::Export data = sampleWithoutSheets(version);
    // Below 1.1 only the binary form carries colours; they are checked on
    // their own below.
    const bool colors = version >= 1.1f;

    decode(Form::Json, jsonOf(data));
    const std::string fromJson = describeTables(manager, colors);
    clear();
    decode(Form::Binary, binaryOf(data));
    const std::string fromBinary = describeTables(manager, colors);
    clear();
    decode(Form::Binary, binaryOf(data, true));
    const std::string fromCompressed = describeTables(manager, colors);
    clear();

    EXPECT_EQ(fromJson, fromBinary);
    EXPECT_EQ(fromBinary, fromCompressed);
    // Not two empty tables: every kind arrived.
    for (const char* expected :
         {"display 1 'Sword'", "display 2 'arm/fx/spark.plist'", "display 5 ''", "display 0 'body.png'",
          "movement 'jump'", "'step'", "params 0x1p-2 0x1.8p-1 0x1.8p+0", "texture blade.png",
          "contour (0x1.4p+3, 0x1.4p+3) (0x1.4p+3, 0x0p+0) (0x0p+0, 0x0p+0)"})
      EXPECT_NE(fromJson.find(expected), std::string::npos) << expected << " in\n" << fromJson;
  }
}

TEST_F(ArmatureExportFormsTest, ColorsFollowEachFormsRuleForTheVersion) {
  struct Case {
    float version;
    Form form;
    bool boneHasColor;
  };
  // From 1.1 both forms read the "color" member; below it JSON reads a colour
  // only from an array-valued node (the writer makes none) and binary from a
  // record's first child.
  const Case cases[] = {{1.1f, Form::Json, true},
                        {1.1f, Form::Binary, true},
                        {0.3f, Form::Json, false},
                        {0.3f, Form::Binary, true},
                        {0.1f, Form::Binary, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.form == Form::Json ? " json" : " binary"));
    const armaturewriter::Export data = sampleWithoutSheets(c.version);
    decode(c.form, c.form == Form::Json ? jsonOf(data) : binaryOf(data));

    editor::BoneData* body = armature("Hero")->getBoneData("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->hasColor, c.boneHasColor);
    editor::FrameData* step = movementBone("Hero", "run", "body")->getFrameData(0);
    EXPECT_EQ(step->hasColor, c.boneHasColor);
    if (c.boneHasColor) {
      EXPECT_EQ(body->getColor(), kite::Color4B(10, 20, 30, 200));
      EXPECT_EQ(step->getColor(), kite::Color4B(255, 0, 0, 128));
    }
    // Frames and bones without a colour stay without one in both forms.
    EXPECT_FALSE(armature("Hero")->getBoneData("arm")->hasColor);
    EXPECT_FALSE(movementBone("Hero", "run", "body")->getFrameData(1)->hasColor);
    clear();
  }
}

TEST_F(ArmatureExportFormsTest, TheWriterIsDeterministicAndPutsPositionalKeysInPlace) {
  const armaturewriter::Export data = sampleWithoutSheets(0.3f);
  EXPECT_EQ(jsonOf(data), jsonOf(data));
  const std::string binary = binaryOf(data);
  EXPECT_EQ(binary, binaryOf(data));

  editor::KiteLoader loader;
  ASSERT_TRUE(loader.readBinaryBuffer(binary.data(), binary.size()));
  editor::KiteBinaryNode* root = loader.getRootNode();
  auto child = [&](const editor::KiteBinaryNode* node, int i) { return &node->getChildArray(&loader)[i]; };
  auto name = [&](const editor::KiteBinaryNode* node) { return std::string(node->getName(&loader)); };
  auto value = [&](const editor::KiteBinaryNode* node) { return std::string(node->getValue(&loader)); };

  EXPECT_EQ(name(child(root, 0)), "content_scale");
  const editor::KiteBinaryNode* hero = child(child(root, 1), 0);
  ASSERT_EQ(hero->getChildNum(&loader), 4);
  EXPECT_EQ(name(child(hero, 1)), "version");
  EXPECT_EQ(value(child(hero, 1)), "0.3");
  EXPECT_EQ(value(child(hero, 2)), "Hero");
  EXPECT_EQ(name(child(hero, 3)), "bone_data");

  // The body bone: below 1.1 its colour is child 0, channels a, r, g, b.
  const editor::KiteBinaryNode* body = child(child(hero, 3), 0);
  const editor::KiteBinaryNode* color = child(body, 0);
  ASSERT_EQ(color->getChildNum(&loader), 4);
  EXPECT_EQ(value(child(color, 0)) + value(child(color, 1)) + value(child(color, 2)) + value(child(color, 3)),
            "200102030");
  // The arm's nested armature display carries its name as its own value.
  const editor::KiteBinaryNode* arm = child(child(hero, 3), 1);
  const editor::KiteBinaryNode* displays = nullptr;
  for (int i = 0; i < arm->getChildNum(&loader); ++i)
    if (name(child(arm, i)) == "display_data") displays = child(arm, i);
  ASSERT_NE(displays, nullptr);
  const editor::KiteBinaryNode* nested = child(displays, 0);
  EXPECT_EQ(value(nested), "Sword");
  EXPECT_EQ(name(child(nested, 0)), "name");
  EXPECT_EQ(name(child(nested, 1)), "displayType");
  EXPECT_EQ(name(child(child(displays, 1), 2)), "skin_data");

  // A number that is not finite cannot be written.
  armaturewriter::Export broken = data;
  broken.textures[0].width = std::numeric_limits<float>::infinity();
  std::string out, error;
  EXPECT_FALSE(armaturewriter::ArmatureWriter::writeJson(broken, &out, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(armaturewriter::ArmatureWriter::writeBinary(broken, false, &out, &error));
}

TEST(ContainerObjectValueTest, AnObjectsValueMemberBecomesItsOwnTextOnlyWhenAsked) {
  const std::string json = R"({"list":[{"@value":"Sword","name":"n","kind":1},{"@value":7}]})";
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    containerwriter::EncodeOptions options;
    if (asked) options.objectValueKey = "@value";
    std::string out, error;
    ASSERT_TRUE(containerwriter::ContainerWriter::encodeJson(json, options, &out, &error)) << error;
    editor::KiteLoader loader;
    ASSERT_TRUE(loader.readBinaryBuffer(out.data(), out.size()));
    const editor::KiteBinaryNode* list = loader.getRootNode()->getChildArray(&loader);
    const editor::KiteBinaryNode* first = &list->getChildArray(&loader)[0];
    const editor::KiteBinaryNode* second = &list->getChildArray(&loader)[1];
    EXPECT_EQ(std::string(first->getValue(&loader)), asked ? "Sword" : "");
    EXPECT_EQ(first->getChildNum(&loader), asked ? 2 : 3);
    EXPECT_EQ(std::string(first->getChildArray(&loader)[0].getName(&loader)), asked ? "name" : "@value");
    // Only a string member carries the text.
    EXPECT_EQ(second->getChildNum(&loader), 1);
    EXPECT_EQ(std::string(second->getValue(&loader)), "");
  }
}

}  // namespace armature_export_forms_test

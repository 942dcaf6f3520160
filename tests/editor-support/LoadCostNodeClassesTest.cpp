// What a load's allowance estimates against what the load really keeps, for
// every node class a layout can build: 64 nodes of the class in one .ksb
// load, their files read once and hit in the caches 63 times. The estimate
// must hold at least half of what is allocated, or a file could build far
// more than its budgets say.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/FontTestSupport.h"
#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "ArmatureWriter.h"
#include "KsbTestSupport.h"
#include "TextReaderTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "support/LoadCostMeter.h"

namespace load_cost_node_classes_test {

constexpr int kCopies = 64;

struct Row {
  const char* name;
  std::function<ksbwriter::TreeNode()> node;
};

// The files the rows name, written into one folder.
struct Files {
  std::string red;
  std::string charMap;
  std::string font;
  std::string model;
  std::string particles;
  std::string map;
  std::string armature;
  std::string script;
  std::string nested;
};

class LoadCostNodeClassesTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  static Files write(const kite::testing_support::TempDir& into) {
    Files files;
    files.red = into.write("red.png", widget_reader_test::solidPng(8, 8, kite::Color4B(255, 0, 0, 255)));
    files.charMap = text_reader_test::writeCharMap(into);
    files.font = text_reader_test::writeFont(into);
    files.model = into.write("model.obj", modelText(64));
    kite::ValueMap list;
    list["maxParticles"] = 200;
    list["particleLifespan"] = 1.0f;
    list["emitterType"] = 0;
    list["textureFileName"] = "red.png";
    files.particles = sheet_fixtures::writePlist(into, "sparks.plist", list);
    into.write("tiles.png", widget_reader_test::solidPng(32, 32, kite::Color4B(0, 255, 0, 255)));
    files.map = into.write(
        "map.tmx", tmx_fixtures::orthogonal(16, 16, 16,
                                            tmx_fixtures::tileset(1, 16, 16, "tiles.png") +
                                                tmx_fixtures::layer("ground", 16, 16, std::vector<uint32_t>(256, 1))));
    files.armature = into.write("Hero.ExportJson", armatureText(32));
    files.script = into.write(
        "smoke.pu",
        "system smoke { technique t { quota 100 renderer Billboard { } emitter Point e { emission_rate 50 }"
        " affector Scale s { } } }");
    ksbwriter::TreeNode nested = ksb_test::node("Node", "nested");
    for (int i = 0; i < 16; ++i) nested.children.push_back(ksb_test::node("Node", "leaf"));
    files.nested = into / "nested.ksb";
    EXPECT_TRUE(ksbwriter::writeFile(ksb_test::document(nested), files.nested));
    return files;
  }

  // An armature "Hero" of `bones` bones in a chain, with one movement.
  static std::string armatureText(int bones) {
    namespace aw = armaturewriter;
    aw::Armature armature;
    armature.name = "Hero";
    for (int i = 0; i < bones; ++i) {
      aw::Bone bone;
      bone.name = "b" + std::to_string(i);
      if (i > 0) bone.parent = "b" + std::to_string(i - 1);
      armature.bones.push_back(bone);
    }
    aw::Movement walk;
    walk.name = "walk";
    walk.duration = 5;
    aw::MovementBone track;
    track.name = "b0";
    track.frames.resize(2);
    track.frames[1].frameIndex = 4;
    walk.bones = {track};
    aw::Animation animation;
    animation.name = "Hero";
    animation.movements = {walk};
    aw::Export data;
    data.armatures = {armature};
    data.animations = {animation};
    std::string out, error;
    EXPECT_TRUE(aw::ArmatureWriter::writeJson(data, &out, &error)) << error;
    return out;
  }

  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    for (const kite::testing_support::TempDir* folder : {&dir, &warmDir}) {
      editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(*folder / "Hero.ExportJson");
    }
    // The loader's armature starts nameless, which registers empty data
    // under no file.
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("");
    WidgetReaderFixture::TearDown();
  }

  // A model of `groups` groups, a quad each.
  static std::string modelText(int groups) {
    std::string text = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\n";
    for (int i = 0; i < groups; ++i) text += "g part" + std::to_string(i) + "\nf 1/1 2/2 3/1 4/2\n";
    return text;
  }

  ksbwriter::Resource file(const std::string& path) const { return ksbwriter::Resource{path, "", 0}; }

  std::vector<Row> rows(const Files& files) const {
    const ksbwriter::Resource red = file(files.red);
    auto classNode = [](const char* className, ksbwriter::ClassTableWriter table) {
      ksbwriter::TreeNode node = ksb_test::node(className, "n");
      node.options.size = flatbuffers::SizeData(64, 32);
      node.classTable = std::move(table);
      return node;
    };
    auto button = [=](bool scale9) {
      ksbwriter::ButtonTable table;
      table.normalData = table.pressedData = table.disabledData = red;
      table.text = "OK";
      table.fontSize = 20;
      table.scale9Enabled = scale9;
      table.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
      table.scale9Size = flatbuffers::SizeData(64, 32);
      return classNode("Button", ksbwriter::buttonTable(table));
    };
    auto imageView = [=](bool scale9) {
      ksbwriter::ImageViewTable table;
      table.fileNameData = red;
      table.scale9Enabled = scale9;
      table.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
      table.scale9Size = flatbuffers::SizeData(64, 32);
      return classNode("ImageView", ksbwriter::imageViewTable(table));
    };
    auto panel = [=](bool clip) {
      ksbwriter::PanelTable table;
      table.backGroundImageData = red;
      table.backGroundScale9Enable = true;
      table.clipAble = clip;
      table.colorType = 1;
      return table;
    };
    return {
        {"Node", [] { return ksb_test::node("Node", "n"); }},
        {"SingleNode", [=] { return classNode("SingleNode", ksbwriter::singleNodeTable()); }},
        {"Sprite",
         [=] {
           ksbwriter::SpriteTable table;
           table.fileNameData = red;
           return classNode("Sprite", ksbwriter::spriteTable(table));
         }},
        {"Button", [=] { return button(false); }},
        {"Button, scale9", [=] { return button(true); }},
        {"CheckBox",
         [=] {
           ksbwriter::CheckBoxTable table;
           table.backGroundBoxData = table.backGroundBoxSelectedData = table.frontCrossData =
               table.backGroundBoxDisabledData = table.frontCrossDisabledData = red;
           return classNode("CheckBox", ksbwriter::checkBoxTable(table));
         }},
        {"ImageView", [=] { return imageView(false); }},
        {"ImageView, scale9", [=] { return imageView(true); }},
        {"LoadingBar",
         [=] {
           ksbwriter::LoadingBarTable table;
           table.textureData = red;
           return classNode("LoadingBar", ksbwriter::loadingBarTable(table));
         }},
        {"Slider",
         [=] {
           ksbwriter::SliderTable table;
           table.barFileNameData = table.ballNormalData = table.ballPressedData = table.ballDisabledData =
               table.progressBarData = red;
           return classNode("Slider", ksbwriter::sliderTable(table));
         }},
        {"TextAtlas",
         [=] {
           ksbwriter::TextAtlasTable table;
           table.charMapFileData = file(files.charMap);
           table.stringValue = "0120120120";
           table.startCharMap = "0";
           table.itemWidth = table.itemHeight = text_reader_test::kCell;
           return classNode("TextAtlas", ksbwriter::textAtlasTable(table));
         }},
        {"TextBMFont",
         [=] {
           ksbwriter::TextBMFontTable table;
           table.fileNameData = file(files.font);
           table.text = "1111111111";
           return classNode("TextBMFont", ksbwriter::textBMFontTable(table));
         }},
        {"Text, system font",
         [=] {
           ksbwriter::TextTable table;
           table.text = "Text Label";
           return classNode("Text", ksbwriter::textTable(table));
         }},
        {"Text, font file",
         [=] {
           ksbwriter::TextTable table;
           table.fontResource = file(font_test_support::kDejaVuSans);
           table.text = "Text Label";
           return classNode("Text", ksbwriter::textTable(table));
         }},
        {"TextField",
         [=] {
           ksbwriter::TextFieldTable table;
           table.text = "typed";
           return classNode("TextField", ksbwriter::textFieldTable(table));
         }},
        {"Panel", [=] { return classNode("Panel", ksbwriter::panelTable({})); }},
        {"ScrollView", [=] { return classNode("ScrollView", ksbwriter::scrollViewTable({})); }},
        {"ListView", [=] { return classNode("ListView", ksbwriter::listViewTable({})); }},
        {"PageView", [=] { return classNode("PageView", ksbwriter::panelTable({})); }},
        {"Panel, clipping", [=] { return classNode("Panel", ksbwriter::panelTable(panel(true))); }},
        {"ScrollView, clipping",
         [=] {
           ksbwriter::ScrollViewTable table;
           table.panel = panel(true);
           return classNode("ScrollView", ksbwriter::scrollViewTable(table));
         }},
        {"ListView, clipping",
         [=] {
           ksbwriter::ListViewTable table;
           table.panel = panel(true);
           return classNode("ListView", ksbwriter::listViewTable(table));
         }},
        {"PageView, clipping", [=] { return classNode("PageView", ksbwriter::panelTable(panel(true))); }},
        {"BoneNode", [=] { return classNode("BoneNode", ksbwriter::boneTable({})); }},
        {"SkeletonNode", [=] { return classNode("SkeletonNode", ksbwriter::boneTable({})); }},
        {"Node3D", [=] { return classNode("Node3D", ksbwriter::node3DTable({})); }},
        {"Sprite3D, 64 parts",
         [=] {
           ksbwriter::Sprite3DTable table;
           table.fileData = file(files.model);
           return classNode("Sprite3D", ksbwriter::sprite3DTable(table));
         }},
        {"Particle",
         [=] {
           ksbwriter::ParticleTable table;
           table.fileNameData = file(files.particles);
           return classNode("Particle", ksbwriter::particleTable(table));
         }},
        {"Particle3D",
         [=] {
           ksbwriter::Particle3DTable table;
           table.fileData = file(files.script);
           return classNode("Particle3D", ksbwriter::particle3DTable(table));
         }},
        {"GameMap, 16 x 16",
         [=] {
           ksbwriter::GameMapTable table;
           table.fileData = file(files.map);
           return classNode("GameMap", ksbwriter::gameMapTable(table));
         }},
        {"ArmatureNode, 32 bones",
         [=] {
           ksbwriter::ArmatureNodeTable table;
           table.path = files.armature;
           table.currentAnimationName = "walk";
           return classNode("ArmatureNode", ksbwriter::armatureNodeTable(table));
         }},
        {"ProjectNode, 17 nodes",
         [=] {
           ksbwriter::ProjectNodeTable table;
           table.fileName = files.nested;
           return classNode("ProjectNode", ksbwriter::projectNodeTable(table));
         }},
    };
  }

  // One load of `copies` nodes made by `node` under a root.
  static kite::Ref* loadCopies(const std::function<ksbwriter::TreeNode()>& node, int copies) {
    ksbwriter::TreeNode root = ksb_test::node("Node", "root");
    for (int i = 0; i < copies; ++i) root.children.push_back(node());
    return ksb_test::load(ksb_test::document(root));
  }

  kite::testing_support::TempDir warmDir;
};

TEST_F(LoadCostNodeClassesTest, TheEstimateHoldsAtLeastHalfOfWhatEachClassKeeps) {
  const std::vector<Row> warmRows = rows(write(warmDir));
  const std::vector<Row> coldRows = rows(write(dir));
  for (size_t i = 0; i < coldRows.size(); ++i) {
    const Row& row = coldRows[i];
    SCOPED_TRACE(row.name);
    // Once first, from files of their own, so that what a class sets up once
    // per process (shaders, readers, the renderer's buffers) is not charged
    // to its load, while its own files are still read for the first time.
    kite_test::measureLoad(row.name, "warm-up", [&] { return loadCopies(warmRows[i].node, 2); });
    const kite_test::LoadCost cost =
        kite_test::measureLoad(row.name, "layout", [&] { return loadCopies(row.node, kCopies); });
    printf("%s\n", cost.line().c_str());
    EXPECT_FALSE(cost.refused);
    EXPECT_GE(cost.ratio(), 0.5) << cost.line();
  }
}

}  // namespace load_cost_node_classes_test

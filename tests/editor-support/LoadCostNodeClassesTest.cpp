// What a load's allowance estimates against what the load really keeps, for
// every node class a .ksb layout or a JSON layout can build: a layout of
// many nodes of the class, its files read once and hit in the caches for
// every further node, measured at the load's end and again after its first
// frames in a running scene.
//
// Each row loads twice, at kCopies and twice as many nodes: the difference
// is what one node of the class costs on its own, files and caches
// cancelled, so a row fails when what its own class draws falls short,
// whatever its files draw. A class whose cost lies mostly in its particles
// or bones has a row small enough for its nodes to decide it too. Every
// figure must draw at least what is allocated: a load at the total then
// holds no more than the total.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "support/LoadCostMeter.h"

namespace load_cost_node_classes_test {

constexpr int kCopies = 64;
// Drawn over allocated, at least: whole rows and single nodes alike.
constexpr double kLeastShare = 1.0;

// One node of a class, as a .ksb tree node or as the text of a JSON layout
// node; exactly one of the two is set.
struct Row {
  // Prefixed with "ksb " or "json " by the row builders, so rows of the same class from the two
  // readers stay apart in traces and printed lines.
  std::string name;
  // Called once per copy by layoutOf, so each copy is a fresh TreeNode. Null on JSON rows, and
  // layoutOf tests it first to choose the reader.
  std::function<ksbwriter::TreeNode()> ksb;
  // Returns the same captured text on every call. Null on ksb rows.
  std::function<std::string()> json;
};

// The files the rows name, written into one folder.
struct Files {
  // The TempDir's own path; every other field is a path that TempDir::write or operator/ returned
  // for the same folder.
  std::string folder;
  // An 8 by 8 solid red PNG that most image fields of both readers point at. JSON rows name it
  // bare as "red.png", which works because layoutOf writes their layouts into this same folder.
  std::string red;
  std::string charMap;
  std::string font;
  std::string model;
  // The same particle plist as `particles`, but with maxParticles 1 instead of 200.
  std::string particles;
  std::string spark;
  // The only file naming tiles.png, which is written beside it and not kept here.
  std::string map;
  std::string armature;
  std::string bone;
  std::string script;
  // A root Node with 16 leaves, 17 nodes in all. `nestedJson` holds the same tree as a JSON
  // layout.
  std::string nested;
  std::string nestedJson;
  std::string sound;
  // Six separate 16 by 16 blue PNGs for the camera's sky box, one per face.
  std::string faces[6];
};

// A tenth of a second of silence as a WAV file: 16-bit stereo PCM at the
// mixer's own 44.1 kHz, so a decode keeps about the file's size.
std::string silentWav() {
  // 44100 / 10 = 4410 frames, a tenth of a second.
  constexpr uint32_t kRate = 44100, kChannels = 2, kBytesPerSample = 2, kFrames = kRate / 10;
  // 4410 frames * 2 channels * 2 bytes = 17640 bytes of samples.
  constexpr uint32_t kDataBytes = kFrames * kChannels * kBytesPerSample;
  std::string out;
  // Appends v little-endian, low byte first, as RIFF requires. For example, 17676 = 0x450C goes
  // out as 0C 45 00 00.
  const auto u32 = [&out](uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  // Takes a uint32_t so products of the constants pass without casts; only the low 16 bits are
  // written.
  const auto u16 = [&out](uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  out += "RIFF";
  // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
  // data header (8), 36 in all, plus the samples: 36 + 17640 = 17676.
  u32(36 + kDataBytes);
  out += "WAVEfmt ";
  // The fmt chunk body is 16 bytes for plain PCM.
  u32(16);
  u16(1);  // PCM
  u16(kChannels);
  u32(kRate);
  // Byte rate: 44100 * 2 * 2 = 176400 bytes a second.
  u32(kRate * kChannels * kBytesPerSample);
  // Block align: 4 bytes per frame, both channels' samples together.
  u16(kChannels * kBytesPerSample);
  u16(8 * kBytesPerSample);
  out += "data";
  u32(kDataBytes);
  // All-zero samples are silence in signed 16-bit PCM.
  out.append(kDataBytes, '\0');
  return out;
}

// One JSON layout node with no children. `options` is spliced in verbatim, so it must already be
// the text of a JSON object, and neither argument is escaped.
std::string nodeJson(const std::string& className, const std::string& options) {
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": []})";
}

// A widget entry of a JSON layout: its class name is among its options.
std::string widgetJson(const std::string& className, const std::string& options = "") {
  // For example, widgetJson("CheckBox") gives the options {"classname": "CheckBox", "width": 64,
  // "height": 32}. The comma is added only when `options` is non-empty, so the object stays valid.
  return nodeJson(className, R"({"classname": ")" + className + R"(", "width": 64, "height": 32)" +
                                 (options.empty() ? "" : ", ") + options + "}");
}

// Yields a key and value pair to splice into an options object, not an object of its own. For
// example, image("fileNameData") gives "fileNameData": {"path": "red.png", "resourceType": 0}.
std::string image(const char* key, const char* file = "red.png") {
  return "\"" + std::string(key) + R"(": {"path": ")" + file + R"(", "resourceType": 0})";
}

// Wraps the comma-separated node texts in `children` under a root Node. An empty string gives a
// root with no children.
std::string layoutJson(const std::string& children) {
  return R"({"kiteVersion": "", "nodeTree": {"classname": "Node", "options": {}, "children": [)" + children + "]}}";
}

// Uses the base fixture's `dir` for the measured loads and its own `warmDir` for the warm-ups, so
// the two never share files.
class LoadCostNodeClassesTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  // Called once per folder by the test. Every path in the returned Files lies in `into`, so rows
  // built from them load only that folder's files.
  static Files write(const kite::testing_support::TempDir& into) {
    Files files;
    files.folder = into.path();
    files.red = into.write("red.png", widget_reader_test::solidPng(8, 8, kite::Color4B(255, 0, 0, 255)));
    files.charMap = text_reader_test::writeCharMap(into);
    files.font = text_reader_test::writeFont(into);
    files.model = into.write("model.obj", modelText(64));
    // One map serves both plists; the second differs only in maxParticles, 200 against 1.
    kite::ValueMap list;
    list["maxParticles"] = 200;
    list["particleLifespan"] = 1.0f;
    list["emitterType"] = 0;
    list["textureFileName"] = "red.png";
    files.particles = sheet_fixtures::writePlist(into, "sparks.plist", list);
    list["maxParticles"] = 1;
    files.spark = sheet_fixtures::writePlist(into, "spark.plist", list);
    into.write("tiles.png", widget_reader_test::solidPng(32, 32, kite::Color4B(0, 255, 0, 255)));
    // A 16 by 16 orthogonal map with one layer of 256 = 16 * 16 cells, every cell holding 1.
    files.map = into.write(
        "map.tmx", tmx_fixtures::orthogonal(16, 16, 16,
                                            tmx_fixtures::tileset(1, 16, 16, "tiles.png") +
                                                tmx_fixtures::layer("ground", 16, 16, std::vector<uint32_t>(256, 1))));
    // Hero has 32 bones and Dot has 1; the two ArmatureNode rows use one each.
    files.armature = into.write("Hero.ExportJson", armatureText("Hero", 32));
    files.bone = into.write("Dot.ExportJson", armatureText("Dot", 1));
    files.script = into.write(
        "smoke.pu",
        "system smoke { technique t { quota 100 renderer Billboard { } emitter Point e { emission_rate 50 }"
        " affector Scale s { } } }");
    // 1 + 16 = 17 nodes, the count in the rows named "ProjectNode, 17 nodes" and "SubGraph, 17
    // nodes".
    ksbwriter::TreeNode nested = ksb_test::node("Node", "nested");
    for (int i = 0; i < 16; ++i) nested.children.push_back(ksb_test::node("Node", "leaf"));
    files.nested = into / "nested.ksb";
    // EXPECT rather than ASSERT: gtest's ASSERT macros only work in functions returning void, and
    // this one returns Files.
    EXPECT_TRUE(ksbwriter::writeFile(ksb_test::document(nested), files.nested));
    std::string leaves;
    // Puts a comma before every leaf but the first.
    for (int i = 0; i < 16; ++i) leaves += (i == 0 ? "" : ", ") + nodeJson("Node", "{}");
    files.nestedJson = into.write("nested.json", layoutJson(leaves));
    files.sound = into.write("sound.wav", silentWav());
    for (int i = 0; i < 6; ++i) {
      files.faces[i] = into.write("face" + std::to_string(i) + ".png",
                                  widget_reader_test::solidPng(16, 16, kite::Color4B(0, 0, 255, 255)));
    }
    return files;
  }

  // An armature `name` of `bones` bones in a chain, with one movement.
  static std::string armatureText(const std::string& name, int bones) {
    namespace aw = armaturewriter;
    aw::Armature armature;
    armature.name = name;
    // A chain: bone i's parent is bone i - 1, with b0 as the root. With bones = 1 only b0 exists.
    for (int i = 0; i < bones; ++i) {
      aw::Bone bone;
      bone.name = "b" + std::to_string(i);
      if (i > 0) bone.parent = "b" + std::to_string(i - 1);
      armature.bones.push_back(bone);
    }
    // The movement is named "walk" because both ArmatureNode rows set currentAnimationName to
    // "walk". Its one track is on b0, which exists for any bones of at least 1.
    aw::Movement walk;
    walk.name = "walk";
    walk.duration = 5;
    aw::MovementBone track;
    track.name = "b0";
    track.frames.resize(2);
    // Two frames, the second at frame index 4, within the movement's duration of 5.
    track.frames[1].frameIndex = 4;
    walk.bones = {track};
    aw::Animation animation;
    animation.name = name;
    animation.movements = {walk};
    aw::Export data;
    data.armatures = {armature};
    data.animations = {animation};
    std::string out, error;
    // The writer's error text is streamed into the failure, and the text is returned even when
    // writing failed.
    EXPECT_TRUE(aw::ArmatureWriter::writeJson(data, &out, &error)) << error;
    return out;
  }

  void TearDown() override {
    // Drains the current pool first, so objects the loads queued there go before the armature data
    // and the base fixture's teardown.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // Both folders were written with their own Hero and Dot files, so each path is unregistered
    // separately.
    for (const kite::testing_support::TempDir* folder : {&dir, &warmDir}) {
      editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(*folder / "Hero.ExportJson");
      editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(*folder / "Dot.ExportJson");
    }
    // The loader's armature starts nameless, which registers empty data
    // under no file.
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("");
    WidgetReaderFixture::TearDown();
  }

  // A model of `groups` groups, a quad each.
  static std::string modelText(int groups) {
    // Four corners of a unit square and two texture coordinates, shared by every group.
    std::string text = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\n";
    // Each group is one quad face over the same four vertices. modelText(64) gives part0 to
    // part63, the 64 parts of the Sprite3D row.
    for (int i = 0; i < groups; ++i) text += "g part" + std::to_string(i) + "\nf 1/1 2/2 3/1 4/2\n";
    return text;
  }

  // Wraps a path as a ksb resource, leaving its other two fields empty and zero.
  static ksbwriter::Resource file(const std::string& path) { return ksbwriter::Resource{path, "", 0}; }

  // The lambdas capture by copy, and capturing the reference `files` by copy copies the Files
  // object itself. That keeps every row usable after the temporary Files passed in by the test is
  // gone.
  static std::vector<Row> ksbRows(const Files& files) {
    const ksbwriter::Resource red = file(files.red);
    // Every class node is named "n", sized 64 by 32 and given its class table.
    auto classNode = [](const char* className, ksbwriter::ClassTableWriter table) {
      ksbwriter::TreeNode node = ksb_test::node(className, "n");
      node.options.size = flatbuffers::SizeData(64, 32);
      node.classTable = std::move(table);
      return node;
    };
    // All three state images are the same red.png, so its file is read once and then found in the
    // caches.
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
    // A nine-slice red.png background with colorType 1, shared by the "Panel, nine-slice
    // background" row.
    auto background = [=] {
      ksbwriter::PanelTable table;
      table.backGroundImageData = red;
      table.backGroundScale9Enable = true;
      table.colorType = 1;
      return table;
    };
    // Nothing but the stencil besides the panel, so that what the stencil
    // draws decides the row.
    auto clipping = [] {
      ksbwriter::PanelTable table;
      table.clipAble = true;
      return table;
    };
    // Faces are set in both camera rows; the two rows differ only in skyBoxEnabled.
    auto camera = [=](bool skyBox) {
      ksbwriter::UserCameraTable table;
      table.cameraFlag = 2;
      table.skyBoxEnabled = skyBox;
      for (int i = 0; i < 6; ++i) table.faces[i] = file(files.faces[i]);
      return classNode("UserCamera", ksbwriter::userCameraTable(table));
    };
    // Builds a ksb row, with the json function left null.
    const auto ksb = [](const char* name, std::function<ksbwriter::TreeNode()> node) {
      return Row{std::string("ksb ") + name, std::move(node), nullptr};
    };
    return {
        ksb("Node", [] { return ksb_test::node("Node", "n"); }),
        ksb("SingleNode", [=] { return classNode("SingleNode", ksbwriter::singleNodeTable()); }),
        ksb("Widget", [] { return ksb_test::node("Widget", "n"); }),
        ksb("Sprite",
            [=] {
              ksbwriter::SpriteTable table;
              table.fileNameData = red;
              return classNode("Sprite", ksbwriter::spriteTable(table));
            }),
        ksb("Button", [=] { return button(false); }),
        ksb("Button, scale9", [=] { return button(true); }),
        ksb("CheckBox",
            [=] {
              ksbwriter::CheckBoxTable table;
              table.backGroundBoxData = table.backGroundBoxSelectedData = table.frontCrossData =
                  table.backGroundBoxDisabledData = table.frontCrossDisabledData = red;
              return classNode("CheckBox", ksbwriter::checkBoxTable(table));
            }),
        ksb("ImageView", [=] { return imageView(false); }),
        ksb("ImageView, scale9", [=] { return imageView(true); }),
        ksb("LoadingBar",
            [=] {
              ksbwriter::LoadingBarTable table;
              table.textureData = red;
              return classNode("LoadingBar", ksbwriter::loadingBarTable(table));
            }),
        ksb("Slider",
            [=] {
              ksbwriter::SliderTable table;
              table.barFileNameData = table.ballNormalData = table.ballPressedData = table.ballDisabledData =
                  table.progressBarData = red;
              return classNode("Slider", ksbwriter::sliderTable(table));
            }),
        ksb("TextAtlas",
            [=] {
              ksbwriter::TextAtlasTable table;
              table.charMapFileData = file(files.charMap);
              table.stringValue = "0120120120";
              table.startCharMap = "0";
              table.itemWidth = table.itemHeight = text_reader_test::kCell;
              return classNode("TextAtlas", ksbwriter::textAtlasTable(table));
            }),
        ksb("TextBMFont",
            [=] {
              ksbwriter::TextBMFontTable table;
              table.fileNameData = file(files.font);
              table.text = "1111111111";
              return classNode("TextBMFont", ksbwriter::textBMFontTable(table));
            }),
        ksb("Text, system font",
            [=] {
              ksbwriter::TextTable table;
              table.text = "Text Label";
              return classNode("Text", ksbwriter::textTable(table));
            }),
        ksb("Text, system font, custom size",
            [=] {
              ksbwriter::TextTable table;
              table.text = "A";
              table.isCustomSize = true;
              ksbwriter::TreeNode node = classNode("Text", ksbwriter::textTable(table));
              // This row alone is sized 128 by 128 instead of 64 by 32, with a single character of
              // text.
              node.options.size = flatbuffers::SizeData(128, 128);
              return node;
            }),
        ksb("Text, font file",
            [=] {
              ksbwriter::TextTable table;
              // This font is a path from font_test_support, not a file written into the row's
              // folder.
              table.fontResource = file(font_test_support::kDejaVuSans);
              table.text = "Text Label";
              return classNode("Text", ksbwriter::textTable(table));
            }),
        ksb("TextField",
            [=] {
              ksbwriter::TextFieldTable table;
              table.text = "typed";
              return classNode("TextField", ksbwriter::textFieldTable(table));
            }),
        ksb("Panel", [=] { return classNode("Panel", ksbwriter::panelTable({})); }),
        ksb("ScrollView", [=] { return classNode("ScrollView", ksbwriter::scrollViewTable({})); }),
        ksb("ListView", [=] { return classNode("ListView", ksbwriter::listViewTable({})); }),
        ksb("PageView", [=] { return classNode("PageView", ksbwriter::panelTable({})); }),
        ksb("Panel, nine-slice background",
            [=] { return classNode("Panel", ksbwriter::panelTable(background())); }),
        ksb("Panel, clipping", [=] { return classNode("Panel", ksbwriter::panelTable(clipping())); }),
        ksb("ScrollView, clipping",
            [=] {
              ksbwriter::ScrollViewTable table;
              table.panel = clipping();
              return classNode("ScrollView", ksbwriter::scrollViewTable(table));
            }),
        ksb("ListView, clipping",
            [=] {
              ksbwriter::ListViewTable table;
              table.panel = clipping();
              return classNode("ListView", ksbwriter::listViewTable(table));
            }),
        ksb("PageView, clipping", [=] { return classNode("PageView", ksbwriter::panelTable(clipping())); }),
        ksb("BoneNode", [=] { return classNode("BoneNode", ksbwriter::boneTable({})); }),
        ksb("SkeletonNode", [=] { return classNode("SkeletonNode", ksbwriter::boneTable({})); }),
        ksb("Node3D", [=] { return classNode("Node3D", ksbwriter::node3DTable({})); }),
        ksb("UserCamera", [=] { return camera(false); }),
        ksb("UserCamera, sky box", [=] { return camera(true); }),
        ksb("Sprite3D, 64 parts",
            [=] {
              ksbwriter::Sprite3DTable table;
              table.fileData = file(files.model);
              return classNode("Sprite3D", ksbwriter::sprite3DTable(table));
            }),
        ksb("Particle",
            [=] {
              ksbwriter::ParticleTable table;
              table.fileNameData = file(files.particles);
              return classNode("Particle", ksbwriter::particleTable(table));
            }),
        ksb("Particle, 1 particle",
            [=] {
              ksbwriter::ParticleTable table;
              table.fileNameData = file(files.spark);
              return classNode("Particle", ksbwriter::particleTable(table));
            }),
        ksb("ArmatureNode, 1 bone",
            [=] {
              ksbwriter::ArmatureNodeTable table;
              // The armature's path goes into the table as a plain string, not through file().
              table.path = files.bone;
              table.currentAnimationName = "walk";
              return classNode("ArmatureNode", ksbwriter::armatureNodeTable(table));
            }),
        ksb("Particle3D",
            [=] {
              ksbwriter::Particle3DTable table;
              table.fileData = file(files.script);
              return classNode("Particle3D", ksbwriter::particle3DTable(table));
            }),
        ksb("GameMap, 16 x 16",
            [=] {
              ksbwriter::GameMapTable table;
              table.fileData = file(files.map);
              return classNode("GameMap", ksbwriter::gameMapTable(table));
            }),
        ksb("ArmatureNode, 32 bones",
            [=] {
              ksbwriter::ArmatureNodeTable table;
              table.path = files.armature;
              table.currentAnimationName = "walk";
              return classNode("ArmatureNode", ksbwriter::armatureNodeTable(table));
            }),
        ksb("ProjectNode, 17 nodes",
            [=] {
              ksbwriter::ProjectNodeTable table;
              table.fileName = files.nested;
              return classNode("ProjectNode", ksbwriter::projectNodeTable(table));
            }),
        ksb("SimpleAudio",
            [=] {
              ksbwriter::ComAudioTable table;
              table.name = "sound";
              table.fileNameData = file(files.sound);
              return classNode("SimpleAudio", ksbwriter::comAudioTable(table));
            }),
    };
  }

  // The classes of the JSON layout reader; widgets take their options
  // through the older readers, paths from the layout's folder. "Widget" is
  // left out: the factory makes none under that name.
  static std::vector<Row> jsonRows(const Files& files) {
    // Captures the text by copy, so each row's function returns the same layout node on every
    // call.
    const auto json = [](const char* name, std::string text) {
      return Row{std::string("json ") + name, nullptr, [text] { return text; }};
    };
    // Key and value pairs joined by commas, ready to splice after other options.
    const std::string buttonImages = image("normalData") + ", " + image("pressedData") + ", " + image("disabledData");
    const std::string checkBoxImages = image("backGroundBoxData") + ", " + image("backGroundBoxSelectedData") + ", " +
                                       image("frontCrossData") + ", " + image("backGroundBoxDisabledData") + ", " +
                                       image("frontCrossDisabledData");
    const std::string sliderImages = image("barFileNameData") + ", " + image("ballNormalData") + ", " +
                                     image("ballPressedData") + ", " + image("ballDisabledData") + ", " +
                                     image("progressBarData");
    // Shared by the Panel, ScrollView, ListView and PageView rows.
    const std::string panel = image("backGroundImageData") + R"(, "backGroundScale9Enable": true, "colorType": 1)";
    return {
        json("Node", nodeJson("Node", "{}")),
        json("Node with a sound", nodeJson("Node", R"({"components": [{"componentType": "ComAudio",)"
                                                   R"( "componentName": "sound", "comAudioFilePath": ")" +
                                                       files.sound + "\"}]}")),
        json("SubGraph, 17 nodes", nodeJson("SubGraph", R"({"fileName": ")" + files.nestedJson + "\"}")),
        json("Sprite", nodeJson("Sprite", R"({"fileName": "red.png"})")),
        json("Particle", nodeJson("Particle", R"({"plistFile": ")" + files.particles + R"(", "particleNum": 200})")),
        json("TMXTiledMap, 16 x 16", nodeJson("TMXTiledMap", R"({"tmxFile": ")" + files.map + "\"}")),
        json("Button", widgetJson("Button", buttonImages + R"(, "text": "OK", "fontSize": 20)")),
        json("Button, scale9",
             widgetJson("Button", buttonImages + R"(, "text": "OK", "fontSize": 20, "scale9Enable": true,)"
                                                 R"( "capInsetsX": 2, "capInsetsY": 2, "capInsetsWidth": 4,)"
                                                 R"( "capInsetsHeight": 4, "scale9Width": 64, "scale9Height": 32)")),
        json("CheckBox", widgetJson("CheckBox", checkBoxImages)),
        json("ImageView", widgetJson("ImageView", image("fileNameData"))),
        json("LoadingBar", widgetJson("LoadingBar", image("textureData") + R"(, "percent": 80)")),
        json("Slider", widgetJson("Slider", sliderImages + R"(, "percent": 50)")),
        json("TextAtlas", widgetJson("TextAtlas", image("charMapFileData", "digits.png") +
                                                      R"(, "stringValue": "0120120120", "startCharMap": "0",)"
                                                      R"( "itemWidth": 8, "itemHeight": 8)")),
        json("LabelAtlas", widgetJson("LabelAtlas", image("charMapFileData", "digits.png") +
                                                        R"(, "stringValue": "0120120120", "startCharMap": "0",)"
                                                        R"( "itemWidth": 8, "itemHeight": 8)")),
        json("TextBMFont", widgetJson("TextBMFont", image("fileNameData", "font.fnt") + R"(, "text": "1111111111")")),
        json("LabelBMFont", widgetJson("LabelBMFont", image("fileNameData", "font.fnt") + R"(, "text": "1111111111")")),
        json("Text", widgetJson("Text", R"("text": "Text Label", "fontSize": 20)")),
        json("Label", widgetJson("Label", R"("text": "Text Label", "fontSize": 20)")),
        json("TextField", widgetJson("TextField", R"("text": "typed", "placeHolder": "Text Field", "fontSize": 20)")),
        json("Panel", widgetJson("Panel", panel)),
        json("Layout, clipping", widgetJson("Layout", R"("clipAble": true)")),
        json("ScrollView", widgetJson("ScrollView", panel + R"(, "innerWidth": 200, "innerHeight": 300)")),
        json("ListView", widgetJson("ListView", panel + R"(, "innerWidth": 200, "innerHeight": 300)")),
        json("PageView", widgetJson("PageView", panel)),
    };
  }

  // ksb rows first, then JSON rows, in the same order on every call. That lets index i name the
  // same row in the warm and the measured lists.
  static std::vector<Row> rows(const Files& files) {
    std::vector<Row> all = ksbRows(files);
    for (Row& row : jsonRows(files)) all.push_back(std::move(row));
    return all;
  }

  // A load of `copies` nodes of the row under a root, its file written
  // first into `folder` as `name`.
  static std::function<kite::Ref*()> layoutOf(const Row& row, int copies, const kite::testing_support::TempDir& folder,
                                              const std::string& name) {
    // The tree is built and serialized here, before the load runs. Each call of the returned
    // function loads from the same captured bytes.
    if (row.ksb) {
      ksbwriter::TreeNode root = ksb_test::node("Node", "root");
      for (int i = 0; i < copies; ++i) root.children.push_back(row.ksb());
      const std::vector<uint8_t> bytes = ksbwriter::write(ksb_test::document(root));
      return [bytes] { return ksb_test::load(bytes); };
    }
    // The layout file is written here, so the returned function only loads it from `path`.
    std::string children;
    for (int i = 0; i < copies; ++i) children += (i == 0 ? "" : ", ") + row.json();
    // The caller gives each load its own name, such as "warm3", "once3" or "twice3", so no load
    // reads a layout file written for another.
    const std::string path = folder.write(name + ".json", layoutJson(children));
    return [path] { return kite::SceneLoader::getInstance()->createNode(path); };
  }

  // Holds the files of the warm-up loads, apart from the fixture's `dir`.
  kite::testing_support::TempDir warmDir;
};

// EXPECT rather than ASSERT, so a refused load still reports both ratios, and every check of every
// row runs.
void expectDrawnAtLeastAllocated(const kite_test::LoadCost& cost) {
  EXPECT_FALSE(cost.refused) << cost.line();
  EXPECT_GE(cost.ratio(), kLeastShare) << "at the load's end: " << cost.line();
  EXPECT_GE(cost.ratioAfterFrames(), kLeastShare) << "after the first frames: " << cost.line();
}

// Measures each row at kCopies and at twice that, then checks both whole loads and the cost of one
// node against kLeastShare.
TEST_F(LoadCostNodeClassesTest, EachClassDrawsWhatItsNodesKeepAtTheLoadAndAfterTheFirstFrames) {
  // Two complete sets of files and rows, built by the same rows(), so index i matches across them.
  const std::vector<Row> warmRows = rows(write(warmDir));
  const std::vector<Row> coldRows = rows(write(dir));
  // One FirstFrames object passed to every measurement of every row.
  kite_test::FirstFrames frames;
  for (size_t i = 0; i < coldRows.size(); ++i) {
    const Row& row = coldRows[i];
    // Every failure below carries the row's name.
    SCOPED_TRACE(row.name);
    // Row-unique file names, so layouts of different rows never overwrite one another.
    const std::string index = std::to_string(i);
    const auto start = std::chrono::steady_clock::now();
    // Once first, from files of their own, so that what a class sets up once
    // per process (shaders, readers, the renderer's buffers) is not charged
    // to its load, while its own files are still read for the first time.
    kite_test::measureLoad(row.name, "warm-up", layoutOf(warmRows[i], 2, warmDir, "warm" + index), &frames);
    // 64 nodes of the row's class under one root.
    const kite_test::LoadCost once =
        kite_test::measureLoad(row.name, "layout", layoutOf(row, kCopies, dir, "once" + index), &frames);
    // 128 nodes, exactly kCopies more than `once`, from the same folder's files.
    const kite_test::LoadCost twice =
        kite_test::measureLoad(row.name, "layout", layoutOf(row, 2 * kCopies, dir, "twice" + index), &frames);
    // Built from the two loads of the same row, which differ only in the number of copies.
    const kite_test::MarginalCost node(once, twice);
    // Wall time of the warm-up and both measured loads together.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    printf("%s\n%s  (%lld ms)\n", twice.line().c_str(), node.line().c_str(), static_cast<long long>(ms.count()));
    // Flushes each row's lines before the next row starts, so they keep their order among gtest's
    // own output.
    fflush(stdout);
    expectDrawnAtLeastAllocated(once);
    expectDrawnAtLeastAllocated(twice);
    // The per-node figure must reach kLeastShare too, apart from the two whole-load checks.
    EXPECT_GE(node.ratio(), kLeastShare) << "one node at the load's end:" << node.line();
    EXPECT_GE(node.ratioAfterFrames(), kLeastShare) << "one node after the first frames:" << node.line();
  }
}

}  // namespace load_cost_node_classes_test

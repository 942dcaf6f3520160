// Writes the seed corpus of the .ksb node-tree fuzz target: trees and
// timelines the writer makes, then truncations and flipped bytes of one of them. Its output is
// checked in under tests/fuzz/corpus/ksb_tree; run it again after changing
// it (the test build makes it):
//   build/test/tools/ksbwriter/ksb-seeds tests/fuzz/corpus/ksb_tree
// Its screen, single-node, no-tree and timeline files, truncations and
// flips also seed tests/fuzz/corpus/zq_timeline.
#include <cstdio>
#include <string>
#include <vector>

#include "KsbWriter.h"
#include "SeedFile.h"

namespace {

using ksbwriter::TreeNode;

// Builds a node of the given class and name, with every other field at its TreeNode and
// CommonOptions default; because classTable stays empty, the common options alone become the
// node's options table unless a caller sets classTable afterwards.
TreeNode node(const std::string& className, const std::string& name) {
  TreeNode result;
  result.className = className;
  result.options.name = name;
  return result;
}

// A small screen: common options of every kind, a layout component, a
// custom class, a sprite, a sound, a nested file, nested children.
ksbwriter::Document screen() {
  // Anchor (0.5, 0.5) at (640, 360) puts the root's centre in the middle of its own 1280 by 720
  // size.
  TreeNode root = node("Node", "root");
  root.options.position = flatbuffers::Position(640, 360);
  root.options.anchorPoint = flatbuffers::AnchorPoint(0.5f, 0.5f);
  root.options.size = flatbuffers::SizeData(1280, 720);

  // The panel moves most common options away from their defaults (scale, skew, alpha, colour,
  // visibility, z order, tag, action tag, custom property), so each of those fields is written
  // with a non-default value.
  TreeNode panel = node("SingleNode", "panel");
  panel.classTable = ksbwriter::singleNodeTable();
  panel.options.scale = flatbuffers::Scale(2, 0.5f);
  panel.options.rotationSkew = flatbuffers::RotationSkew(30, -30);
  panel.options.alpha = 128;
  panel.options.color = flatbuffers::Color(0, 10, 20, 30);
  panel.options.visible = false;
  panel.options.zOrder = 3;
  panel.options.tag = 7;
  panel.options.actionTag = 1234;
  panel.options.customProperty = "user data";
  // Assigning the layout fills the optional in CommonOptions, so the layout part is written for
  // the panel only; every other node here leaves it empty and out of its table.
  ksbwriter::LayoutOptions layout;
  layout.positionPercentXEnabled = true;
  layout.percentWidth = 0.5f;
  layout.horizontalEdge = "LeftEdge";
  layout.verticalEdge = "BothEdge";
  layout.stretchHeightEnable = true;
  layout.leftMargin = 10;
  panel.options.layout = layout;
  panel.children.push_back(node("Node", "leaf"));
  // Class name "Node" with custom class name "SingleNode": the two names differ, so both strings
  // are present and a singleNodeTable still writes its options.
  TreeNode custom = node("Node", "custom");
  custom.customClassName = "SingleNode";
  custom.classTable = ksbwriter::singleNodeTable();
  panel.children.push_back(custom);

  root.children.push_back(panel);
  TreeNode sprite = node("Sprite", "sprite");
  ksbwriter::SpriteTable spriteOptions;
  // The plist named here is the same one listed in document.textures, so the sprite's sheet also
  // appears in the sheet list.
  spriteOptions.fileNameData = ksbwriter::Resource{"frame.png", "sheet.plist", 1};
  sprite.classTable = ksbwriter::spriteTable(spriteOptions);
  sprite.options.flipX = true;
  root.children.push_back(sprite);
  TreeNode audio = node("SimpleAudio", "sound");
  ksbwriter::ComAudioTable audioOptions;
  audioOptions.name = "music";
  audioOptions.fileNameData = ksbwriter::Resource{"theme.ogg", "", 0};
  audio.classTable = ksbwriter::comAudioTable(audioOptions);
  root.children.push_back(audio);
  // "other.ksb" is not among the files main writes, so the nested file reference names a file that
  // is absent from the output folder.
  TreeNode nested = node("ProjectNode", "nested");
  ksbwriter::ProjectNodeTable nestedOptions;
  nestedOptions.fileName = "other.ksb";
  nested.classTable = ksbwriter::projectNodeTable(nestedOptions);
  root.children.push_back(nested);
  // With hasOptions false the node has no options table, so even its name, which lives in the
  // options, is not written.
  TreeNode bare = node("Node", "no options");
  bare.hasOptions = false;
  root.children.push_back(bare);

  ksbwriter::Document document;
  document.textures = {"sheet.plist"};
  document.root = root;
  ksbwriter::Action action;
  action.duration = 60;
  action.speed = 1.0f;
  // The timeline carries action tag 1234, the same value set on the panel.
  ksbwriter::Timeline position{"Position", 1234, {}};
  // The first frame tweens with easing type 25 and one control point; the last frame sits at 60,
  // the action's duration, with tweening off and no easing, so its easing table is left out.
  position.frames.push_back({0, true, flatbuffers::Position(0, 0), ksbwriter::Easing{25, {{{0.1f, 0.2f}}}}});
  position.frames.push_back({60, false, flatbuffers::Position(10, 20), std::nullopt});
  action.timelines.push_back(position);
  document.action = action;
  // "idle" covers frames 0 to 30 of the 60-frame action.
  document.animations.push_back({"idle", 0, 30});
  return document;
}

// Builds a single line of nested nodes: depth 1 gives the root alone, depth 200 the root plus 199
// descendants. tail always points at the newest child, and nothing is pushed into that child's
// parent vector again, so no reallocation moves the element tail points at.
ksbwriter::Document chain(int depth) {
  TreeNode root = node("Node", "level");
  TreeNode* tail = &root;
  for (int i = 1; i < depth; ++i) {
    tail->children.push_back(node("Node", "level"));
    tail = &tail->children.back();
  }
  ksbwriter::Document document;
  document.root = root;
  return document;
}

// A panel of the toggle and bar widgets, with images found and missing.
ksbwriter::Document barWidgets() {
  TreeNode root = node("Node", "bars");
  TreeNode bar = node("LoadingBar", "loading");
  ksbwriter::LoadingBarTable barTable;
  // Percent 30 and direction 1 differ from the defaults 80 and 0, so both fields carry non-default
  // values.
  barTable.textureData = ksbwriter::Resource{"missing.png", "", 0};
  barTable.percent = 30;
  barTable.direction = 1;
  bar.classTable = ksbwriter::loadingBarTable(barTable);
  root.children.push_back(bar);
  TreeNode slider = node("Slider", "volume");
  ksbwriter::SliderTable sliderTable;
  sliderTable.ballNormalData = ksbwriter::Resource{"ball.png", "sheet.plist", 1};
  // Emptying the optional leaves the progress-bar resource out of the table, while the other four
  // slider images are still written as default empty resources.
  sliderTable.progressBarData.reset();
  sliderTable.percent = 75;
  slider.classTable = ksbwriter::sliderTable(sliderTable);
  root.children.push_back(slider);
  TreeNode checkBox = node("CheckBox", "sound on");
  ksbwriter::CheckBoxTable checkBoxTable;
  // Both flags go from their default true to false, and resetting frontCrossData leaves that one
  // image field out.
  checkBoxTable.selectedState = false;
  checkBoxTable.displayState = false;
  checkBoxTable.frontCrossData.reset();
  checkBox.classTable = ksbwriter::checkBoxTable(checkBoxTable);
  root.children.push_back(checkBox);
  ksbwriter::Document document;
  document.root = root;
  return document;
}

// A timeline of every key-frame kind on a small tree, with easing, named
// ranges (one name twice), frames out of order and a negative frame number.
ksbwriter::Document allTimelines() {
  // The sprite takes action tag 5 and the plain node 6; each timeline below names one of these two
  // tags.
  TreeNode root = node("Node", "root");
  TreeNode sprite = node("Sprite", "animated");
  sprite.classTable = ksbwriter::spriteTable(ksbwriter::SpriteTable());
  sprite.options.actionTag = 5;
  root.children.push_back(sprite);
  TreeNode inner = node("Node", "inner");
  inner.options.actionTag = 6;
  root.children.push_back(inner);

  using ksbwriter::KeyFrame;
  // The curve easing has type -1 plus four points; typeOnly has type 3 and no points, so its
  // points vector is left out.
  const ksbwriter::Easing curve{
      -1, std::vector<flatbuffers::Position>{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}}};
  const ksbwriter::Easing typeOnly{3, std::nullopt};
  ksbwriter::Action action;
  action.duration = 40;
  action.speed = 1.5f;
  // Scale values feed the RotationSkew and AnchorPoint timelines, so they are written as
  // float-pair frames. RotationSkew lists frame 10 before frame 5. Alpha starts at frame -3 with
  // 300, above the 255 the uint8_t alpha of CommonOptions can hold. FrameEvent has two frames at
  // index 3, the second with empty text. The property "Unknown" matches none of the others.
  action.timelines = {
      {"Position",
       5,
       {KeyFrame{0, true, flatbuffers::Position(0, 0), curve}, KeyFrame{20, true, flatbuffers::Position(5, 5), {}}}},
      {"Scale",
       5,
       {KeyFrame{0, true, flatbuffers::Scale(1, 1), typeOnly}, KeyFrame{40, true, flatbuffers::Scale(2, 2), {}}}},
      {"RotationSkew",
       5,
       {KeyFrame{10, true, flatbuffers::Scale(0, 0), {}}, KeyFrame{5, true, flatbuffers::Scale(90, 90), {}}}},
      {"AnchorPoint", 5, {KeyFrame{0, false, flatbuffers::Scale(0.5f, 0.5f), {}}}},
      {"CColor",
       5,
       {KeyFrame{0, true, flatbuffers::Color(255, 10, 20, 30), {}},
        KeyFrame{30, true, flatbuffers::Color(0, 1, 2, 3), {}}}},
      {"Alpha", 5, {KeyFrame{-3, true, 300, {}}, KeyFrame{12, true, 0, {}}}},
      {"VisibleForFrame", 5, {KeyFrame{0, true, false, {}}, KeyFrame{8, true, true, {}}}},
      {"ZOrder", 5, {KeyFrame{0, true, 2, {}}, KeyFrame{2, true, -1, {}}}},
      {"FileData", 5, {KeyFrame{0, true, ksbwriter::Resource{"frame.png", "sheet.plist", 1}, {}}}},
      {"FrameEvent",
       5,
       {KeyFrame{3, true, ksbwriter::EventText{"hit"}, {}}, KeyFrame{3, true, ksbwriter::EventText{}, {}}}},
      {"ActionValue",
       6,
       {KeyFrame{0, true, ksbwriter::InnerAction{0, "-- ALL --", 0}, {}},
        KeyFrame{9, true, ksbwriter::InnerAction{2, "", 4}, {}}}},
      {"Unknown", 6, {KeyFrame{0, true, 1, {}}}},
  };
  ksbwriter::Document document;
  document.root = root;
  document.action = action;
  // "walk" appears twice, its second range 5 to 6 lying inside the first, and one range has an
  // empty name.
  document.animations = {{"walk", 0, 20}, {"walk", 5, 6}, {"", 1, 2}};
  return document;
}

// The text widgets, a tile map and the 3D nodes, their files missing.
ksbwriter::Document textsAndMaps() {
  TreeNode root = node("Node", "texts");
  TreeNode atlas = node("TextAtlas", "score");
  ksbwriter::TextAtlasTable atlasTable;
  atlasTable.charMapFileData = ksbwriter::Resource{"digits.png", "", 0};
  atlasTable.stringValue = "1024";
  atlasTable.startCharMap = "0";
  atlasTable.itemWidth = 8;
  atlasTable.itemHeight = 12;
  atlas.classTable = ksbwriter::textAtlasTable(atlasTable);
  root.children.push_back(atlas);
  TreeNode font = node("TextBMFont", "coins");
  ksbwriter::TextBMFontTable fontTable;
  fontTable.fileNameData = ksbwriter::Resource{"digits.fnt", "", 0};
  fontTable.text = "x 12";
  font.classTable = ksbwriter::textBMFontTable(fontTable);
  root.children.push_back(font);
  TreeNode field = node("TextField", "level name");
  ksbwriter::TextFieldTable fieldTable;
  fieldTable.maxLengthEnable = true;
  fieldTable.maxLength = 12;
  fieldTable.passwordEnable = true;
  field.options.size = flatbuffers::SizeData(200, 40);
  field.classTable = ksbwriter::textFieldTable(fieldTable);
  root.children.push_back(field);
  TreeNode map = node("GameMap", "map");
  ksbwriter::GameMapTable mapTable;
  mapTable.fileData = ksbwriter::Resource{"stage.tmx", "", 0};
  map.classTable = ksbwriter::gameMapTable(mapTable);
  root.children.push_back(map);
  TreeNode node3D = node("Node3D", "holder");
  ksbwriter::Node3DTable node3DTable;
  node3DTable.position3D = flatbuffers::Vector3(1, 2, 3);
  // 65537 is 2^16 + 1, a value beyond any 16-bit range.
  node3DTable.cameraFlagMode = 65537;
  node3D.classTable = ksbwriter::node3DTable(node3DTable);
  TreeNode sprite3D = node("Sprite3D", "model");
  ksbwriter::Sprite3DTable spriteTable;
  spriteTable.fileData = ksbwriter::Resource{"model.k3t", "", 1};
  spriteTable.runAction3D = true;
  sprite3D.classTable = ksbwriter::sprite3DTable(spriteTable);
  // The 3D sprite and the 3D particle system are children of the Node3D node, so 3D tables also
  // occur below the top level.
  node3D.children.push_back(sprite3D);
  TreeNode particle3D = node("Particle3D", "smoke");
  ksbwriter::Particle3DTable particleTable;
  particleTable.fileData = ksbwriter::Resource{"smoke.pu", "", 1};
  particle3D.classTable = ksbwriter::particle3DTable(particleTable);
  node3D.children.push_back(particle3D);
  root.children.push_back(node3D);
  ksbwriter::Document document;
  document.root = root;
  return document;
}

// A screen panel (the older class name) holding a scroll view, a list view
// with items and a page view whose children are pages and one non-page.
ksbwriter::Document containers() {
  // The root uses class "Panel" with clipping on, colour type 2 and a background resource, sized
  // 320 by 240.
  TreeNode root = node("Panel", "screen");
  ksbwriter::PanelTable panel;
  panel.clipAble = true;
  panel.colorType = 2;
  panel.backGroundImageData = ksbwriter::Resource{"missing.png", "", 0};
  root.options.size = flatbuffers::SizeData(320, 240);
  root.classTable = ksbwriter::panelTable(panel);

  TreeNode scroll = node("ScrollView", "scroll");
  ksbwriter::ScrollViewTable scrollTable;
  // Scale-9 is enabled and given a 100 by 50 size, both away from the PanelTable defaults, inside
  // the scroll view's panel part.
  scrollTable.direction = 2;
  scrollTable.panel.backGroundScale9Enable = true;
  scrollTable.panel.scale9Size = flatbuffers::SizeData(100, 50);
  scroll.classTable = ksbwriter::scrollViewTable(scrollTable);
  scroll.children.push_back(node("Node", "content"));
  root.children.push_back(scroll);

  TreeNode list = node("ListView", "list");
  ksbwriter::ListViewTable listTable;
  // The direction goes in as the text "Vertical", since ListViewTable has no direction number.
  listTable.directionType = "Vertical";
  listTable.itemMargin = 4;
  list.classTable = ksbwriter::listViewTable(listTable);
  // Two Panel items are followed by a plain Node, so the list holds children of both kinds.
  for (const char* name : {"first", "second"}) {
    TreeNode item = node("Panel", name);
    item.classTable = ksbwriter::panelTable(ksbwriter::PanelTable());
    list.children.push_back(item);
  }
  list.children.push_back(node("Node", "not an item"));
  root.children.push_back(list);

  TreeNode pages = node("PageView", "pages");
  // A page view is written with panelTable, as the header states.
  pages.classTable = ksbwriter::panelTable(ksbwriter::PanelTable());
  TreeNode page = node("Panel", "page");
  page.classTable = ksbwriter::panelTable(ksbwriter::PanelTable());
  pages.children.push_back(page);
  // An ImageView among the page view's children is the one non-page.
  TreeNode notPage = node("ImageView", "not a page");
  notPage.classTable = ksbwriter::imageViewTable(ksbwriter::ImageViewTable());
  pages.children.push_back(notPage);
  root.children.push_back(pages);

  ksbwriter::Document document;
  document.root = root;
  return document;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output folder, is required; otherwise the usage line is printed and
  // the program exits with 2.
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // The screen's bytes are kept in valid because the truncated and flipped seeds below are all cut
  // from this one file.
  const std::vector<uint8_t> valid = ksbwriter::write(screen());
  writeSeedFile(folder, "screen.ksb", valid);

  ksbwriter::Document single;
  single.root = node("Node", "alone");
  writeSeedFile(folder, "single_node.ksb", ksbwriter::write(single));
  // A default Document has no root, no action, no textures and no ranges.
  ksbwriter::Document empty;
  writeSeedFile(folder, "no_tree.ksb", ksbwriter::write(empty));
  writeSeedFile(folder, "chain_200.ksb", ksbwriter::write(chain(200)));
  writeSeedFile(folder, "chain_300.ksb", ksbwriter::write(chain(300)));
  writeSeedFile(folder, "bar_widgets.ksb", ksbwriter::write(barWidgets()));
  const ksbwriter::Document timelines = allTimelines();
  writeSeedFile(folder, "timelines.ksb", ksbwriter::write(timelines));
  // A copy of the timeline document with its root reset gives an action with no node tree.
  ksbwriter::Document actionOnly = timelines;
  actionOnly.root.reset();
  writeSeedFile(folder, "timeline_only.ksb", ksbwriter::write(actionOnly));
  writeSeedFile(folder, "texts_and_maps.ksb", ksbwriter::write(textsAndMaps()));
  writeSeedFile(folder, "containers.ksb", ksbwriter::write(containers()));
  TreeNode armatureNode = node("ArmatureNode", "hero");
  ksbwriter::ArmatureNodeTable armatureTable;
  armatureTable.path = "arm/hero.ExportJson";
  armatureTable.currentAnimationName = "run";
  armatureNode.classTable = ksbwriter::armatureNodeTable(armatureTable);
  TreeNode armatureRoot = node("Node", "root");
  armatureRoot.children.push_back(armatureNode);
  // Aggregate order is textures, root, action, animations: only the root is set, and the armature
  // node is its child rather than the root.
  writeSeedFile(folder, "armature_node.ksb", ksbwriter::write(ksbwriter::Document{{}, armatureRoot, {}, {}}));

  // Lengths are 0, 3, 4, 16, half the file and all but the last byte; for a 1000-byte file that is
  // 0, 3, 4, 16, 500 and 999. Cutting at 16 needs valid to hold at least 16 bytes.
  for (size_t length : {size_t(0), size_t(3), size_t(4), size_t(16), valid.size() / 2, valid.size() - 1}) {
    writeSeedFile(folder, "truncated_" + std::to_string(length) + ".ksb",
                  std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(length)));
  }
  // Each flip starts from a fresh copy of valid, so every file differs from it in exactly one
  // byte. XOR with 0xFF inverts all eight bits of that byte: 0x12 becomes 0xED. Offset 9 needs
  // valid to hold at least 10 bytes.
  for (size_t at : {size_t(0), size_t(4), size_t(9), valid.size() / 3, valid.size() / 2, valid.size() * 3 / 4}) {
    std::vector<uint8_t> flipped = valid;
    flipped[at] ^= 0xFF;
    writeSeedFile(folder, "flipped_" + std::to_string(at) + ".ksb", flipped);
  }
  return 0;
}

// One allowance for a layout and every file it references: nested layouts
// (JSON and .ksb), particle lists and maps draw from the top file's load,
// and a load past a budget or nested too deep is refused whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXMapInfo.h"
#include "2d/TMXTiledMap.h"
#include "ArmatureWriter.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "base/LoadAllowance.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "editor-support/timeline/Timeline.h"
#include "platform/FileUtils.h"

namespace scene_loader_allowance_test {

using kite::LoadAllowance;
using kite::SceneLoader;

std::string tree(const std::string& nodeTree) { return R"({"kiteVersion": "", "nodeTree": )" + nodeTree + "}"; }

std::string nodeJson(const std::string& className, const std::string& options, const std::string& children = "") {
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": [)" + children + "]}";
}

std::string repeated(int times, const std::string& item) {
  std::string text;
  for (int i = 0; i < times; ++i) text += (i == 0 ? "" : ", ") + item;
  return text;
}

std::string ksbFile(const ksbwriter::Document& document) {
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  return std::string(bytes.begin(), bytes.end());
}

// Files of 4,096 nodes (or one fewer): a root over 63 groups of 64 leaves,
// the last short of one leaf when `oneFewer`.
ksbwriter::TreeNode ksbNodes(bool oneFewer) {
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  for (int group = 0; group < 63; ++group) {
    ksbwriter::TreeNode groupNode = ksb_test::node("Node", "group");
    const int leaves = oneFewer && group == 62 ? 63 : 64;
    for (int i = 0; i < leaves; ++i) groupNode.children.push_back(ksb_test::node("Node", "leaf"));
    root.children.push_back(groupNode);
  }
  return root;
}

std::string jsonNodes(bool oneFewer) {
  std::string groups;
  for (int group = 0; group < 63; ++group) {
    const int leaves = oneFewer && group == 62 ? 63 : 64;
    groups += (group == 0 ? "" : ", ") + nodeJson("Node", "{}", repeated(leaves, nodeJson("Node", "{}")));
  }
  return tree(nodeJson("Node", "{}", groups));
}

std::string subGraph(const std::string& file) { return nodeJson("SubGraph", R"({"fileName": ")" + file + "\"}"); }

// A chain of `levels` nodes, each the only child of the one above; the
// deepest is `leaf` when given.
std::string jsonChain(int levels, const std::string& leaf = "") {
  std::string text;
  for (int i = 1; i < levels; ++i) text += R"({"classname": "Node", "options": {}, "children": [)";
  text += leaf.empty() ? nodeJson("Node", "{}") : leaf;
  for (int i = 1; i < levels; ++i) text += "]}";
  return text;
}

ksbwriter::TreeNode ksbChain(int levels, ksbwriter::TreeNode leaf = ksb_test::node("Node", "level")) {
  ksbwriter::TreeNode chain = std::move(leaf);
  for (int i = 1; i < levels; ++i) {
    ksbwriter::TreeNode parent = ksb_test::node("Node", "level");
    parent.children.push_back(std::move(chain));
    chain = std::move(parent);
  }
  return chain;
}

int nodeCount(kite::Node* node) {
  int count = 1;
  for (kite::Node* child : node->getChildren()) count += nodeCount(child);
  return count;
}

struct Loaded {
  kite::Node* root;
  std::string log;
};

Loaded loadLogged(const std::string& file) {
  testing::internal::CaptureStdout();
  kite::Node* root = SceneLoader::getInstance()->createNode(file);
  return {root, testing::internal::GetCapturedStdout()};
}

class SceneLoaderAllowanceTest : public widget_reader_test::WidgetReaderFixture {};

// A load builds at most 65,536 nodes over all its files. Referenced files
// of 4,096 nodes fill it: 1 + 15 × 4,096 + 4,095 loads whole, 1 + 16 ×
// 4,096 is refused with a line naming the top file and the budget.
TEST_F(SceneLoaderAllowanceTest, NestedFilesBuildTheirNodesFromTheTopFilesBudget) {
  struct Format {
    const char* name;
    // The top file holding `full` references to a file of 4,096 nodes and
    // `short` to one of 4,095.
    std::function<std::string(int full, int shortOnes)> top;
  };
  const std::string jsonFull = dir.write("full.json", jsonNodes(false));
  const std::string jsonShort = dir.write("short.json", jsonNodes(true));
  const std::string ksbFull = dir.write("full.ksb", ksbFile(ksb_test::document(ksbNodes(false))));
  const std::string ksbShort = dir.write("short.ksb", ksbFile(ksb_test::document(ksbNodes(true))));
  auto subGraph = [](const std::string& file) { return nodeJson("SubGraph", R"({"fileName": ")" + file + "\"}"); };
  const Format formats[] = {
      {"json",
       [&](int full, int shortOnes) {
         const std::string refs = repeated(full, subGraph(jsonFull)) + (shortOnes > 0 ? ", " : "") +
                                  repeated(shortOnes, subGraph(jsonShort));
         return dir.write("top.json", tree(nodeJson("Node", "{}", refs)));
       }},
      {"ksb",
       [&](int full, int shortOnes) {
         ksbwriter::TreeNode root = ksb_test::node("Node", "top");
         for (int i = 0; i < full; ++i) root.children.push_back(ksb_test::projectNode(ksbFull));
         for (int i = 0; i < shortOnes; ++i) root.children.push_back(ksb_test::projectNode(ksbShort));
         return dir.write("top.ksb", ksbFile(ksb_test::document(root)));
       }},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    const Loaded atBudget = loadLogged(format.top(15, 1));
    ASSERT_NE(atBudget.root, nullptr) << atBudget.log;
    EXPECT_EQ(nodeCount(atBudget.root), 65536);

    const std::string top = format.top(16, 0);
    const Loaded past = loadLogged(top);
    EXPECT_EQ(past.root, nullptr);
    EXPECT_NE(past.log.find(top + " refused: "), std::string::npos) << past.log;
    EXPECT_NE(past.log.find("budget of 65536 nodes"), std::string::npos) << past.log;
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

// Eight files may lie below the top one; the ninth refuses the load.
TEST_F(SceneLoaderAllowanceTest, FilesNestedPastEightBelowTheTopAreRefused) {
  for (const int below : {8, 9}) {
    SCOPED_TRACE(below);
    std::string next = dir.write("level" + std::to_string(below) + ".json", tree(nodeJson("Node", "{}")));
    for (int level = below - 1; level >= 0; --level) {
      next = dir.write("level" + std::to_string(level) + ".json",
                       tree(nodeJson("Node", "{}", nodeJson("SubGraph", R"({"fileName": ")" + next + "\"}"))));
    }
    const Loaded loaded = loadLogged(next);
    if (below == 8) {
      ASSERT_NE(loaded.root, nullptr) << loaded.log;
      // Each nested root stands in for the reference to it.
      EXPECT_EQ(nodeCount(loaded.root), 9);
    } else {
      EXPECT_EQ(loaded.root, nullptr);
      EXPECT_NE(loaded.log.find(next + " refused: " + dir / "level9.json" + " nests deeper than 8 files below it"),
                std::string::npos)
          << loaded.log;
    }
  }
}

// The particle slots of every node share the load's 250,000.
TEST_F(SceneLoaderAllowanceTest, ParticleNodesShareTheLoadsParticles) {
  kite::ValueMap list;
  list["maxParticles"] = 10;
  list["particleLifespan"] = 1.0f;
  list["emitterType"] = 0;
  const std::string listPath = sheet_fixtures::writePlist(dir, "fx.plist", list);
  auto layout = [&](const std::vector<int>& counts) {
    std::string nodes;
    for (const int count : counts) {
      nodes += (nodes.empty() ? "" : ", ") +
               nodeJson("Particle", R"({"plistFile": ")" + listPath + R"(", "particleNum": )" + std::to_string(count) + "}");
    }
    return dir.write("fx.json", tree(nodeJson("Node", "{}", nodes)));
  };
  const Loaded atBudget = loadLogged(layout({100000, 100000, 50000}));
  ASSERT_NE(atBudget.root, nullptr) << atBudget.log;
  EXPECT_EQ(atBudget.root->getChildrenCount(), 3);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  const std::string top = layout({100000, 100000, 50001});
  const Loaded past = loadLogged(top);
  EXPECT_EQ(past.root, nullptr);
  EXPECT_NE(past.log.find(top + " refused: "), std::string::npos) << past.log;
  EXPECT_NE(past.log.find("budget of 250000 particles"), std::string::npos) << past.log;
}

// A .ksb naming one sprite sheet over and over tries it once per load;
// each entry still draws one of the load's 1,048,576 values.
TEST_F(SceneLoaderAllowanceTest, ARepeatedSheetIsTriedOncePerLoadAndEveryEntryCounts) {
  const std::string missing = dir / "missing.plist";
  auto withSheets = [&](int entries) {
    ksbwriter::Document document = ksb_test::document(ksb_test::node("Node", "root"));
    document.textures.assign(static_cast<size_t>(entries), missing);
    return dir.write("sheets.ksb", ksbFile(document));
  };
  const Loaded once = loadLogged(withSheets(1));
  const Loaded many = loadLogged(withSheets(1000));
  ASSERT_NE(once.root, nullptr);
  ASSERT_NE(many.root, nullptr);
  EXPECT_NE(once.log.find(missing), std::string::npos) << once.log;
  EXPECT_EQ(many.log, once.log);

  for (const int entries : {1000, 1001}) {
    const std::string file = withSheets(entries);
    const LoadAllowance::Scope load("screen");
    ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::VALUES, 1048576 - 1000));
    testing::internal::CaptureStdout();
    kite::Node* root = SceneLoader::getInstance()->createNode(file);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(root != nullptr, entries == 1000) << entries;
  }
}

// A map node is read inside its layout's load and counts its cells once:
// a layout whose maps pass the 524,288 cells is refused whole.
TEST_F(SceneLoaderAllowanceTest, MapNodesDrawTheirCellsOnceFromTheLayoutsLoad) {
  dir.write("tiles.png", widget_reader_test::solidPng(16, 16, kite::Color4B(255, 0, 0, 255)));
  // 2 × 2 cells.
  const std::string map = dir.write(
      "map.tmx", tmx_fixtures::orthogonal(2, 2, 8,
                                          tmx_fixtures::tileset(1, 8, 8, "tiles.png") +
                                              tmx_fixtures::layer("ground", 2, 2, {1, 0, 0, 1})));
  auto layout = [&](int maps) {
    ksbwriter::TreeNode root = ksb_test::node("Node", "root");
    for (int i = 0; i < maps; ++i) {
      ksbwriter::TreeNode node = ksb_test::node("GameMap", "map");
      ksbwriter::GameMapTable table;
      table.fileData = ksbwriter::Resource{map, "", 0};
      node.classTable = ksbwriter::gameMapTable(table);
      root.children.push_back(node);
    }
    return dir.write("maps.ksb", ksbFile(ksb_test::document(root)));
  };
  const struct {
    int maps;
    uint64_t cellsLeft;
    bool loads;
  } cases[] = {
      {1, 4, true},  // read twice, the map would pass what is left
      {2, 8, true},
      {2, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maps << " maps, " << c.cellsLeft << " cells left");
    const std::string file = layout(c.maps);
    const LoadAllowance::Scope load("screen");
    ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::CELLS, 524288 - c.cellsLeft));
    testing::internal::CaptureStdout();
    kite::Node* root = SceneLoader::getInstance()->createNode(file);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(root != nullptr, c.loads) << log;
    if (c.loads) {
      EXPECT_EQ(root->getChildrenCount(), c.maps);
      for (kite::Node* child : root->getChildren()) EXPECT_NE(dynamic_cast<kite::TMXTiledMap*>(child), nullptr);
    } else {
      EXPECT_NE(log.find("budget of 524288 cells"), std::string::npos) << log;
    }
  }
}

// A file named by many references in one load is read and checked once:
// sixteen references draw the bytes of a large nested file once, and build
// sixteen copies of its tree.
TEST_F(SceneLoaderAllowanceTest, ANestedFileIsReadOnceHoweverManyReferencesBuildIt) {
  // A large part of each nested file that building does not walk: a string
  // beside the JSON tree, and sprite-sheet entries naming a missing sheet.
  const std::string padding(65536, 'x');
  const std::string jsonNested =
      dir.write("nested.json", R"({"kiteVersion": "", "padding": ")" + padding + R"(", "nodeTree": )" +
                                   nodeJson("Node", "{}") + "}");
  ksbwriter::Document ksbDocument = ksb_test::document(ksb_test::node("Node", "root"));
  ksbDocument.textures.assign(100, dir / std::string(600, 'm') + ".plist");
  const std::string ksbNested = dir.write("nested.ksb", ksbFile(ksbDocument));
  struct Format {
    const char* name;
    std::string nested;
    std::function<std::string(int references)> top;
  };
  const Format formats[] = {
      {"json", jsonNested,
       [&](int references) {
         return dir.write("top.json", tree(nodeJson("Node", "{}", repeated(references, subGraph(jsonNested)))));
       }},
      {"ksb", ksbNested,
       [&](int references) {
         ksbwriter::TreeNode root = ksb_test::node("Node", "top");
         for (int i = 0; i < references; ++i) root.children.push_back(ksb_test::projectNode(ksbNested));
         return dir.write("top.ksb", ksbFile(ksb_test::document(root)));
       }},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    const uint64_t nestedSize = kite::FileUtils::getInstance()->getFileSize(format.nested);
    uint64_t nestedBytes[2] = {};
    const int references[2] = {1, 16};
    for (int i = 0; i < 2; ++i) {
      const std::string top = format.top(references[i]);
      const LoadAllowance::Scope load("screen");
      testing::internal::CaptureStdout();
      kite::Node* root = SceneLoader::getInstance()->createNode(top);
      const std::string log = testing::internal::GetCapturedStdout();
      ASSERT_NE(root, nullptr) << log;
      EXPECT_EQ(nodeCount(root), 1 + references[i]);
      nestedBytes[i] = LoadAllowance::drawn(LoadAllowance::Kind::BYTES) -
                       static_cast<uint64_t>(kite::FileUtils::getInstance()->getFileSize(top));
    }
    EXPECT_GE(nestedBytes[0], nestedSize);
    // Fifteen more references copy little more than their nodes' texts.
    EXPECT_LT(nestedBytes[1] - nestedBytes[0], nestedSize / 4) << nestedBytes[0] << " then " << nestedBytes[1];
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

// Every project node plays its own copy of the nested timeline, and each
// copy draws its frames: three copies of 1,000 frames fit in 3,000 frames
// left and not in 2,999. A refused load leaves nothing of the file in the
// timeline cache.
TEST_F(SceneLoaderAllowanceTest, TimelineFramesAreDrawnForEveryCopyANestedFilePlays) {
  constexpr int kFrames = 1000;
  constexpr int kReferences = 3;
  auto animatedFile = [&](const std::string& name) {
    ksbwriter::TreeNode root = ksb_test::node("Node", "inner");
    root.children.push_back(ksb_test::node("Node", "mover"));
    root.children.back().options.actionTag = 7;
    ksbwriter::Document document = ksb_test::document(root);
    ksbwriter::Action action;
    action.duration = kFrames;
    action.speed = 1.0f;
    ksbwriter::Timeline position{"Position", 7, {}};
    for (int frame = 0; frame < kFrames; ++frame) {
      position.frames.push_back({frame, true, flatbuffers::Position(static_cast<float>(frame), 0), {}});
    }
    action.timelines.push_back(position);
    document.action = action;
    return dir.write(name, ksbFile(document));
  };
  for (const uint64_t framesLeft : {uint64_t{3000}, uint64_t{2999}}) {
    SCOPED_TRACE(framesLeft);
    // A file of its own for each case: the cache keeps a file it has read.
    const std::string nested = animatedFile("animated" + std::to_string(framesLeft) + ".ksb");
    ksbwriter::TreeNode root = ksb_test::node("Node", "top");
    for (int i = 0; i < kReferences; ++i) root.children.push_back(ksb_test::projectNode(nested));
    const std::string top = dir.write("top.ksb", ksbFile(ksb_test::document(root)));
    kite::Node* loaded = nullptr;
    std::string log;
    {
      const LoadAllowance::Scope load("screen");
      ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::FRAMES, LoadAllowance::budget(LoadAllowance::Kind::FRAMES) -
                                                                       framesLeft));
      testing::internal::CaptureStdout();
      loaded = SceneLoader::getInstance()->createNode(top);
      log = testing::internal::GetCapturedStdout();
    }
    if (framesLeft == 3000) {
      ASSERT_NE(loaded, nullptr) << log;
      ASSERT_EQ(loaded->getChildrenCount(), kReferences);
      for (kite::Node* nested : loaded->getChildren()) {
        auto* timeline = dynamic_cast<editor::timeline::ActionTimeline*>(nested->getActionByTag(nested->getTag()));
        ASSERT_NE(timeline, nullptr);
        ASSERT_EQ(timeline->getTimelines().size(), 1);
        EXPECT_EQ(timeline->getTimelines().at(0)->getFrames().size(), kFrames);
        nested->stopAllActions();
      }
      continue;
    }
    EXPECT_EQ(loaded, nullptr);
    EXPECT_NE(log.find("screen refused: " + nested + " passes the load's budget of 524288 frames"), std::string::npos)
        << log;
    // Not cached: gone from disk, the file has no timeline.
    ASSERT_EQ(std::remove(nested.c_str()), 0);
    testing::internal::CaptureStdout();
    editor::timeline::ActionTimeline* again =
        editor::timeline::ActionTimelineCache::getInstance()->createActionWithFlatBuffersFile(nested);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(again, nullptr);
  }
}

// The tree a load builds is bounded as a whole: a nested file's root stands
// at its reference's level, and 1,024 levels across two files load while
// 1,025 are refused with a line naming the nested file.
TEST_F(SceneLoaderAllowanceTest, TreesAcrossNestedFilesShareTheLoadsDepth) {
  constexpr int kTopLevels = 1000;
  struct Format {
    const char* name;
    std::function<std::string(int levels)> nested;
    std::function<std::string(const std::string& nested)> top;
  };
  const Format formats[] = {
      {"json in json", [&](int levels) { return dir.write("deep.json", tree(jsonChain(levels))); },
       [&](const std::string& nested) { return dir.write("top.json", tree(jsonChain(kTopLevels, subGraph(nested)))); }},
      {"ksb in json", [&](int levels) { return dir.write("deep.ksb", ksbFile(ksb_test::document(ksbChain(levels)))); },
       [&](const std::string& nested) { return dir.write("top.json", tree(jsonChain(kTopLevels, subGraph(nested)))); }},
      {"ksb in ksb", [&](int levels) { return dir.write("deep.ksb", ksbFile(ksb_test::document(ksbChain(levels)))); },
       [&](const std::string& nested) {
         return dir.write("top.ksb", ksbFile(ksb_test::document(ksbChain(kTopLevels, ksb_test::projectNode(nested)))));
       }},
  };
  for (const Format& format : formats) {
    for (const int nestedLevels : {24, 25}) {
      SCOPED_TRACE(testing::Message() << format.name << ", " << nestedLevels << " nested levels");
      const std::string nested = format.nested(nestedLevels + 1);
      const Loaded loaded = loadLogged(format.top(nested));
      if (nestedLevels == 24) {
        ASSERT_NE(loaded.root, nullptr) << loaded.log;
        int levels = 1;
        for (kite::Node* at = loaded.root; at->getChildrenCount() == 1; at = at->getChildren().front()) ++levels;
        EXPECT_EQ(levels, 1024);
      } else {
        EXPECT_EQ(loaded.root, nullptr);
        EXPECT_NE(loaded.log.find(nested + " holds a tree deeper than the budget of 1024 levels"), std::string::npos)
            << loaded.log;
      }
      kite::PoolManager::getInstance()->getCurrentPool()->clear();
    }
  }
}

// Texts that nodes copy out of a .ksb count as bytes, so that one long
// text named by many tables is bounded: four names of 10,000 letters fit
// in what is left after the file's own bytes only with 40,000 bytes more.
TEST_F(SceneLoaderAllowanceTest, TextsCopiedOntoNodesAreDrawnAsBytes) {
  ksbwriter::TreeNode root = ksb_test::node("Node", std::string(10000, 'r'));
  for (int i = 0; i < 3; ++i) root.children.push_back(ksb_test::node("Node", std::string(10000, 'c')));
  const std::string file = dir.write("named.ksb", ksbFile(ksb_test::document(root)));
  const uint64_t needed = static_cast<uint64_t>(kite::FileUtils::getInstance()->getFileSize(file)) + 40000;
  for (const uint64_t left : {needed, needed - 1}) {
    SCOPED_TRACE(left);
    const LoadAllowance::Scope load("screen");
    ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::BYTES, LoadAllowance::budget(LoadAllowance::Kind::BYTES) - left));
    testing::internal::CaptureStdout();
    kite::Node* loaded = SceneLoader::getInstance()->createNode(file);
    const std::string log = testing::internal::GetCapturedStdout();
    if (left == needed) {
      ASSERT_NE(loaded, nullptr) << log;
      EXPECT_EQ(loaded->getName().size(), 10000);
    } else {
      EXPECT_EQ(loaded, nullptr);
      const std::string budget = std::to_string(LoadAllowance::defaultBudget(LoadAllowance::Kind::BYTES));
      EXPECT_NE(log.find("budget of " + budget + " bytes read"), std::string::npos) << log;
    }
  }
}

}  // namespace scene_loader_allowance_test

namespace scene_loader_allowance_test {

// A nested file whose read passes the load's document bytes is refused
// with the load's one line: neither the layout's loader nor its timeline's
// says it cannot read a file that is there, nor an armature that its data
// is missing. Nested layouts in both forms and armature exports, the fourth
// of four nested files passing the budget.
TEST_F(SceneLoaderAllowanceTest, ANestedReadTheLoadRefusesLogsOnlyTheRefusal) {
  // Armature nodes name their exports as a game does, below a search path.
  const std::vector<std::string> searchPaths = kite::FileUtils::getInstance()->getSearchPaths();
  kite::FileUtils::getInstance()->addSearchPath(dir.path());
  const auto count = [](const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  struct Format {
    const char* name;
    std::function<std::string(const std::string& nested)> nested;
    std::function<std::string(const std::vector<std::string>& nested)> top;
  };
  const Format formats[] = {
      {"json", [&](const std::string& name) { return dir.write(name + ".json", tree(nodeJson("Node", "{}"))); },
       [&](const std::vector<std::string>& nested) {
         std::string refs;
         for (const std::string& file : nested) refs += (refs.empty() ? "" : ", ") + subGraph(file);
         return dir.write("top.json", tree(nodeJson("Node", "{}", refs)));
       }},
      {"ksb",
       [&](const std::string& name) {
         return dir.write(name + ".ksb", ksbFile(ksb_test::document(ksb_test::node("Node", "part"))));
       },
       [&](const std::vector<std::string>& nested) {
         ksbwriter::TreeNode root = ksb_test::node("Node", "top");
         for (const std::string& file : nested) root.children.push_back(ksb_test::projectNode(file));
         return dir.write("top.ksb", ksbFile(ksb_test::document(root)));
       }},
      {"armature",
       [&](const std::string& name) {
         armaturewriter::Export data;
         armaturewriter::Armature armature;
         armature.name = name;
         armature.bones.resize(1);
         armature.bones[0].name = "body";
         data.armatures = {armature};
         data.animations.resize(1);
         data.animations[0].name = name;
         std::string text;
         std::string error;
         EXPECT_TRUE(armaturewriter::ArmatureWriter::writeJson(data, &text, &error)) << error;
         return dir.write(name + ".ExportJson", text);
       },
       [&](const std::vector<std::string>& nested) {
         ksbwriter::TreeNode root = ksb_test::node("Node", "top");
         for (const std::string& file : nested) {
           ksbwriter::TreeNode armatureNode = ksb_test::node("ArmatureNode", "character");
           ksbwriter::ArmatureNodeTable table;
           table.path = file.substr(file.rfind('/') + 1);
           armatureNode.classTable = ksbwriter::armatureNodeTable(table);
           root.children.push_back(armatureNode);
         }
         return dir.write("top.ksb", ksbFile(ksb_test::document(root)));
       }},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    std::vector<std::string> nested;
    for (int i = 0; i < 4; ++i) nested.push_back(format.nested("s" + std::to_string(i)));
    const std::string top = format.top(nested);
    kite::FileUtils* files = kite::FileUtils::getInstance();
    uint64_t documents = uint64_t(files->getFileSize(top));
    for (const std::string& file : nested) documents += uint64_t(files->getFileSize(file));
    LoadAllowance::setBudget(LoadAllowance::Kind::DOCUMENT_BYTES, documents - 1);
    const Loaded refused = loadLogged(top);
    LoadAllowance::resetLimits();
    EXPECT_EQ(refused.root, nullptr);
    EXPECT_EQ(count(refused.log, "\n"), 1u) << refused.log;
    EXPECT_NE(refused.log.find(nested[3] + " passes the load's budget of " + std::to_string(documents - 1) +
                               " document bytes"),
              std::string::npos)
        << refused.log;
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
  // An armature node's armature starts nameless, which registers empty data
  // under no file.
  editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("");
  kite::FileUtils::getInstance()->setSearchPaths(searchPaths);
}

}  // namespace scene_loader_allowance_test

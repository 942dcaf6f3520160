// One allowance for a layout and every file it references: nested layouts
// (JSON and .ksb), particle lists and maps draw from the top file's load,
// and a load past a budget or nested too deep is refused whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXMapInfo.h"
#include "2d/TMXTiledMap.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "base/LoadAllowance.h"
#include "editor-support/SceneLoader.h"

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

ksbwriter::TreeNode projectNode(const std::string& fileName) {
  ksbwriter::TreeNode project = ksb_test::node("ProjectNode", "nested");
  ksbwriter::ProjectNodeTable table;
  table.fileName = fileName;
  project.classTable = ksbwriter::projectNodeTable(table);
  return project;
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
         for (int i = 0; i < full; ++i) root.children.push_back(projectNode(ksbFull));
         for (int i = 0; i < shortOnes; ++i) root.children.push_back(projectNode(ksbShort));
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

}  // namespace scene_loader_allowance_test

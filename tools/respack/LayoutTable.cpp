#include "LayoutTable.h"

#include "GameTables.h"
#include "Manifest.h"
#include "PackPaths.h"
#include "StagingFolder.h"

namespace respack {

std::vector<LayoutEntry> layoutTable() {
  std::vector<LayoutEntry> table = {
      {"KiteRes/UILayer.ksb", {}, "Layout, Button, ImageView, Text, TextBMFont, LoadingBar"},
      {"KiteRes/PauseLayer.ksb", {}, "Layout, Button, ImageView"},
      {"KiteRes/ResultLayer.ksb", {}, "Layout, Button, ImageView, Text"},
      {"KiteRes/PopRebornLayer.ksb", {}, "Layout, Button, ImageView, Text"},
      {"KiteRes/ConfirmLayer.ksb", {}, "Layout, Button, Text"},
      {"KiteRes/MusicLayer.ksb", {}, "Layout, Button, Slider"},
      {"KiteRes/DialogLayer.ksb", {}, "Layout, ImageView, Text"},
      {"KiteRes/EventLayer.ksb", {}, "Layout, Button"},
      {"KiteRes/TaskLayer.ksb", {}, "Layout, Button"},
      {"KiteRes/NoticeLayer.ksb", {}, "Layout, Button"},
      {"KiteRes/HistoryLayer.ksb", {}, "Layout, ImageView, Text"},
      {"KiteRes/StageLayer.ksb", {}, "Layout, Button, ImageView, Text, PageView, ListView"},
      {"KiteRes/MenuScene.ksb", {}, "Layout, Button, ImageView"},
      {"KiteRes/TopBarLayer.ksb", {}, "Layout, Button, ImageView, Text, TextBMFont"},
      {"KiteRes/HelloScene.ksb", {}, "Layout, Button, ImageView"},
      {"KiteRes/StoreLayer.ksb", {}, "Layout, Button, ImageView, Text, ScrollView"},
      {"KiteRes/SetupScene.ksb", {}, "Layout, Button, ImageView, Text, LoadingBar"},
      {"KiteRes/SkillInfoNode.ksb", {}, "Layout, Button, ImageView, Text, TextBMFont"},
      {"KiteRes/SelectSpriteScene.ksb", {}, "Layout, Button, ImageView, Text, TextBMFont"},
      {"KiteRes/EditorSelectScene.ksb", {}, "Layout, Button, Text, ListView"},
      {"KiteRes/EditorScene.ksb", {}, "Layout, Button, ListView, ScrollView"},
      {"KiteRes/EditorBodyInfoLayer.ksb", {}, "Layout, Button, Text"},
  };
  // Each map: a Layout "Panel_1" of the map's size with its backgrounds.
  for (const ChildLevel& child : childLevels()) table.push_back({mapFilePath(child.record), {}, "Layout, ImageView"});
  return table;
}

void writeLayouts(StagingFolder& folder, Manifest& manifest) {
  for (const LayoutEntry& layout : layoutTable()) {
    if (!layout.write) continue;
    const std::string full = folder.prepare(layout.path);
    if (full.empty()) return;
    if (!ksbwriter::writeFile(layout.write(), full)) {
      folder.fail("cannot write the layout " + full);
      return;
    }
    manifest.addFile("layout", layout.path);
  }
}

}  // namespace respack

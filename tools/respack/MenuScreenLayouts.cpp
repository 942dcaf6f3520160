// The town, stage selection, set-up and editor screens.
#include "LayoutNodes.h"
#include "LayoutTable.h"
#include "PictureCatalogue.h"

namespace respack {

std::vector<LayoutEntry> menuScreenLayouts() {
  return {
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
}

void addMenuScreenPictures(std::vector<PictureSpec>&) {}

}  // namespace respack

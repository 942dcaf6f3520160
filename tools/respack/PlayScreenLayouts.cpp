// The in-game screens and popups.
#include "LayoutNodes.h"
#include "LayoutTable.h"
#include "PictureCatalogue.h"

namespace respack {

std::vector<LayoutEntry> playScreenLayouts() {
  return {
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
  };
}

void addPlayScreenPictures(std::vector<PictureSpec>&) {}

}  // namespace respack

// One map per child level: a Layout "Panel_1" of the map's size, its
// background repeated along it from the left edge.
#include <cmath>

#include "GameTables.h"
#include "LayoutNodes.h"
#include "LayoutTable.h"
#include "PackPaths.h"

namespace respack {

namespace map_layouts_detail {

// The background picture is one screen (1280 × 720).
constexpr Size kMapBackground{1280, 720};

// The panel is the root itself, so the play layer can take it over whether
// or not it first detaches it from the loaded tree.
ksbwriter::Document mapDocument(const ChildLevel& child) {
  TreeNode panel = panelNode("Panel_1", {child.mapWidth, child.mapHeight}, kOrigin);
  const int tiles = static_cast<int>(std::ceil(child.mapWidth / kMapBackground.width));
  for (int i = 0; i < tiles; ++i) {
    const At at{static_cast<float>(i) * kMapBackground.width, 0, 0, 0};
    panel.children.push_back(
        imageNode(formatName("img_bg_%d", i), mapBackgroundPath(child.record), kMapBackground, at));
  }
  return layoutDocument(panel);
}

}  // namespace map_layouts_detail

std::vector<LayoutEntry> mapLayouts() {
  std::vector<LayoutEntry> table;
  for (const ChildLevel& child : childLevels())
    table.push_back({mapFilePath(child.record), [child] { return map_layouts_detail::mapDocument(child); },
                     "Layout, ImageView"});
  return table;
}

}  // namespace respack

// One map per child level: a Layout "Panel_1" of the map's size with its
// backgrounds.
#include "GameTables.h"
#include "LayoutNodes.h"
#include "LayoutTable.h"
#include "PackPaths.h"

namespace respack {

std::vector<LayoutEntry> mapLayouts() {
  std::vector<LayoutEntry> table;
  for (const ChildLevel& child : childLevels()) table.push_back({mapFilePath(child.record), {}, "Layout, ImageView"});
  return table;
}

}  // namespace respack

/*
 * Joins the play, menu and map layout lists into one table, then writes each layout that has a
 * writer, stopping at the first failure.
 */
#include "LayoutTable.h"

#include "Manifest.h"
#include "StagingFolder.h"

namespace respack {

std::vector<LayoutEntry> layoutTable() {
  std::vector<LayoutEntry> table = playScreenLayouts();
  for (std::vector<LayoutEntry> part : {menuScreenLayouts(), mapLayouts()})
    table.insert(table.end(), part.begin(), part.end());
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
    // Only written layouts get manifest lines.
    manifest.addFile("layout", layout.path);
  }
}

}  // namespace respack

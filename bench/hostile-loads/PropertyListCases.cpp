// A particle list nested far past what the XML parser reads: it cannot be
// read at all, so its layout must be refused with one line, not made with
// an empty system in its place.
#include <string>

#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {

std::string deepParticleListLayout(const std::string& folder) {
  std::string list = "<plist>";
  for (int i = 0; i < 100000; ++i) list += "<dict><key>k</key>";
  for (int i = 0; i < 100000; ++i) list += "</dict>";
  list += "</plist>";
  const std::string path = write(folder + "/deep.plist", list);
  ksbwriter::TreeNode root = node("Node", "root");
  ksbwriter::TreeNode particle = node("Particle", "fx");
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{path, "", 0};
  particle.classTable = ksbwriter::particleTable(table);
  root.children.push_back(particle);
  return writeKsb(folder + "/deep.ksb", root);
}

}  // namespace hostile_loads

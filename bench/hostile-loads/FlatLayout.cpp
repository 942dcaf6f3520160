#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {

std::string flatLayout(const std::string& folder, int sprites, int nodes) {
  const std::string picture = writePng(folder + "/s.png", 16, 16);
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < sprites; ++i) root.children.push_back(sprite(picture));
  for (int i = 0; i < nodes; ++i) root.children.push_back(node("Node", "node"));
  return writeKsb(folder + "/flat.ksb", root);
}

}  // namespace hostile_loads

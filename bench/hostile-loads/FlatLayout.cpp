/*
 * Lays out `flat.sprites` sprites of one square PNG of side `flat.side`, then `flat.nodes` empty
 * Nodes, all directly under one root, in flat.ksb.
 */
#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {

std::string flatLayout(const std::string& folder, const FlatCounterpart& flat) {
  // One picture file is written once and shared by every sprite below.
  const std::string picture = writePng(folder + "/s.png", flat.side, flat.side);
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < flat.sprites; ++i) root.children.push_back(sprite(picture, flat.side));
  for (int i = 0; i < flat.nodes; ++i) root.children.push_back(node("Node", "node"));
  return writeKsb(folder + "/flat.ksb", root);
}

}  // namespace hostile_loads

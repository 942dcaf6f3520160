// Trees whose frames cost far more than their nodes: cameras that each
// draw every sprite again, and chains that nest skeletons or nodes
// hundreds deep.
#include <string>
#include <utility>

#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

// A layout of `sprites` sprites of one 16² picture, which the cases refer
// to many times: what keeps their files small.
std::string spriteLeaf(const std::string& folder, int sprites) {
  const std::string picture = writePng(folder + "/s.png", 16, 16);
  ksbwriter::TreeNode leaf = node("Node", "sprites");
  for (int i = 0; i < sprites; ++i) leaf.children.push_back(sprite(picture, 16));
  return writeKsb(folder + "/sprites" + n(sprites) + ".ksb", leaf);
}

// 100 references to a layout of 100 sprites, and the cameras.
std::string camerasOverSprites(const std::string& folder, int cameras) {
  const std::string leaf = spriteLeaf(folder, 100);
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < 100; ++i) root.children.push_back(projectNode(leaf));
  for (int i = 0; i < cameras; ++i) root.children.push_back(userCamera());
  return writeKsb(folder + "/cameras.ksb", root);
}

// Each link holds a reference to a layout of 60 sprites, then the next
// link.
template <typename MakeLink>
ksbwriter::TreeNode chain(int links, const std::string& leaf, MakeLink makeLink) {
  ksbwriter::TreeNode inner;
  for (int i = links - 1; i >= 0; --i) {
    ksbwriter::TreeNode link = makeLink(i);
    link.children.push_back(projectNode(leaf));
    if (i < links - 1) link.children.push_back(std::move(inner));
    inner = std::move(link);
  }
  return inner;
}

std::string skeletons(const std::string& folder, int links) {
  ksbwriter::TreeNode top = chain(links, spriteLeaf(folder, 60), [](int i) {
    ksbwriter::TreeNode skeleton = node("SkeletonNode", "skeleton" + n(i));
    skeleton.classTable = ksbwriter::boneTable({});
    return skeleton;
  });
  return writeKsb(folder + "/skeletons.ksb", top);
}

}  // namespace

std::string camerasOver10000Sprites(const std::string& folder) { return camerasOverSprites(folder, 100); }

std::string manyCamerasOver10000Sprites(const std::string& folder) { return camerasOverSprites(folder, 400); }

std::string skeletonChain(const std::string& folder) { return skeletons(folder, 250); }

std::string deepSkeletonChain(const std::string& folder) { return skeletons(folder, 1000); }

namespace {

// 1,000 nested links, each with a reference to 60 sprites; the file's
// timeline tweens every link's alpha from opaque to clear and back over 60
// frames.
std::string chainWithAlphaTimeline(const std::string& folder, const std::string& className,
                                   const ksbwriter::ClassTableWriter& classTable) {
  constexpr int kLinks = 1000;
  ksbwriter::Document document;
  document.root = chain(kLinks, spriteLeaf(folder, 60), [&](int i) {
    ksbwriter::TreeNode link = node(className, "link" + n(i));
    if (classTable) link.classTable = classTable;
    link.options.actionTag = i + 1;
    return link;
  });
  ksbwriter::Action action;
  action.duration = 60;
  for (int i = 0; i < kLinks; ++i) {
    action.timelines.push_back({"Alpha", i + 1, {{0, true, 255, {}}, {30, true, 0, {}}, {60, true, 255, {}}}});
  }
  document.action = action;
  return writeKsb(folder + "/chain.ksb", document);
}

}  // namespace

std::string nodeChainWithAlphaTimeline(const std::string& folder) {
  return chainWithAlphaTimeline(folder, "Node", ksbwriter::ClassTableWriter());
}

// Armatures without a file of their own: what is nested is the armatures
// themselves, each drawing the next.
std::string armatureChainWithAlphaTimeline(const std::string& folder) {
  ksbwriter::ArmatureNodeTable table;
  table.withFileData = false;
  return chainWithAlphaTimeline(folder, "ArmatureNode", ksbwriter::armatureNodeTable(table));
}

}  // namespace hostile_loads

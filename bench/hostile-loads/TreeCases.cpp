// Trees whose frames cost far more than their nodes: cameras that each
// draw every sprite again, and chains that nest skeletons or nodes
// hundreds deep.
#include <string>
#include <utility>

#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

ksbwriter::TreeNode userCamera() {
  ksbwriter::TreeNode camera = node("UserCamera", "camera");
  ksbwriter::UserCameraTable table;
  table.cameraFlag = 1;
  camera.classTable = ksbwriter::userCameraTable(table);
  return camera;
}

std::string camerasOverSprites(const std::string& folder, int cameras) {
  const std::string picture = writePng(folder + "/s.png", 16, 16);
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < 10000; ++i) root.children.push_back(sprite(picture, 16));
  for (int i = 0; i < cameras; ++i) root.children.push_back(userCamera());
  return writeKsb(folder + "/cameras.ksb", root);
}

// Each link holds its 60 sprites and then the next link.
template <typename MakeLink>
ksbwriter::TreeNode chain(int links, const std::string& picture, MakeLink makeLink) {
  ksbwriter::TreeNode inner;
  for (int i = links - 1; i >= 0; --i) {
    ksbwriter::TreeNode link = makeLink(i);
    for (int s = 0; s < 60; ++s) link.children.push_back(sprite(picture, 16));
    if (i < links - 1) link.children.push_back(std::move(inner));
    inner = std::move(link);
  }
  return inner;
}

std::string skeletons(const std::string& folder, int links) {
  const std::string picture = writePng(folder + "/s.png", 16, 16);
  ksbwriter::TreeNode top = chain(links, picture, [](int i) {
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

// 1,000 nested nodes of 60 sprites each; the file's timeline tweens every
// node's alpha from opaque to clear and back over 60 frames.
std::string nodeChainWithAlphaTimeline(const std::string& folder) {
  constexpr int kLinks = 1000;
  const std::string picture = writePng(folder + "/s.png", 16, 16);
  ksbwriter::Document document;
  document.root = chain(kLinks, picture, [](int i) {
    ksbwriter::TreeNode link = node("Node", "link" + n(i));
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

}  // namespace hostile_loads

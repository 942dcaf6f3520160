// The game's timelines made straight from a .ksb file: any bytes as the
// file given to ZQActionTimeLine::createForFile. A file that fails to
// verify gives an empty timeline; whatever it gives is played a few steps
// on a small tree whose nodes carry its action tags, and its target's
// children are hidden and shown.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "ZQActionTimeLine.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "editor-support/ComExtensionData.h"
#include "editor-support/timeline/Timeline.h"
#include "platform/FileUtils.h"

namespace zq_timeline_fuzz {

// Most tagged nodes made for one input.
constexpr size_t kMaxTaggedNodes = 8;

// A root with one child per action tag of the timeline (and one untagged).
kite::Node* treeFor(ZQActionTimeLine* timeline) {
  kite::Node* root = kite::Node::create();
  if (root == nullptr) abort();
  std::set<int> tags;
  for (editor::timeline::Timeline* line : timeline->getTimelines()) {
    if (tags.size() < kMaxTaggedNodes) tags.insert(line->getActionTag());
  }
  for (int tag : tags) {
    kite::Node* child = kite::Node::create();
    auto* extension = editor::ComExtensionData::create();
    if (child == nullptr || extension == nullptr) abort();
    extension->setActionTag(tag);
    child->addComponent(extension);
    root->addChild(child);
  }
  root->addChild(kite::Node::create());
  return root;
}

}  // namespace zq_timeline_fuzz

// Actions run through the director, which needs a GL table; the stand-ins
// are enough, as nothing here draws.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::installStubGL();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zq_timeline_fuzz;
  // The loader caches timelines by file name: each input gets a name of
  // its own so the second load reads these bytes, not an earlier input's.
  static unsigned long inputCount = 0;
  const std::string path =
      fuzz_support::writeFile("timeline_" + std::to_string(inputCount++) + ".ksb", data, size);

  ZQActionTimeLine* timeline = ZQActionTimeLine::createForFile(path);
  if (timeline == nullptr) abort();
  // Nothing runs it yet: there is no target to reach.
  timeline->setTargetChildrenVisible(false);

  kite::Node* tree = treeFor(timeline);
  tree->runAction(timeline);
  timeline->gotoFrameAndPlay(0, true);
  for (int i = 0; i < 6; ++i) timeline->step(0.05f);
  timeline->setTargetChildrenVisible(false);
  for (kite::Node* child : tree->getChildren()) {
    if (child->isVisible()) abort();
  }
  timeline->setTargetChildrenVisible(true);
  timeline->gotoFrameAndPause(timeline->getDuration() / 2);
  tree->stopAllActions();

  unlink(path.c_str());
  kite::FileUtils::getInstance()->purgeCachedEntries();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}

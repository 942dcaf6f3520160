/*
 * Builds an editor timeline from a .ksb file. createForFile makes an empty timeline and loadFile
 * fills it from the verified file: first duration and speed, then the named animation ranges, then
 * key-frame timelines cloned from the scene loader's copy.
 */
#include "ZQActionTimeLine.h"

#include <new>

#include "base/Create.h"
#include "base/Log.h"
#include "base/Node.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/Timeline.h"
#include "platform/FileUtils.h"

ZQActionTimeLine* ZQActionTimeLine::createForFile(const std::string& fileName) {
  auto* timeline = kite::finishCreate(new (std::nothrow) ZQActionTimeLine(),
                                      [](ZQActionTimeLine* made) { return made->init(); });
  // A failed load still returns the timeline, empty, so callers get an object whenever allocation
  // succeeds; only the log records the failure.
  if (timeline != nullptr && !timeline->loadFile(fileName)) {
    kite::log("ZQLib/ZQActionTimeLine:25: createForFile: assertion \"FileUtils::getInstance()->isFileExist(fullPath)\" "
              "failed: cannot read the timeline of \"%s\"",
              fileName.c_str());
  }
  return timeline;
}

bool ZQActionTimeLine::loadFile(const std::string& fileName) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(fileName);
  if (fullPath.empty() || !files->isFileExist(fullPath)) return false;
  // The read is capped at the scene file limit; a null result leaves the timeline empty.
  const kite::Data data = files->getBoundedDataFromFile(fullPath, kite::FileUtils::kMaxSceneFileSize);
  if (data.isNull()) return false;
  // Outside bytes: nothing is read before the root, its action and its
  // animation list verify.
  const flatbuffers::KsbRoot* root =
      editor::KsbVerifier::verifyTimeline(data.getBytes(), static_cast<size_t>(data.getSize()));
  if (root == nullptr) return false;

  // A root without an action keeps the timeline's default duration and speed.
  if (const flatbuffers::NodeAction* action = root->action()) {
    setDuration(action->duration());
    setTimeSpeed(action->speed());
  }
  const auto* animations = root->animationList();
  for (uint32_t i = 0; i < editor::ksb::size(animations); ++i) {
    const flatbuffers::AnimationInfo* info = animations->Get(i);
    addAnimationInfo(
        editor::timeline::AnimationInfo(editor::ksb::str(info->name()), info->startIndex(), info->endIndex()));
  }
  // The key-frame timelines come through the loader (and its cache), cloned
  // in order so this timeline shares no frames with the cached one.
  if (editor::timeline::ActionTimeline* loaded = kite::SceneLoader::getInstance()->createTimeline(fileName)) {
    for (editor::timeline::Timeline* line : loaded->getTimelines()) {
      // A clone that comes back null is skipped, and a loader that returns no timeline leaves only
      // the ranges; both cases still count as loaded.
      if (editor::timeline::Timeline* copy = line->clone()) addTimeline(copy);
    }
  }
  return true;
}

void ZQActionTimeLine::setTargetChildrenVisible(bool visible) {
  if (_target == nullptr) return;
  for (kite::Node* child : _target->getChildren()) child->setVisible(visible);
}

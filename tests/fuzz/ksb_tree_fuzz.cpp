// .ksb files: verify the bytes and build their node tree through the
// loader's path from memory (the one its file path takes), walk the
// timeline part wherever it verifies, reading every field, and build its
// animation through the timeline cache's path from memory, then play it a
// few steps on the tree.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "base/Node.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "platform/linux/GLViewImpl.h"

namespace {

// Kept to the end of the process: GL is never torn down while inputs run.
kite::GLViewImpl* glView = nullptr;

using editor::ksb::size;
using editor::ksb::str;

void walkEasing(const flatbuffers::EasingDataTable* easing, volatile float* sink) {
  if (easing == nullptr) return;
  *sink = *sink + static_cast<float>(easing->type());
  for (uint32_t i = 0; i < size(easing->points()); ++i) *sink = *sink + easing->points()->Get(i)->x();
}

void walkTimeline(const flatbuffers::KsbRoot* root) {
  volatile float sink = 0;
  if (const flatbuffers::NodeAction* action = root->action()) {
    sink = sink + static_cast<float>(action->duration()) + action->speed();
    for (uint32_t t = 0; t < size(action->timelines()); ++t) {
      const flatbuffers::TimeLine* timeline = action->timelines()->Get(t);
      sink = sink + static_cast<float>(str(timeline->property()).size() + static_cast<size_t>(timeline->actionTag()));
      for (uint32_t f = 0; f < size(timeline->frames()); ++f) {
        const flatbuffers::TimelineFrame* frame = timeline->frames()->Get(f);
        if (const auto* position = frame->positionFrame()) {
          if (position->value() != nullptr) sink = sink + position->value()->x();
          walkEasing(position->easingData(), &sink);
        }
        if (const auto* pair = frame->floatPairFrame()) walkEasing(pair->easingData(), &sink);
        if (const auto* color = frame->colorFrame()) {
          if (color->value() != nullptr) sink = sink + color->value()->r();
        }
        if (const auto* file = frame->fileDataFrame()) {
          if (file->value() != nullptr) sink = sink + static_cast<float>(str(file->value()->path()).size());
        }
        if (const auto* event = frame->eventFrame()) sink = sink + static_cast<float>(str(event->value()).size());
        if (const auto* integer = frame->integerFrame()) sink = sink + static_cast<float>(integer->value());
        if (const auto* boolean = frame->booleanFrame()) sink = sink + static_cast<float>(boolean->value());
        if (const auto* inner = frame->innerActionFrame()) {
          sink = sink + static_cast<float>(str(inner->currentAnimationName()).size());
          walkEasing(inner->easingData(), &sink);
        }
      }
    }
  }
  for (uint32_t i = 0; i < size(root->animationList()); ++i) {
    sink = sink + static_cast<float>(str(root->animationList()->Get(i)->name()).size());
  }
}

}  // namespace

// One hidden offscreen GL view for the whole run, as the game has one
// window: readers that load textures find a real context.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  glView = kite::GLViewImpl::create("kite-fuzz-ksb");
  if (glView == nullptr) abort();
  glView->retain();
  kite::Configuration::getInstance()->gatherGPUInfo();
  kite::Director::getInstance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Aligned like a file read into memory.
  const std::vector<uint8_t> bytes(data, data + size);
  int created = 0;
  kite::Node* tree = kite::SceneLoader::getInstance()->nodeWithFlatBuffersBuffer(bytes.data(), bytes.size(),
                                                                                 [&created](kite::Ref*) { ++created; });
  if (const flatbuffers::KsbRoot* root = editor::KsbVerifier::verifyTimeline(bytes.data(), bytes.size())) {
    walkTimeline(root);
  }
  editor::timeline::ActionTimeline* action =
      editor::timeline::ActionTimelineCache::getInstance()->createActionWithFlatBuffersBuffer(bytes.data(),
                                                                                              bytes.size());
  if (action != nullptr && tree != nullptr) {
    tree->runAction(action);
    action->gotoFrameAndPlay(0, true);
    for (int i = 0; i < 6; ++i) action->step(0.05f);
    action->gotoFrameAndPause(action->getDuration() / 2);
    tree->stopAllActions();
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}

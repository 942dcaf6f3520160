#pragma once
// editor::timeline::ActionTimelineCache: reads the timeline animation of a
// scene-editor file once, keeps it under the file's canonical path (every
// spelling of one file shares one entry; a name that resolves to no file is
// kept as given) and hands out clones, so that every tree built from the
// file plays its own copy. Two forms: the action part of a .ksb file (read
// in place, after the root, its action and its animation list verify) and
// the "action" object of a JSON export, which carries a duration and a
// speed (no JSON key-frame readers are registered, so no timelines).
//
// A .ksb file that cannot be read, does not verify or has no action gives
// null and is not cached; within one load it is not read again. Absent
// strings, lists and values read as empty, zero or the field's default.
//
// Every file request is a load of its own, or part of the one open
// (kite::LoadAllowance). The frames and named ranges of each clone handed
// out are drawn from it; those of the cached action must fit in what the
// load has left, so that a file at the frames budget can be played. The
// pictures of texture frames are drawn when the frames are read and when
// they are copied, once per file per load (TextureFrame::drawPicture). A
// refused load takes its entries back out of the cache unless something
// else holds them.
#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/LoadAllowance.h"
#include "base/Map.h"
#include "editor-support/ksb_generated.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Frame.h"

namespace editor {
namespace timeline {

class Timeline;

class ActionTimelineCache {
 public:
  using JsonFrameReader = std::function<Frame*(const rapidjson::Value&)>;

  // Made on first use and never destroyed; null when it cannot be
  // allocated.
  static ActionTimelineCache* getInstance();
  // The instance when one exists; never creates one.
  static ActionTimelineCache* peekInstance();

  // A clone of the file's action (autoreleased, not playing, not bound),
  // loading it first when it is not cached; null when it cannot be loaded.
  ActionTimeline* createActionWithFlatBuffersFile(const std::string& fileName);
  ActionTimeline* createActionFromJson(const std::string& fileName);

  // The cached action itself (never run it: clone it), loaded on first
  // request; null when the file cannot be read.
  ActionTimeline* loadAnimationActionWithFlatBuffersFile(const std::string& fileName);
  ActionTimeline* loadAnimationActionWithJsonFile(const std::string& fileName);
  // The cached action for the name, else the action of `content`, cached.
  // Text that does not parse reads as an empty document.
  ActionTimeline* loadAnimationActionWithJsonContent(const std::string& fileName, const std::string& content);
  // The same for a text whose values the current load has already drawn: a
  // node file's text is counted once, when its nodes are built.
  ActionTimeline* loadAnimationActionWithCountedJsonContent(const std::string& fileName,
                                                            const std::string& content);

  // The action of a whole .ksb buffer in memory, not cached; null when the
  // buffer does not verify or has no action. The file path comes here.
  ActionTimeline* createActionWithFlatBuffersBuffer(const uint8_t* bytes, size_t size);

  // The keys the actions are cached under, in no order.
  std::vector<std::string> getLoadedActionNames() const { return _loadedActions.keys(); }
  // Forgets the action cached under a key getLoadedActionNames gave (clones
  // handed out stay); the next request reads the file again.
  void removeAction(const std::string& key) { _loadedActions.erase(key); }

  // Null for a timeline without "frameType" or with one no reader handles.
  Timeline* loadTimelineWithJson(const rapidjson::Value& json);
  // Null for a timeline without a property; one whose property has no key
  // frame kind stays, without key frames. Its frames are drawn from the
  // load.
  Timeline* loadTimelineWithFlatBuffers(const flatbuffers::TimeLine* timeline);

  // One reader per key-frame kind: a new autoreleased key frame, or null
  // for an absent table.
  Frame* loadVisibleFrameWithFlatBuffers(const flatbuffers::BooleanFrameTable* table);
  Frame* loadPositionFrameWithFlatBuffers(const flatbuffers::PositionFrameTable* table);
  Frame* loadScaleFrameWithFlatBuffers(const flatbuffers::FloatPairFrameTable* table);
  Frame* loadRotationSkewFrameWithFlatBuffers(const flatbuffers::FloatPairFrameTable* table);
  Frame* loadColorFrameWithFlatBuffers(const flatbuffers::ColorFrameTable* table);
  Frame* loadEventFrameWithFlatBuffers(const flatbuffers::EventFrameTable* table);
  Frame* loadTextureFrameWithFlatBuffers(const flatbuffers::FileDataFrameTable* table);
  // The low 8 bits of the value; easing data is not read.
  Frame* loadAlphaFrameWithFlatBuffers(const flatbuffers::IntegerFrameTable* table);
  Frame* loadAnchorPointFrameWithFlatBuffers(const flatbuffers::FloatPairFrameTable* table);
  Frame* loadZOrderFrameWithFlatBuffers(const flatbuffers::IntegerFrameTable* table);
  Frame* loadInnerActionFrameWithFlatBuffers(const flatbuffers::InnerActionFrameTable* table);
  // The tween type (-1 when absent), then the points as x0, y0, x1, y1, ...
  // when the table has them.
  void loadEasingDataWithFlatBuffers(Frame* frame, const flatbuffers::EasingDataTable* easing);

 private:
  ActionTimelineCache();

  // What most key-frame readers do: create the frame, set its value, then
  // its frame index, tween flag and easing.
  template <typename FrameType, typename Table, typename SetValue>
  Frame* readFrame(const Table* table, SetValue setValue) {
    FrameType* frame = table != nullptr ? FrameType::create() : nullptr;
    if (frame == nullptr) return nullptr;
    setValue(frame);
    frame->setFrameIndex(table->frameIndex());
    frame->setTween(table->tween());
    loadEasingDataWithFlatBuffers(frame, table->easingData());
    return frame;
  }

  ActionTimelineCache(const ActionTimelineCache&) = delete;
  ActionTimelineCache& operator=(const ActionTimelineCache&) = delete;

  // The cache key of a file name: its canonical path, or the name itself
  // when it resolves to no file.
  static std::string keyOf(const std::string& fileName);
  // Caches the action under `key` for good, unless the load refuses.
  void keep(const std::string& key, ActionTimeline* action);
  // The cached action of a file, loaded inside the current load.
  ActionTimeline* flatBuffersAction(const std::string& fileName);
  ActionTimeline* jsonFileAction(const std::string& fileName);
  // The action of a verified root (null for none, or when the load refuses
  // it). Its frames are drawn, or only held against what the load has left
  // when the action is `cached`: then its copies draw them.
  ActionTimeline* actionOfRoot(const flatbuffers::KsbRoot* root, bool cached);
  // Whether `amount` of `kind` is within what the load has left, refusing
  // the load when it is not; nothing is drawn.
  static bool fitsLoad(kite::LoadAllowance::Kind kind, uint64_t amount);
  Timeline* timelineOfTable(const flatbuffers::TimeLine* timeline);

  // By "frameType"; none is registered.
  std::unordered_map<std::string, JsonFrameReader> _jsonFrameReaders;
  // By canonical path.
  kite::Map<std::string, ActionTimeline*> _loadedActions;
};

}  // namespace timeline
}  // namespace editor

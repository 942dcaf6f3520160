/*
 * Builds ActionTimeline animations from binary .ksb files, from verified in-memory buffers and
 * from JSON text, and caches one action per resolved file path. The create* file entries hand out
 * a clone of the cached action, the load* entries hand out the cached action itself, and the
 * buffer entry is neither cached nor cloned. Every public entry opens a LoadAllowance scope and
 * returns null once the load is refused, so frame counts, copied names and texts drawn along the
 * way can abort the whole result. Binary data flows through actionOfRoot, then timelineOfTable,
 * then one reader per frame kind; JSON timelines go through the readers registered by frameType.
 */
#include "editor-support/timeline/ActionTimelineCache.h"

#include <rapidjson/document.h>

#include <memory>
#include <new>
#include <vector>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/OncePerLoad.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"
#include "platform/DocumentCensus.h"
#include "platform/FileUtils.h"

namespace editor {
namespace timeline {

namespace action_timeline_cache_detail {

// The key-frame kind a timeline's property selects, found once per
// timeline.
enum class FrameKind {
  // A property the table does not list: its frames are neither counted in actionOfRoot nor read in
  // timelineOfTable, so its timeline carries only an action tag.
  NONE,
  VISIBLE,
  POSITION,
  SCALE,
  ROTATION_SKEW,
  COLOR,
  EVENT,
  TEXTURE,
  ALPHA,
  ANCHOR,
  ZORDER,
  INNER
};

// Scans the table in order and returns the kind of the first name ksb::equals matches; any
// unlisted property gives NONE.
FrameKind frameKindOf(const flatbuffers::String* property) {
  static const struct {
    const char* property;
    FrameKind kind;
  } kinds[] = {
      {"VisibleForFrame", FrameKind::VISIBLE},
      {"Position", FrameKind::POSITION},
      {"Scale", FrameKind::SCALE},
      {"RotationSkew", FrameKind::ROTATION_SKEW},
      {"CColor", FrameKind::COLOR},
      {"FrameEvent", FrameKind::EVENT},
      {"FileData", FrameKind::TEXTURE},
      {"Alpha", FrameKind::ALPHA},
      {"AnchorPoint", FrameKind::ANCHOR},
      {"ZOrder", FrameKind::ZORDER},
      {"ActionValue", FrameKind::INNER},
  };
  for (const auto& entry : kinds) {
    if (ksb::equals(property, entry.property)) return entry.kind;
  }
  return FrameKind::NONE;
}

// Frame index and tween flag, which every frame table holds as fields 0
// and 1.
template <typename Table>
void setFrameBasics(Frame* frame, const Table* table) {
  // Used by the readers that build their frame directly instead of through readFrame (alpha and
  // inner action).
  frame->setFrameIndex(table->frameIndex());
  frame->setTween(table->tween());
}

// A pair of floats; an absent value structure reads as zeros.
template <typename Pair>
kite::Vec2 pairOrZero(const Pair* pair) {
  // Position, scale, skew and anchor frames all read through this, so a missing value sets the
  // property to (0, 0).
  return pair != nullptr ? kite::Vec2(pair->x(), pair->y()) : kite::Vec2(0.0f, 0.0f);
}

// Made on first use and never destroyed.
ActionTimelineCache* instance = nullptr;

}  // namespace action_timeline_cache_detail

ActionTimelineCache* ActionTimelineCache::getInstance() {
  using action_timeline_cache_detail::instance;
  // Allocated with nothrow new, so a failed allocation returns null and the next call tries again;
  // peekInstance never creates it.
  if (instance == nullptr) instance = new (std::nothrow) ActionTimelineCache();
  return instance;
}

ActionTimelineCache* ActionTimelineCache::peekInstance() { return action_timeline_cache_detail::instance; }

ActionTimelineCache::ActionTimelineCache() {
  // A load factor of 1 rehashes as soon as entries outnumber buckets.
  _jsonFrameReaders.max_load_factor(1.0f);
  _loadedActions.max_load_factor(1.0f);
}

ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersFile(const std::string& fileName) {
  // A refusal during the read or the clone leaves scope.ok() false, so the result is null even
  // when an action came back.
  const kite::LoadAllowance::Scope scope(fileName);
  if (!scope.ok()) return nullptr;
  // Cached or freshly read; this entry never hands out the cached original.
  ActionTimeline* action = flatBuffersAction(fileName);
  // The copy's frames count against the load it is made in.
  ActionTimeline* copy = action != nullptr ? action->clone() : nullptr;
  return scope.ok() ? copy : nullptr;
}

ActionTimeline* ActionTimelineCache::createActionFromJson(const std::string& fileName) {
  const kite::LoadAllowance::Scope scope(fileName);
  if (!scope.ok()) return nullptr;
  ActionTimeline* action = jsonFileAction(fileName);
  // Same as the binary form: each caller gets its own clone, not playing and without target or
  // listeners.
  ActionTimeline* copy = action != nullptr ? action->clone() : nullptr;
  return scope.ok() ? copy : nullptr;
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFlatBuffersFile(const std::string& fileName) {
  const kite::LoadAllowance::Scope scope(fileName);
  if (!scope.ok()) return nullptr;
  // The cached action itself, shared by every caller of this entry for the same file.
  ActionTimeline* action = flatBuffersAction(fileName);
  return scope.ok() ? action : nullptr;
}

std::string ActionTimelineCache::keyOf(const std::string& fileName) {
  // A name that does not resolve keys by itself; a resolved one keys by OncePerLoad::canonicalPath
  // of its full path.
  const std::string fullPath = kite::FileUtils::getInstance()->fullPathForFilename(fileName);
  return fullPath.empty() ? fileName : OncePerLoad::canonicalPath(fullPath);
}

void ActionTimelineCache::keep(const std::string& key, ActionTimeline* action) {
  // heldByLoad is the count right after the cache took its reference; a different count at refusal
  // means something else retained the action, and the at(key) check spares a later entry stored
  // under the same key.
  _loadedActions.insert(key, action);
  // A refused load takes back what it added, unless someone else took the
  // action meanwhile.
  const unsigned int heldByLoad = action->getReferenceCount();
  kite::LoadAllowance::whenRefused([this, key, action, heldByLoad] {
    if (_loadedActions.at(key) == action && action->getReferenceCount() == heldByLoad) _loadedActions.erase(key);
  });
}

ActionTimeline* ActionTimelineCache::flatBuffersAction(const std::string& fileName) {
  kite::FileUtils* fileUtils = kite::FileUtils::getInstance();
  const std::string fullPath = fileUtils->fullPathForFilename(fileName);
  // The same key keyOf gives, computed inline because fullPath is also needed for the read.
  const std::string key = fullPath.empty() ? fileName : OncePerLoad::canonicalPath(fullPath);
  if (ActionTimeline* cached = _loadedActions.at(key)) return cached;
  // A file found without a timeline in this load is not read again for
  // each project node naming it.
  const std::string withoutActionKey = "ActionTimelineCache.ksb:" + key;
  if (kite::LoadAllowance::recall(withoutActionKey) != nullptr) return nullptr;
  const std::shared_ptr<const kite::Data> data = OncePerLoad::ksbBytes(fullPath);
  ActionTimeline* action = nullptr;
  if (data->isNull()) {
    // A read the load refused has said why in the load's one line.
    if (!kite::LoadAllowance::refused()) kite::log("ActionTimelineCache: cannot read \"%s\"", fileName.c_str());
  } else {
    const size_t size = static_cast<size_t>(data->getSize());
    // Verified before any table is read; a null root goes on to actionOfRoot, which returns null,
    // so the file is then remembered as having no action.
    const flatbuffers::KsbRoot* root = KsbVerifier::verifyTimeline(data->getBytes(), size);
    // A file without an animation is common (a nested file that only
    // places nodes); one that does not verify is worth a line.
    if (root == nullptr) kite::log("ActionTimelineCache: \"%s\" is not a valid .ksb file", fileName.c_str());
    // true: the frames are checked against what is left, not drawn, because this is the cache's
    // own copy.
    action = actionOfRoot(root, true);
  }
  if (action == nullptr) {
    // The value is only a marker; recall is tested for presence alone.
    kite::LoadAllowance::remember(withoutActionKey, std::make_shared<bool>(true));
    return nullptr;
  }
  keep(key, action);
  return action;
}

ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersBuffer(const uint8_t* bytes, size_t size) {
  const kite::LoadAllowance::Scope scope("buffer");
  if (!scope.ok()) return nullptr;
  // The verified bytes become the returned action directly, and with cached false its frames are
  // drawn rather than checked.
  ActionTimeline* action = actionOfRoot(KsbVerifier::verifyTimeline(bytes, size), false);
  return scope.ok() ? action : nullptr;
}

ActionTimeline* ActionTimelineCache::actionOfRoot(const flatbuffers::KsbRoot* root, bool cached) {
  using action_timeline_cache_detail::FrameKind;
  // A failed verification (null root) or a root without an action table gives null.
  const flatbuffers::NodeAction* nodeAction = root != nullptr ? root->action() : nullptr;
  if (nodeAction == nullptr) return nullptr;
  const auto* animations = root->animationList();
  const auto* timelines = nodeAction->timelines();

  // Frame tables and names may be shared, so a small file can list many
  // frames: they are counted before any is built, named ranges with them.
  uint64_t frames = ksb::size(animations);
  uint64_t nameBytes = 0;
  for (uint32_t i = 0; i < ksb::size(animations); ++i) nameBytes += ksb::size(animations->Get(i)->name());
  // For example, animations named "idle" and "run", a Position timeline of 10 frames and an
  // unlisted property with 5 frames give frames = 2 + 10 = 12 and nameBytes = 4 + 3 = 7.
  for (uint32_t i = 0; i < ksb::size(timelines); ++i) {
    const flatbuffers::TimeLine* timeline = timelines->Get(i);
    if (action_timeline_cache_detail::frameKindOf(timeline->property()) != FrameKind::NONE) {
      frames += ksb::size(timeline->frames());
    }
  }
  // The cache's own copy is checked against what the load has left, not
  // drawn: every tree plays a copy, and each copy draws (ActionTimeline::clone).
  const bool fits = cached ? fitsLoad(kite::LoadAllowance::Kind::FRAMES, frames) &&
                                 fitsLoad(kite::LoadAllowance::Kind::BYTES, nameBytes)
                           : kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES, frames) &&
                                 kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BYTES, nameBytes);
  // A refusal here happens before any action, timeline or frame is created.
  if (!fits) return nullptr;

  ActionTimeline* action = ActionTimeline::create();
  if (action == nullptr) return nullptr;
  action->setDuration(nodeAction->duration());
  action->setTimeSpeed(nodeAction->speed());
  for (uint32_t i = 0; i < ksb::size(animations); ++i) {
    const flatbuffers::AnimationInfo* info = animations->Get(i);
    action->addAnimationInfo(AnimationInfo(ksb::str(info->name()), info->startIndex(), info->endIndex()));
  }
  // Every timeline was counted above, so timelineOfTable is called directly;
  // loadTimelineWithFlatBuffers would draw its frames a second time.
  for (uint32_t i = 0; i < ksb::size(timelines) && !kite::LoadAllowance::refused(); ++i) {
    if (Timeline* timeline = timelineOfTable(timelines->Get(i))) action->addTimeline(timeline);
  }
  // A refusal partway through leaves a partly built action that is not returned and not kept.
  return kite::LoadAllowance::refused() ? nullptr : action;
}

bool ActionTimelineCache::fitsLoad(kite::LoadAllowance::Kind kind, uint64_t amount) {
  // Within what is left nothing is drawn, but an earlier refusal of the load still makes the
  // answer false.
  if (amount <= kite::LoadAllowance::remaining(kind)) return !kite::LoadAllowance::refused();
  // Past what is left: the draw refuses the load with its line.
  return kite::LoadAllowance::draw(kind, amount);
}

Timeline* ActionTimelineCache::loadTimelineWithFlatBuffers(const flatbuffers::TimeLine* timelineTable) {
  // The single-table entry draws its own frames, since no action counted them; an unlisted
  // property draws nothing and yields a timeline without frames.
  if (timelineTable != nullptr &&
      action_timeline_cache_detail::frameKindOf(timelineTable->property()) !=
          action_timeline_cache_detail::FrameKind::NONE &&
      !kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES, ksb::size(timelineTable->frames()))) {
    return nullptr;
  }
  return timelineOfTable(timelineTable);
}

Timeline* ActionTimelineCache::timelineOfTable(const flatbuffers::TimeLine* timelineTable) {
  using action_timeline_cache_detail::FrameKind;
  // No table or an empty property gives no timeline at all, while an unlisted property still gives
  // one with its action tag.
  if (timelineTable == nullptr || ksb::isEmpty(timelineTable->property())) return nullptr;
  Timeline* timeline = Timeline::create();
  if (timeline == nullptr) return nullptr;
  timeline->setActionTag(timelineTable->actionTag());

  const FrameKind kind = action_timeline_cache_detail::frameKindOf(timelineTable->property());
  const auto* frames = timelineTable->frames();
  // Stops adding frames at a refusal yet still returns the timeline; each caller checks refused()
  // itself.
  for (uint32_t i = 0; kind != FrameKind::NONE && i < ksb::size(frames) && !kite::LoadAllowance::refused(); ++i) {
    const flatbuffers::TimelineFrame* frameTable = frames->Get(i);
    Frame* frame = nullptr;
    switch (kind) {
      case FrameKind::VISIBLE:
        frame = loadVisibleFrameWithFlatBuffers(frameTable->booleanFrame());
        break;
      case FrameKind::POSITION:
        frame = loadPositionFrameWithFlatBuffers(frameTable->positionFrame());
        break;
      case FrameKind::SCALE:
        frame = loadScaleFrameWithFlatBuffers(frameTable->floatPairFrame());
        break;
      case FrameKind::ROTATION_SKEW:
        frame = loadRotationSkewFrameWithFlatBuffers(frameTable->floatPairFrame());
        break;
      case FrameKind::COLOR:
        frame = loadColorFrameWithFlatBuffers(frameTable->colorFrame());
        break;
      case FrameKind::EVENT:
        frame = loadEventFrameWithFlatBuffers(frameTable->eventFrame());
        break;
      case FrameKind::TEXTURE:
        frame = loadTextureFrameWithFlatBuffers(frameTable->fileDataFrame());
        break;
      case FrameKind::ALPHA:
        frame = loadAlphaFrameWithFlatBuffers(frameTable->integerFrame());
        break;
      case FrameKind::ANCHOR:
        frame = loadAnchorPointFrameWithFlatBuffers(frameTable->floatPairFrame());
        break;
      case FrameKind::ZORDER:
        frame = loadZOrderFrameWithFlatBuffers(frameTable->integerFrame());
        break;
      case FrameKind::INNER:
        frame = loadInnerActionFrameWithFlatBuffers(frameTable->innerActionFrame());
        break;
      case FrameKind::NONE:
        break;
    }
    // A frame whose reader returned null is skipped; the others keep their file order.
    if (frame != nullptr) timeline->addFrame(frame);
  }
  return timeline;
}

Frame* ActionTimelineCache::loadVisibleFrameWithFlatBuffers(const flatbuffers::BooleanFrameTable* table) {
  return readFrame<VisibleFrame>(table, [table](VisibleFrame* frame) { frame->setVisible(table->value()); });
}

Frame* ActionTimelineCache::loadPositionFrameWithFlatBuffers(const flatbuffers::PositionFrameTable* table) {
  return readFrame<PositionFrame>(table, [table](PositionFrame* frame) {
    frame->setPosition(action_timeline_cache_detail::pairOrZero(table->value()));
  });
}

Frame* ActionTimelineCache::loadScaleFrameWithFlatBuffers(const flatbuffers::FloatPairFrameTable* table) {
  return readFrame<ScaleFrame>(table, [table](ScaleFrame* frame) {
    const kite::Vec2 scale = action_timeline_cache_detail::pairOrZero(table->value());
    frame->setScaleX(scale.x);
    frame->setScaleY(scale.y);
  });
}

Frame* ActionTimelineCache::loadRotationSkewFrameWithFlatBuffers(const flatbuffers::FloatPairFrameTable* table) {
  return readFrame<RotationSkewFrame>(table, [table](RotationSkewFrame* frame) {
    const kite::Vec2 skew = action_timeline_cache_detail::pairOrZero(table->value());
    frame->setSkewX(skew.x);
    frame->setSkewY(skew.y);
  });
}

Frame* ActionTimelineCache::loadColorFrameWithFlatBuffers(const flatbuffers::ColorFrameTable* table) {
  return readFrame<ColorFrame>(table, [table](ColorFrame* frame) {
    // The alpha byte is not a colour frame's.
    const flatbuffers::Color* color = table->value();
    // An absent colour structure sets black (0, 0, 0).
    frame->setColor(color != nullptr ? kite::Color3B(color->r(), color->g(), color->b()) : kite::Color3B(0, 0, 0));
  });
}

Frame* ActionTimelineCache::loadEventFrameWithFlatBuffers(const flatbuffers::EventFrameTable* table) {
  // Frames can share one text: each copy counts.
  if (table != nullptr && !ksb::drawCopiedTexts({table->value()})) return nullptr;
  return readFrame<EventFrame>(table, [table](EventFrame* frame) {
    // An empty text leaves the frame's event as created.
    if (!ksb::isEmpty(table->value())) frame->setEvent(ksb::str(table->value()));
  });
}

Frame* ActionTimelineCache::loadTextureFrameWithFlatBuffers(const flatbuffers::FileDataFrameTable* table) {
  const flatbuffers::ResourceData* resource = table != nullptr ? table->value() : nullptr;
  // Both texts are drawn before the frame exists, so a refusal builds no frame.
  if (resource != nullptr && !ksb::drawCopiedTexts({resource->path(), resource->plistFile()})) return nullptr;
  Frame* frame = readFrame<TextureFrame>(table, [table](TextureFrame* frame) {
    // An image file by its resolved path, or a frame of a sprite sheet by
    // its name; nothing when the file is missing.
    std::string textureName;
    if (const flatbuffers::ResourceData* resource = table->value()) {
      kite::FileUtils* fileUtils = kite::FileUtils::getInstance();
      const std::string path = ksb::str(resource->path());
      // Any other resourceType, or a file that does not exist, leaves textureName empty, and the
      // empty name is still set on the frame.
      if (resource->resourceType() == 0) {
        if (fileUtils->isFileExist(path)) textureName = fileUtils->fullPathForFilename(path);
      } else if (resource->resourceType() == 1) {
        if (fileUtils->isFileExist(ksb::str(resource->plistFile()))) textureName = path;
      }
    }
    frame->setTextureName(textureName);
  });
  // The picture loads when the frame is entered, after this load: it is
  // drawn now.
  if (frame != nullptr && !static_cast<TextureFrame*>(frame)->drawPicture()) return nullptr;
  return frame;
}

Frame* ActionTimelineCache::loadAlphaFrameWithFlatBuffers(const flatbuffers::IntegerFrameTable* table) {
  // Built directly, so the frame index and tween come from setFrameBasics below.
  AlphaFrame* frame = table != nullptr ? AlphaFrame::create() : nullptr;
  if (frame == nullptr) return nullptr;
  // Only the low byte is kept: 300 becomes 300 & 0xFF = 44, and -1 becomes 255.
  frame->setAlpha(static_cast<GLubyte>(static_cast<uint32_t>(table->value()) & 0xFFu));
  action_timeline_cache_detail::setFrameBasics(frame, table);
  return frame;
}

Frame* ActionTimelineCache::loadAnchorPointFrameWithFlatBuffers(const flatbuffers::FloatPairFrameTable* table) {
  return readFrame<AnchorPointFrame>(table, [table](AnchorPointFrame* frame) {
    frame->setAnchorPoint(action_timeline_cache_detail::pairOrZero(table->value()));
  });
}

Frame* ActionTimelineCache::loadZOrderFrameWithFlatBuffers(const flatbuffers::IntegerFrameTable* table) {
  return readFrame<ZOrderFrame>(table, [table](ZOrderFrame* frame) { frame->setZOrder(table->value()); });
}

Frame* ActionTimelineCache::loadInnerActionFrameWithFlatBuffers(const flatbuffers::InnerActionFrameTable* table) {
  // The animation name is drawn as a copied text before the frame is created, so a refusal builds
  // nothing.
  if (table != nullptr && !ksb::drawCopiedTexts({table->currentAnimationName()})) return nullptr;
  InnerActionFrame* frame = table != nullptr ? InnerActionFrame::create() : nullptr;
  if (frame == nullptr) return nullptr;
  action_timeline_cache_detail::setFrameBasics(frame, table);
  frame->setInnerActionType(static_cast<InnerActionFrame::InnerActionType>(table->innerActionType()));
  frame->setSingleFrameIndex(table->singleFrameIndex());
  frame->setEnterWithName(true);
  frame->setAnimationName(ksb::str(table->currentAnimationName()));
  // Read last; if its points are refused, the frame is still returned with its tween type but no
  // easing params.
  loadEasingDataWithFlatBuffers(frame, table->easingData());
  return frame;
}

void ActionTimelineCache::loadEasingDataWithFlatBuffers(Frame* frame, const flatbuffers::EasingDataTable* easing) {
  if (frame == nullptr || easing == nullptr) return;
  // Set even when the points are absent or refused.
  frame->setTweenType(static_cast<kite::TweenType>(easing->type()));
  const auto* points = easing->points();
  // Frames can share one list of points: each copy counts, as bytes.
  if (points == nullptr ||
      !kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BYTES, uint64_t{points->size()} * 2 * sizeof(float))) {
    return;
  }
  // Points are flattened as x0, y0, x1, y1 and so on; 4 points draw 4 × 2 × 4 = 32 bytes and give
  // 8 params.
  std::vector<float> params;
  params.reserve(size_t{points->size()} * 2);
  for (const flatbuffers::Position* point : *points) {
    params.push_back(point->x());
    params.push_back(point->y());
  }
  frame->setEasingParams(params);
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithJsonFile(const std::string& fileName) {
  const kite::LoadAllowance::Scope scope(fileName);
  if (!scope.ok()) return nullptr;
  ActionTimeline* action = jsonFileAction(fileName);
  return scope.ok() ? action : nullptr;
}

ActionTimeline* ActionTimelineCache::jsonFileAction(const std::string& fileName) {
  // Looked up before the file system is consulted, so a cached entry is returned without checking
  // the file.
  if (ActionTimeline* cached = _loadedActions.at(keyOf(fileName))) return cached;
  kite::FileUtils* fileUtils = kite::FileUtils::getInstance();
  const std::string fullPath = fileUtils->fullPathForFilename(fileName);
  // A missing file is not cached as an empty animation.
  if (fullPath.empty() || !fileUtils->isFileExist(fullPath)) {
    kite::log("ActionTimelineCache: cannot read \"%s\"", fileName.c_str());
    return nullptr;
  }
  return loadAnimationActionWithJsonContent(
      fileName, fileUtils->getBoundedStringFromFile(fullPath, kite::FileUtils::kMaxStructuredFileSize));
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithJsonContent(const std::string& fileName,
                                                                        const std::string& content) {
  // Checked again because this entry can also be called with content directly.
  if (ActionTimeline* cached = _loadedActions.at(keyOf(fileName))) return cached;
  // A refused text is not cached as an empty animation.
  if (!kite::DocumentCensus::admitJson(content.data(), content.size(), fileName)) return nullptr;
  return loadAnimationActionWithCountedJsonContent(fileName, content);
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithCountedJsonContent(const std::string& fileName,
                                                                               const std::string& content) {
  const std::string key = keyOf(fileName);
  // Looked up once more so this step alone never builds a second action for a key already cached.
  if (ActionTimeline* cached = _loadedActions.at(key)) return cached;
  rapidjson::Document document;
  // Iteratively: deep nesting must not exhaust the stack.
  document.Parse<rapidjson::kParseIterativeFlag>(content.data(), content.size());
  // Text that does not parse is an empty document.
  if (document.HasParseError()) document.SetObject();

  // After a parse error every lookup below finds nothing, so the action gets duration 0, speed 1
  // and no timelines, and is cached like any other.
  DictionaryHelper* json = DictionaryHelper::getInstance();
  const rapidjson::Value& actionJson = json->getSubDictionaryJson(document, "action");
  ActionTimeline* action = ActionTimeline::create();
  if (action == nullptr) return nullptr;
  action->setDuration(json->getIntValueJson(actionJson, "duration", 0));
  action->setTimeSpeed(json->getFloatValueJson(actionJson, "speed", 1.0f));
  const int count = json->getArrayCountJson(actionJson, "timelines", 0);
  // Unlike binary files, frames are not counted up front: each timeline draws its own in
  // loadTimelineWithJson.
  for (int i = 0; i < count && !kite::LoadAllowance::refused(); ++i) {
    if (Timeline* timeline = loadTimelineWithJson(json->getSubDictionaryJson(actionJson, "timelines", i))) {
      action->addTimeline(timeline);
    }
  }
  // A refused load keeps nothing in the cache.
  if (kite::LoadAllowance::refused()) return nullptr;
  keep(key, action);
  return action;
}

Timeline* ActionTimelineCache::loadTimelineWithJson(const rapidjson::Value& timelineJson) {
  DictionaryHelper* json = DictionaryHelper::getInstance();
  const char* frameType = json->getStringValueJson(timelineJson, "frameType", nullptr);
  // A timeline without a frameType, or with one no reader is registered for, is dropped before
  // anything is created or drawn.
  if (frameType == nullptr) return nullptr;
  const auto reader = _jsonFrameReaders.find(frameType);
  if (reader == _jsonFrameReaders.end()) return nullptr;

  Timeline* timeline = Timeline::create();
  if (timeline == nullptr) return nullptr;
  timeline->setActionTag(json->getIntValueJson(timelineJson, "actionTag", 0));
  const int count = json->getArrayCountJson(timelineJson, "frames", 0);
  // Drawn for the whole declared count, including frames whose reader later returns null.
  if (!kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES, static_cast<uint64_t>(count))) return nullptr;
  for (int i = 0; i < count; ++i) {
    const rapidjson::Value& frameJson = json->getSubDictionaryJson(timelineJson, "frames", i);
    Frame* frame = reader->second(frameJson);
    if (frame == nullptr) continue;
    // Index and tween are set here for every frame kind, after the reader, overriding anything the
    // reader set.
    frame->setFrameIndex(json->getIntValueJson(frameJson, "frameIndex", 0));
    frame->setTween(json->getBooleanValueJson(frameJson, "tween", false));
    timeline->addFrame(frame);
  }
  return timeline;
}

}  // namespace timeline
}  // namespace editor

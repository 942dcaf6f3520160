// The engine's parts that outlive a test, as the clean-state guard reads
// them: the director and its scenes, the caches a load fills, the file
// search and the readers' paths. None is made by reading it.
#include <algorithm>

#include "2d/AnimationCache.h"
#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/Sprite.h"
#include "3d/Mesh.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "editor-support/TextBMFontReader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "platform/TextRasterizer.h"
#include "support/CleanStateGuard.h"
#include "support/EngineStateReads.h"

namespace kite_test {
namespace engine_state_probes {

using Entries = std::vector<std::string>;

Entries prefixed(const char* prefix, const Entries& names) {
  Entries entries;
  entries.reserve(names.size());
  for (const std::string& name : names) entries.push_back(prefix + name);
  return entries;
}

// A director made by a test and not ended hands the next one its scheduler,
// listeners, caches and frame count: whoever makes one ends it.
Entries director() {
  const kite::Director* director = kite::Director::getInstanceIfExists();
  if (director == nullptr) return {};
  return {describeObject(*director)};
}

// A director freshly made or reset runs no scene and has none waiting.
Entries directorScenes() {
  Entries entries;
  const kite::Director* director = kite::Director::getInstanceIfExists();
  if (director == nullptr) return entries;
  if (const kite::Scene* scene = director->getRunningScene()) entries.push_back("running " + describeObject(*scene));
  if (const kite::Scene* scene = director->getNextScene()) entries.push_back("waiting " + describeObject(*scene));
  return entries;
}

// The engine's own textures (the white and dummy ones) are made on first
// use and kept, the same every time: only what a test loaded counts.
bool isBuiltInTexture(const std::string& key) {
  return key == kite::Sprite::WHITE_TEXTURE_KEY || key == kite::Mesh::DUMMY_TEXTURE_KEY;
}

Entries textures() {
  Entries keys = engine_state::textureKeys();
  keys.erase(std::remove_if(keys.begin(), keys.end(), isBuiltInTexture), keys.end());
  return keys;
}

Entries spriteFrames() {
  Entries entries = prefixed("frame ", engine_state::spriteFrameNames());
  for (const std::string& sheet : engine_state::spriteSheetNames()) entries.push_back("sheet " + sheet);
  return entries;
}

Entries animations() {
  const kite::AnimationCache* cache = kite::AnimationCache::peekInstance();
  return cache != nullptr ? cache->getAnimationNames() : Entries();
}

// The bitmap-font reader keeps every font it tried for the process; such an
// atlas counts only while something else holds it too.
Entries fontAtlases() {
  Entries entries;
  for (const auto& [name, atlas] : kite::FontAtlasCache::getCachedFontAtlases()) {
    if (!editor::TextBMFontReader::keepsFontAtlas(atlas) || atlas->getReferenceCount() > 1) entries.push_back(name);
  }
  return entries;
}

Entries armatureData() {
  Entries entries = prefixed("file ", engine_state::armatureFiles());
  const editor::ArmatureDataManager* manager = editor::ArmatureDataManager::peekInstance();
  if (manager == nullptr) return entries;
  for (const std::string& name : manager->getArmatureDatas().keys()) entries.push_back("armature " + name);
  for (const std::string& name : manager->getAnimationDatas().keys()) entries.push_back("animation " + name);
  for (const std::string& name : manager->getTextureDatas().keys()) entries.push_back("texture " + name);
  return entries;
}

Entries guiReaderPath() {
  const std::string path = engine_state::guiFilePath();
  if (path.empty()) return {};
  return {path};
}

// A new instance searches the resource root alone, in the plain resolution,
// and writes to the platform's directory: those read as nothing.
Entries searchPaths() {
  const kite::FileUtils* files = kite::FileUtils::peekInstance();
  if (files == nullptr) return {};
  const Entries& paths = files->getSearchPaths();
  if (paths.size() == 1 && paths.front() == files->getDefaultResourceRootPath()) return {};
  return paths;
}

Entries resolutions() {
  const kite::FileUtils* files = kite::FileUtils::peekInstance();
  if (files == nullptr) return {};
  const Entries& orders = files->getSearchResolutionsOrder();
  if (orders.size() == 1 && orders.front().empty()) return {};
  return orders;
}

Entries writablePath() {
  const kite::FileUtils* files = kite::FileUtils::peekInstance();
  if (files == nullptr || files->getWritablePathSetting().empty()) return {};
  return {files->getWritablePathSetting()};
}

// Per-frame updates and timers on the director's scheduler. A test that
// found a director and left a callback on it hands the next test a target
// that may be gone; a director the test made goes with its scheduler. The
// director's own action manager update is left out: a new director has it.
Entries scheduled() {
  Entries entries;
  const kite::Director* director = kite::Director::getInstanceIfExists();
  if (director == nullptr || director->getScheduler() == nullptr) return entries;
  for (const kite::Scheduler::ScheduledEntry& entry : director->getScheduler()->getScheduledEntries()) {
    if (entry.target == director->getActionManager()) continue;
    std::string target = entry.targetType != nullptr ? describeObject(*entry.targetType, entry.target)
                                                     : describeObject(typeid(void), entry.target);
    entries.push_back(entry.perFrame ? "per-frame update of " + target + " (priority " + std::to_string(entry.priority) + ")"
                                     : "timers of " + target);
  }
  return entries;
}

// The limits loads open with: only those set away from their defaults read.
Entries loadLimits() {
  using kite::LoadAllowance;
  Entries entries;
  for (int i = 0; i < int(LoadAllowance::Kind::COUNT); ++i) {
    const auto kind = LoadAllowance::Kind(i);
    if (LoadAllowance::budget(kind) != LoadAllowance::defaultBudget(kind))
      entries.push_back(std::string("budget of ") + LoadAllowance::noun(kind) + " " +
                        std::to_string(LoadAllowance::budget(kind)));
  }
  if (LoadAllowance::maxTotalBytes() != LoadAllowance::kDefaultMaxTotalBytes)
    entries.push_back("total of " + std::to_string(LoadAllowance::maxTotalBytes()) + " bytes");
  const kite::TextureCache* cache = engine_state::textureCache();
  if (cache != nullptr && cache->getPixelBudget() != kite::TextureCache::kDefaultPixelBudget)
    entries.push_back("texture cache budget of " + std::to_string(cache->getPixelBudget()) + " pixels");
  return entries;
}

// A hook a test set to hold background work at its pause points runs in
// every later turn.
Entries pausePointHook() {
  if (kite::LoadAllowance::BackgroundTurn::currentPausePointHook() == nullptr) return {};
  return {"a pause point hook"};
}

const bool added = addStateProbe({"the director", director}) &&
                   addStateProbe({"the director's scenes", directorScenes, true}) &&
                   addStateProbe({"the director's scheduler", scheduled, true}) &&
                   addStateProbe({"the load limits", loadLimits}) &&
                   addStateProbe({"the background turn", pausePointHook}) &&
                   addStateProbe({"the text rasteriser's memory", kite::rememberedByTextRasterizer}) &&
                   addStateProbe({"the texture cache", textures, true}) &&
                   addStateProbe({"the sprite frame cache", spriteFrames, true}) &&
                   addStateProbe({"the animation cache", animations, true}) &&
                   addStateProbe({"the font atlas cache", fontAtlases, true}) &&
                   addStateProbe({"the armature data", armatureData, true}) &&
                   addStateProbe({"the bitmap-font configurations", engine_state::bitmapFontFiles, true}) &&
                   addStateProbe({"the 3D model cache", engine_state::modelFiles, true}) &&
                   addStateProbe({"the timeline cache", engine_state::timelineNames, true}) &&
                   addStateProbe({"the older layouts' action lists", engine_state::oldLayoutActionNames, true}) &&
                   addStateProbe({"the GUI reader's file path", guiReaderPath}) &&
                   addStateProbe({"the search paths", searchPaths}) &&
                   addStateProbe({"the search resolutions", resolutions}) &&
                   addStateProbe({"the writable path", writablePath});

}  // namespace engine_state_probes
}  // namespace kite_test

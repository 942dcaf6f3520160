/*
 * Keeps armature sprite-sheet frames alive by retaining every frame a loaded sheet lists and
 * releasing them when the sheet is removed. Entries are keyed by the sheet's canonical full path,
 * so different spellings of one path share an entry. addSpriteFrameFromFile fills the engine cache
 * before retaining, because frames are looked up in that cache. removeSpriteFrameFromFile lets the
 * cache drop its references before the helper releases its own.
 */
#include "editor-support/armature/SpriteFrameCacheHelper.h"

#include <memory>
#include <new>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/LoadAllowance.h"
#include "base/Value.h"
#include "platform/FileUtils.h"

namespace editor {

SpriteFrameCacheHelper* SpriteFrameCacheHelper::getInstance() {
  static SpriteFrameCacheHelper* instance = nullptr;
  // A failed allocation returns null and is tried again on the next call.
  if (instance == nullptr) instance = new (std::nothrow) SpriteFrameCacheHelper();
  return instance;
}

void SpriteFrameCacheHelper::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath) {
  // A sheet named again, under any spelling, is not read again.
  if (holds(plistPath)) return;
  // This must come first: retainSpriteFrames finds the frames by name in this cache.
  kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
  retainSpriteFrames(plistPath);
}

std::string SpriteFrameCacheHelper::sheetKey(const std::string& plistPath) {
  // A file may name one sheet many times: inside a load its key is worked
  // out once.
  const std::string memo = "armature sheet:" + plistPath;
  if (auto known = kite::LoadAllowance::recallAs<std::string>(memo)) return *known;
  const std::string fullPath = kite::FileUtils::getInstance()->fullPathForFilename(plistPath);
  // A path that does not resolve falls back to the name as given.
  auto key = std::make_shared<std::string>(kite::FileUtils::canonicalPath(fullPath.empty() ? plistPath : fullPath));
  kite::LoadAllowance::remember(memo, key);
  return *key;
}

bool SpriteFrameCacheHelper::holds(const std::string& plistPath) const {
  return _usingSpriteFrames.find(sheetKey(plistPath)) != _usingSpriteFrames.end();
}

void SpriteFrameCacheHelper::removeSpriteFrameFromFile(const std::string& plistPath) {
  kite::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistPath);
  releaseSpriteFrames(plistPath);
}

void SpriteFrameCacheHelper::retainSpriteFrames(const std::string& plistPath) {
  const std::string key = sheetKey(plistPath);
  // A second retain would add references that a single release never gives back, so it stops here.
  if (_usingSpriteFrames.find(key) != _usingSpriteFrames.end()) return;

  kite::FileUtils* files = kite::FileUtils::getInstance();
  const kite::ValueMap root = files->getValueMapFromFile(files->fullPathForFilename(plistPath));
  std::vector<kite::SpriteFrame*> frames;
  const auto framesEntry = root.find("frames");
  if (framesEntry != root.end() && framesEntry->second.getType() == kite::Value::Type::MAP) {
    kite::SpriteFrameCache* cache = kite::SpriteFrameCache::getInstance();
    for (const auto& item : framesEntry->second.asValueMap()) {
      kite::SpriteFrame* frame = cache->getSpriteFrameByName(item.first);
      // Null entries keep the list matching the sheet's frame names; the release loop skips them.
      frames.push_back(frame);
      if (frame != nullptr) frame->retain();
    }
  }
  // The entry is recorded even when the file has no frames map, so holds() then reports the sheet
  // as loaded.
  _usingSpriteFrames[key] = std::move(frames);
}

void SpriteFrameCacheHelper::releaseSpriteFrames(const std::string& plistPath) {
  auto entry = _usingSpriteFrames.find(sheetKey(plistPath));
  // An unknown sheet is ignored, so a second release does nothing.
  if (entry == _usingSpriteFrames.end()) return;
  for (kite::SpriteFrame* frame : entry->second) {
    if (frame != nullptr) frame->release();
  }
  // Erasing the entry lets a later add load and retain the sheet again.
  _usingSpriteFrames.erase(entry);
}

}  // namespace editor

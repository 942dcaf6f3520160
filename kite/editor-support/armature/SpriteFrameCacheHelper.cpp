#include "editor-support/armature/SpriteFrameCacheHelper.h"

#include <new>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Value.h"
#include "platform/FileUtils.h"

namespace editor {

SpriteFrameCacheHelper* SpriteFrameCacheHelper::getInstance() {
  static SpriteFrameCacheHelper* instance = nullptr;
  if (instance == nullptr) instance = new (std::nothrow) SpriteFrameCacheHelper();
  return instance;
}

void SpriteFrameCacheHelper::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath) {
  kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
  retainSpriteFrames(plistPath);
}

void SpriteFrameCacheHelper::removeSpriteFrameFromFile(const std::string& plistPath) {
  kite::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistPath);
  releaseSpriteFrames(plistPath);
}

void SpriteFrameCacheHelper::retainSpriteFrames(const std::string& plistPath) {
  if (_usingSpriteFrames.find(plistPath) != _usingSpriteFrames.end()) return;

  kite::FileUtils* files = kite::FileUtils::getInstance();
  const kite::ValueMap root = files->getValueMapFromFile(files->fullPathForFilename(plistPath));
  std::vector<kite::SpriteFrame*> frames;
  const auto framesEntry = root.find("frames");
  if (framesEntry != root.end() && framesEntry->second.getType() == kite::Value::Type::MAP) {
    kite::SpriteFrameCache* cache = kite::SpriteFrameCache::getInstance();
    for (const auto& item : framesEntry->second.asValueMap()) {
      kite::SpriteFrame* frame = cache->getSpriteFrameByName(item.first);
      frames.push_back(frame);
      if (frame != nullptr) frame->retain();
    }
  }
  _usingSpriteFrames[plistPath] = std::move(frames);
}

void SpriteFrameCacheHelper::releaseSpriteFrames(const std::string& plistPath) {
  auto entry = _usingSpriteFrames.find(plistPath);
  if (entry == _usingSpriteFrames.end()) return;
  for (kite::SpriteFrame* frame : entry->second) {
    if (frame != nullptr) frame->release();
  }
  _usingSpriteFrames.erase(entry);
}

}  // namespace editor

#pragma once
// Puts back, when it goes, what loading files leaves in the process: the
// textures, sprite frames, timelines, older layouts' action lists and
// armature files cached since it was made, and the GUI reader's file path.
// A fixture that loads files holds one as a member, so its tests leave the
// caches as they found them (the clean-state guard checks that) and no
// later test is handed a stale entry cached under a name it reuses.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "editor-support/ActionManagerEx.h"
#include "editor-support/GUIReader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "renderer/TextureCache.h"

namespace kite_test {

class LoadStateRestorer {
 public:
  LoadStateRestorer()
      : _textures(textureKeys()),
        _spriteFrames(spriteFrames()),
        _spriteSheets(spriteSheets()),
        _timelines(timelineNames()),
        _oldLayoutActions(oldLayoutActionNames()),
        _armatureFiles(armatureFiles()),
        _guiFilePath(guiFilePath()) {}

  ~LoadStateRestorer() {
    if (kite::TextureCache* cache = textureCache()) {
      for (const std::string& key : gained(textureKeys(), _textures)) cache->removeTextureForKey(key);
    }
    // Frames cannot be dropped one by one: a cache that grew goes whole.
    if (!gained(spriteFrames(), _spriteFrames).empty() || !gained(spriteSheets(), _spriteSheets).empty())
      kite::SpriteFrameCache::destroyInstance();
    if (editor::timeline::ActionTimelineCache* cache = editor::timeline::ActionTimelineCache::peekInstance()) {
      for (const std::string& name : gained(timelineNames(), _timelines)) cache->removeAction(name);
    }
    if (editor::ActionManagerEx* manager = editor::ActionManagerEx::peekInstance()) {
      for (const std::string& name : gained(oldLayoutActionNames(), _oldLayoutActions)) manager->removeActionList(name);
    }
    if (editor::ArmatureDataManager* manager = editor::ArmatureDataManager::peekInstance()) {
      for (const std::string& file : gained(armatureFiles(), _armatureFiles)) manager->removeArmatureFileInfo(file);
    }
    if (editor::GUIReader* reader = editor::GUIReader::peekInstance()) reader->setFilePath(_guiFilePath);
  }

  LoadStateRestorer(const LoadStateRestorer&) = delete;
  LoadStateRestorer& operator=(const LoadStateRestorer&) = delete;

 private:
  static kite::TextureCache* textureCache() {
    kite::Director* director = kite::Director::getInstanceIfExists();
    return director != nullptr ? director->getTextureCache() : nullptr;
  }
  static std::set<std::string> textureKeys() {
    kite::TextureCache* cache = textureCache();
    if (cache == nullptr) return {};
    const std::vector<std::string> keys = cache->getTextureKeys();
    return std::set<std::string>(keys.begin(), keys.end());
  }
  static std::set<std::string> spriteFrames() {
    const kite::SpriteFrameCache* cache = kite::SpriteFrameCache::peekInstance();
    if (cache == nullptr) return {};
    const std::vector<std::string> names = cache->getSpriteFrameNames();
    return std::set<std::string>(names.begin(), names.end());
  }
  static std::set<std::string> spriteSheets() {
    const kite::SpriteFrameCache* cache = kite::SpriteFrameCache::peekInstance();
    return cache != nullptr ? cache->getLoadedFileNames() : std::set<std::string>();
  }
  static std::set<std::string> timelineNames() {
    const editor::timeline::ActionTimelineCache* cache = editor::timeline::ActionTimelineCache::peekInstance();
    if (cache == nullptr) return {};
    const std::vector<std::string> names = cache->getLoadedActionNames();
    return std::set<std::string>(names.begin(), names.end());
  }
  static std::set<std::string> oldLayoutActionNames() {
    const editor::ActionManagerEx* manager = editor::ActionManagerEx::peekInstance();
    if (manager == nullptr) return {};
    const std::vector<std::string> names = manager->getActionListNames();
    return std::set<std::string>(names.begin(), names.end());
  }
  static std::set<std::string> armatureFiles() {
    const std::vector<std::string>& files = editor::DataReaderHelper::getLoadedFiles();
    return std::set<std::string>(files.begin(), files.end());
  }
  static std::string guiFilePath() {
    const editor::GUIReader* reader = editor::GUIReader::peekInstance();
    return reader != nullptr ? reader->getFilePath() : std::string();
  }
  static std::vector<std::string> gained(const std::set<std::string>& now, const std::set<std::string>& before) {
    std::vector<std::string> added;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
  }

  const std::set<std::string> _textures;
  const std::set<std::string> _spriteFrames;
  const std::set<std::string> _spriteSheets;
  const std::set<std::string> _timelines;
  const std::set<std::string> _oldLayoutActions;
  const std::set<std::string> _armatureFiles;
  const std::string _guiFilePath;
};

}  // namespace kite_test

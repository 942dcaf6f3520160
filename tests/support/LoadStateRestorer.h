#pragma once
// Puts back, when it goes, what loading files leaves in the process: the
// textures, sprite frames, timelines, older layouts' action lists, armature
// files, bitmap-font configurations and 3D models cached since it was made,
// and the GUI reader's file path.
// A fixture that loads files holds one as a member, so its tests leave the
// caches as they found them (the clean-state guard checks that) and no
// later test is handed a stale entry cached under a name it reuses.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "editor-support/armature/ArmatureDataManager.h"
#include "support/EngineStateReads.h"

namespace kite_test {

class LoadStateRestorer {
 public:
  LoadStateRestorer()
      : _textures(asSet(engine_state::textureKeys())),
        _spriteFrames(asSet(engine_state::spriteFrameNames())),
        _spriteSheets(asSet(engine_state::spriteSheetNames())),
        _timelines(asSet(engine_state::timelineNames())),
        _oldLayoutActions(asSet(engine_state::oldLayoutActionNames())),
        _armatureFiles(asSet(engine_state::armatureFiles())),
        _bitmapFonts(asSet(engine_state::bitmapFontFiles())),
        _models(asSet(engine_state::modelFiles())),
        _guiFilePath(engine_state::guiFilePath()) {}

  ~LoadStateRestorer() {
    if (kite::TextureCache* cache = engine_state::textureCache()) {
      for (const std::string& key : gained(engine_state::textureKeys(), _textures))
        cache->removeTextureForKey(key);
    }
    // Frames cannot be dropped one by one: a cache that grew goes whole.
    if (!gained(engine_state::spriteFrameNames(), _spriteFrames).empty() ||
        !gained(engine_state::spriteSheetNames(), _spriteSheets).empty())
      kite::SpriteFrameCache::destroyInstance();
    if (editor::timeline::ActionTimelineCache* cache = editor::timeline::ActionTimelineCache::peekInstance()) {
      for (const std::string& name : gained(engine_state::timelineNames(), _timelines)) cache->removeAction(name);
    }
    if (editor::ActionManagerEx* manager = editor::ActionManagerEx::peekInstance()) {
      for (const std::string& name : gained(engine_state::oldLayoutActionNames(), _oldLayoutActions))
        manager->removeActionList(name);
    }
    if (editor::ArmatureDataManager* manager = editor::ArmatureDataManager::peekInstance()) {
      for (const std::string& file : gained(engine_state::armatureFiles(), _armatureFiles))
        manager->removeArmatureFileInfo(file);
    }
    // Neither cache drops entries one by one: one that grew goes whole.
    if (!gained(engine_state::bitmapFontFiles(), _bitmapFonts).empty()) kite::FNTConfigRemoveCache();
    if (!gained(engine_state::modelFiles(), _models).empty()) kite::ModelDataCache::getInstance()->removeAllEntries();
    if (editor::GUIReader* reader = editor::GUIReader::peekInstance()) reader->setFilePath(_guiFilePath);
  }

  LoadStateRestorer(const LoadStateRestorer&) = delete;
  LoadStateRestorer& operator=(const LoadStateRestorer&) = delete;

 private:
  static std::set<std::string> asSet(const std::vector<std::string>& names) {
    return std::set<std::string>(names.begin(), names.end());
  }
  static std::vector<std::string> gained(const std::vector<std::string>& names, const std::set<std::string>& before) {
    const std::set<std::string> now = asSet(names);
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
  const std::set<std::string> _bitmapFonts;
  const std::set<std::string> _models;
  const std::string _guiFilePath;
};

}  // namespace kite_test

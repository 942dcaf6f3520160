#pragma once
// Named sprite frames, loaded from sprite-sheet property lists.
#include <set>
#include <string>
#include <vector>

#include "2d/SpriteFrame.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Value.h"

namespace kite {

class Texture2D;

class SpriteFrameCache : public Ref {
 public:
  static SpriteFrameCache* getInstance();
  // Releases the instance, when there is one, and forgets it.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static SpriteFrameCache* peekInstance();

  ~SpriteFrameCache() override;

  // Loads the sheet and its texture (named in the sheet, else the sheet's
  // name with ".png"). A sheet is loaded once per file, however its path is
  // spelled; a sheet whose texture fails to load, or that a refused load
  // loaded, is tried again on the next call.
  void addSpriteFramesWithFile(const std::string& plist);
  void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
  void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
  // Frames already in the cache under the same name are kept.
  void addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture);

  // By name, then by alias; null when neither is known.
  SpriteFrame* getSpriteFrameByName(const std::string& name);

  // Removes the frames the sheet lists; their aliases stay.
  void removeSpriteFramesFromFile(const std::string& plist);

  // The names of the cached frames, in no order, and the sheets loaded.
  std::vector<std::string> getSpriteFrameNames() const { return _spriteFrames.keys(); }
  const std::set<std::string>& getLoadedFileNames() const { return _loadedFileNames; }

 private:
  SpriteFrameCache();
  bool isPlistLoaded(const std::string& key) const { return _loadedFileNames.count(key) != 0; }
  // Notes the sheet (by its file's key) as loaded, until a refused load
  // that loaded it ends.
  void markLoaded(const std::string& key);
  // Frames a refused load added go once nothing else holds them.
  void releaseAddedWhenLoadRefused(const std::vector<std::string>& names);

  static SpriteFrameCache* s_instance;

  Map<std::string, SpriteFrame*> _spriteFrames;
  ValueMap _spriteFramesAliases;
  std::set<std::string> _loadedFileNames;  // by fileCacheKey
};

}  // namespace kite

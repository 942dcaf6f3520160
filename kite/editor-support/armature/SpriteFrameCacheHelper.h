#pragma once
// editor::SpriteFrameCacheHelper: keeps the frames of the sprite sheets that
// armature files name alive for as long as those files' data, whatever the
// engine's sprite-frame cache does with its own references.
#include <map>
#include <string>
#include <vector>

namespace kite {
class SpriteFrame;
}

namespace editor {

class SpriteFrameCacheHelper {
 public:
  // Created on first use, never destroyed.
  static SpriteFrameCacheHelper* getInstance();

  // Loads the sheet into the sprite-frame cache, then retains its frames;
  // nothing when the helper holds the sheet already.
  void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath);
  // The cache drops its references first, then the helper gives back its own.
  void removeSpriteFrameFromFile(const std::string& plistPath);

  // Records and retains the frames listed under "frames", once per sheet,
  // whatever spelling of its path; a name the cache lacks is recorded as
  // null.
  void retainSpriteFrames(const std::string& plistPath);
  void releaseSpriteFrames(const std::string& plistPath);
  // Whether the sheet, under any spelling, has frames retained.
  bool holds(const std::string& plistPath) const;

 private:
  SpriteFrameCacheHelper() = default;

  // The canonical full path of a sheet: one entry for all its spellings.
  static std::string sheetKey(const std::string& plistPath);

  // By sheetKey.
  std::map<std::string, std::vector<kite::SpriteFrame*>> _usingSpriteFrames;
};

}  // namespace editor

#pragma once
// Reads of the engine's parts that outlive a test, shared by the
// clean-state guard's probes and the load-state restorer. Each reads a part
// as a list of names without making it: a part not made yet reads empty.
#include <string>
#include <vector>

#include "2d/BMFontConfiguration.h"
#include "2d/SpriteFrameCache.h"
#include "3d/ModelDataCache.h"
#include "base/Director.h"
#include "editor-support/ActionManagerEx.h"
#include "editor-support/GUIReader.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "renderer/TextureCache.h"

namespace kite_test {
namespace engine_state {

inline kite::TextureCache* textureCache() {
  kite::Director* director = kite::Director::getInstanceIfExists();
  return director != nullptr ? director->getTextureCache() : nullptr;
}

inline std::vector<std::string> textureKeys() {
  const kite::TextureCache* cache = textureCache();
  return cache != nullptr ? cache->getTextureKeys() : std::vector<std::string>();
}

inline std::vector<std::string> spriteFrameNames() {
  const kite::SpriteFrameCache* cache = kite::SpriteFrameCache::peekInstance();
  return cache != nullptr ? cache->getSpriteFrameNames() : std::vector<std::string>();
}

inline std::vector<std::string> spriteSheetNames() {
  const kite::SpriteFrameCache* cache = kite::SpriteFrameCache::peekInstance();
  if (cache == nullptr) return {};
  return std::vector<std::string>(cache->getLoadedFileNames().begin(), cache->getLoadedFileNames().end());
}

inline std::vector<std::string> timelineNames() {
  const editor::timeline::ActionTimelineCache* cache = editor::timeline::ActionTimelineCache::peekInstance();
  return cache != nullptr ? cache->getLoadedActionNames() : std::vector<std::string>();
}

// The older layouts' action lists, by file name.
inline std::vector<std::string> oldLayoutActionNames() {
  const editor::ActionManagerEx* manager = editor::ActionManagerEx::peekInstance();
  return manager != nullptr ? manager->getActionListNames() : std::vector<std::string>();
}

inline std::vector<std::string> armatureFiles() { return editor::DataReaderHelper::getLoadedFiles(); }

// Bitmap-font configurations, by file: a later test writing another font
// under the same name would read the cached one.
inline std::vector<std::string> bitmapFontFiles() { return kite::FNTConfigCachedFiles(); }

inline std::vector<std::string> modelFiles() {
  const kite::ModelDataCache* cache = kite::ModelDataCache::peekInstance();
  return cache != nullptr ? cache->getEntryPaths() : std::vector<std::string>();
}

inline std::string guiFilePath() {
  const editor::GUIReader* reader = editor::GUIReader::peekInstance();
  return reader != nullptr ? reader->getFilePath() : std::string();
}

}  // namespace engine_state
}  // namespace kite_test

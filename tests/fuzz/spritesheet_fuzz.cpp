// Sprite-sheet dictionaries (the four formats, aliases, nine-patch frames)
// added to the frame cache on a generated 64 × 64 sheet.
#include <cstdint>
#include <cstdlib>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "platform/PlistIO.h"
#include "renderer/TextureCache.h"

namespace spritesheet_fuzz {

// The sheet is made once in the initializer and shared by every input. Only the frame cache is
// torn down between inputs.
kite::Texture2D* sheet = nullptr;

}  // namespace spritesheet_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The stub GL is installed before the texture cache makes the first texture.
  fuzz_support::installStubGL();
  const std::string path = fuzz_support::writeMarkedPng("sheet.png", 64, 64);
  // Every input depends on this texture, so a failed load stops the run at once.
  spritesheet_fuzz::sheet = kite::Director::getInstance()->getTextureCache()->addImage(path);
  if (spritesheet_fuzz::sheet == nullptr) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::Value root;
  // Only a property list whose root is a dictionary is treated as a sheet.
  if (!kite::PlistIO::read(reinterpret_cast<const char*>(data), size, root) ||
      root.getType() != kite::Value::Type::MAP)
    return 0;
  kite::ValueMap& sheetDictionary = root.asValueMap();
  kite::SpriteFrameCache* cache = kite::SpriteFrameCache::getInstance();
  cache->addSpriteFramesWithDictionary(sheetDictionary, spritesheet_fuzz::sheet);
  // In a sheet of a known format every dictionary frame was added.
  int format = 0;
  const auto metadata = sheetDictionary.find("metadata");
  if (metadata != sheetDictionary.end()) {
    const kite::ValueMap& fields = metadata->second.asValueMap();
    const auto found = fields.find("format");
    if (found != fields.end()) format = found->second.asInt();
  }
  const auto frames = sheetDictionary.find("frames");
  // Only formats 0 to 3 are checked. A format of 4, for example, skips the check, and entries that
  // are not dictionaries are passed over too.
  if (format >= 0 && format <= 3 && frames != sheetDictionary.end() &&
      frames->second.getType() == kite::Value::Type::MAP) {
    for (const auto& item : frames->second.asValueMap()) {
      if (item.second.getType() != kite::Value::Type::MAP) continue;
      kite::SpriteFrame* frame = cache->getSpriteFrameByName(item.first);
      // Each checked frame must be findable under its own key and must sit on the shared sheet.
      if (frame == nullptr || frame->getTexture() != spritesheet_fuzz::sheet) abort();
    }
  }
  // Destroying the cache keeps one input's frames from answering the next input's lookups.
  // Clearing the pool then releases what this input left autoreleased.
  kite::SpriteFrameCache::destroyInstance();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}

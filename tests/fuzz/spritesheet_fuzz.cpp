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

kite::Texture2D* sheet = nullptr;

}  // namespace spritesheet_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::installStubGL();
  const std::string path = fuzz_support::writeMarkedPng("sheet.png", 64, 64);
  spritesheet_fuzz::sheet = kite::Director::getInstance()->getTextureCache()->addImage(path);
  if (spritesheet_fuzz::sheet == nullptr) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kite::Value root;
  if (!kite::PlistIO::read(reinterpret_cast<const char*>(data), size, root) ||
      root.getType() != kite::Value::Type::MAP)
    return 0;
  kite::ValueMap& sheetDictionary = root.asValueMap();
  kite::SpriteFrameCache* cache = kite::SpriteFrameCache::getInstance();
  cache->addSpriteFramesWithDictionary(sheetDictionary, spritesheet_fuzz::sheet);
  // Every dictionary frame was added, and each reads back whole.
  const auto frames = sheetDictionary.find("frames");
  if (frames != sheetDictionary.end() && frames->second.getType() == kite::Value::Type::MAP) {
    for (const auto& item : frames->second.asValueMap()) {
      if (item.second.getType() != kite::Value::Type::MAP) continue;
      kite::SpriteFrame* frame = cache->getSpriteFrameByName(item.first);
      if (frame == nullptr || frame->getTexture() != spritesheet_fuzz::sheet) abort();
    }
  }
  kite::SpriteFrameCache::destroyInstance();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}

#pragma once
// Shared by the armature export fuzz targets: one input through one content
// decoder, as a file at `path` would arrive, then the manager emptied again.
// Nothing registers the file, so the auto-load flag stays off: no sprite
// sheet, texture or GL work happens.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/DataReaderHelper.h"

namespace armature_fuzz {

using ContentDecoder = void (*)(std::string_view, editor::DataReaderHelper::DecodeContext*);

inline int decodeArmatureInput(ContentDecoder decoder, const char* path, const uint8_t* data, size_t size) {
  editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
  if (manager == nullptr || manager->isAutoLoadSpriteFile()) __builtin_trap();

  editor::DataReaderHelper::DecodeContext context;
  context.filename = path;
  context.baseFilePath = "fuzz/";
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  decoder(content, &context);

  manager->removeArmatureFileInfo(path);
  manager->init();
  return 0;
}

}  // namespace armature_fuzz

#pragma once
// Data files for the game's tests, written field by field through the
// layout, and a scratch writable folder.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/DataFile.h"
#include "data/DataRegionFile.h"
#include "data/DialogBLL.h"
#include "data/LevelBLL.h"
#include "data/PlayerBLL.h"
#include "data/SoundBLL.h"
#include "hero/HeroBase.h"
#include "hero/HeroBuffManager.h"
#include "stage/GameBLL.h"
#include "data/DataFileLayout.h"
#include "data/EntityClassNames.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"

namespace game_test_support {

namespace layout = data_file_layout;

// The class names of entity types 0 to 28, in catalogue order.
inline const char* const (&kCatalogueClassNames)[29] = entity_class_names::kNames;

// A whole data file in memory.
class DataFileBytes {
 public:
  DataFileBytes() : bytes(layout::kFileSize, 0) {}

  void putU32(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
  }
  void putI32(size_t at, int32_t value) { putU32(at, static_cast<uint32_t>(value)); }
  void putF32(size_t at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    putU32(at, bits);
  }
  void putText(size_t at, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) bytes.at(at + i) = static_cast<uint8_t>(text[i]);
  }
  uint32_t u32(size_t at) const {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes.at(at + i)) << (8 * i);
    return value;
  }
  int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }

  // Start of record `index` of a region.
  static size_t record(const layout::Region& region, size_t index) {
    return region.offset + index * region.recordSize;
  }

  // The 29 catalogue records: index, class name, a display name, an icon
  // and a size.
  DataFileBytes& withCatalogue() {
    namespace e = layout::entity;
    for (size_t i = 0; i < 29; ++i) {
      const size_t at = record(layout::kEntityRegion, i);
      putI32(at + e::kEntityIndex, static_cast<int32_t>(i));
      putText(at + e::kEntityClassName, kCatalogueClassNames[i]);
      putText(at + e::kEntityName, "name" + std::to_string(i));
      putText(at + e::kIconPath, "icon" + std::to_string(i) + ".png");
      putF32(at + e::kEntitySizeWidth, 32.0f + static_cast<float>(i));
      putF32(at + e::kEntitySizeHeigth, 0.125f * static_cast<float>(i));
    }
    return *this;
  }

  // Every byte of the reserved region set from its position.
  DataFileBytes& withReservedPattern() {
    for (size_t i = 0; i < layout::kReservedRegion.length(); ++i)
      bytes[layout::kReservedRegion.offset + i] = static_cast<uint8_t>(i * 7 + 3);
    return *this;
  }

  std::string str() const { return std::string(bytes.begin(), bytes.end()); }

  std::vector<uint8_t> bytes;
};

// A scratch folder made the writable path for the test's lifetime; the
// setting before it comes back after (none when the platform's directory
// was used), so no later test writes into a folder that is gone.
class ScratchWritable {
 public:
  ScratchWritable() : _previous(kite::FileUtils::getInstance()->getWritablePathSetting()) {
    kite::FileUtils::getInstance()->setWritablePath(dir.path());
  }
  ~ScratchWritable() {
    kite::FileUtils::getInstance()->setWritablePath(_previous);
    kite::FileUtils::getInstance()->purgeCachedEntries();
  }
  ScratchWritable(const ScratchWritable&) = delete;
  ScratchWritable& operator=(const ScratchWritable&) = delete;

  // dataFilePath of the version every caller passes.
  std::string dataFile() const { return dataFilePath(kDataFileVersion); }
  std::string writeDataFile(const std::string& bytes) const {
    return dir.write(std::string(kDataFileVersion) + "/data.zqm", bytes);
  }

  kite::testing_support::TempDir dir;

 private:
  const std::string _previous;
};

// The game's controllers, which a test made on first use, the hero's buffs,
// its armature data (a test's own hero skeleton or the pack's) and a data
// file played from memory: they go before the director ends, and no later
// test finds them holding another's data.
inline void destroyGameControllers() {
  data_region_file::endStandIn();
  GameBLL::destroyInstance();
  PlayerBLL::destroyInstance();
  LevelBLL::destroyInstance();
  DialogBLL::destroyInstance();
  SoundBLL::destroyInstance();
  HeroBuffManager::getInstance()->clear();
  editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(HeroBase::kArmatureFile);
}

// The file search as a new instance has it: the resource root alone, in the
// plain resolution. (init() would add the root and the resolution again.)
inline void resetFileSearch() {
  kite::FileUtils::getInstance()->setSearchPaths({});
  kite::FileUtils::getInstance()->setSearchResolutionsOrder({});
}

}  // namespace game_test_support

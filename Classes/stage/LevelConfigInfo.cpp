/*
 * Loads a child level's entities from a property list and writes them back. loadEntities reads the
 * writable copy when it exists, else the shipped resource. readEntities checks size and entry
 * count before making any entity and records the outcome in fileState, which save then uses with
 * writableCopyRead to decide whether the old copy must be kept aside. Colour bricks and colour
 * controls also join the stage controller's lists as they load.
 */
#include "stage/LevelConfigInfo.h"

#include <errno.h>

#include <cstring>
#include <new>

#include "data/DataFile.h"
#include "data/SaveFolderProblem.h"
#include "entities/EntityFactory.h"
#include "hero/HeroBase.h"
#include "stage/GameBLL.h"
#include "base/Create.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/KeepFileAside.h"

namespace {

constexpr const char* kLevelEntityListKey = "EntityList";
constexpr const char* kLevelClassNameKey = "className";

// The class names of every element of a level file's list, one log line each.
void logLevelClassNames(const kite::ValueMap& root) {
  const auto list = root.find(kLevelEntityListKey);
  if (list == root.end()) return;
  for (const kite::Value& element : list->second.asValueVector()) {
    const kite::ValueMap& config = element.asValueMap();
    const auto name = config.find(kLevelClassNameKey);
    kite::log("className:%s", name == config.end() ? "" : name->second.asString().c_str());
  }
}

}  // namespace

LevelConfigInfo* LevelConfigInfo::create(const std::string& path) {
  return kite::finishCreate(new (std::nothrow) LevelConfigInfo(),
                            [&path](LevelConfigInfo* level) { return level->init(path); });
}

bool LevelConfigInfo::init(const std::string& path) {
  // "levels/level05.plist" gives directory "levels" and file name "level05.plist", which both file
  // paths rejoin with a slash.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory = path;
    fileName = path;
  } else {
    directory = path.substr(0, slash);
    fileName = path.substr(slash + 1);
  }
  return loadEntities();
}

bool LevelConfigInfo::loadEntities() {
  // Building this path also creates its folder. writableCopyRead only records that the copy
  // exists, so a copy that then fails to read still counts as read and save keeps it aside.
  const std::string writable = getWritableFilePath();
  writableCopyRead = kite::FileUtils::getInstance()->isFileExist(writable);
  fileState = readEntities(writableCopyRead ? writable : directory + "/" + fileName);
  return true;
}

LevelConfigInfo::FileState LevelConfigInfo::readShippedLevel() {
  // The old entities leave the colour lists first, and only when a controller exists, so those
  // lists hold no entity this level dropped. fileState is not touched, so the next save still
  // keeps the copy aside.
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) {
    for (EntityBase* entity : entities) {
      controller->getColorBricks().eraseObject(entity);
      controller->getColorCtrls().eraseObject(entity);
    }
  }
  entities.clear();
  return readEntities(directory + "/" + fileName);
}

bool LevelConfigInfo::isWritableCopyUnread() const {
  // kPartlyRead is left out: such a copy still gave entities.
  return writableCopyRead && (fileState == FileState::kUnreadable || fileState == FileState::kTooLarge ||
                              fileState == FileState::kTooManyEntities);
}

bool LevelConfigInfo::hasHero() const {
  for (EntityBase* entity : entities) {
    if (dynamic_cast<HeroBase*>(entity) != nullptr) return true;
  }
  return false;
}

LevelConfigInfo::FileState LevelConfigInfo::readEntities(const std::string& path) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(path);
  if (fullPath.empty() || !files->isFileExist(fullPath)) return FileState::kMissing;
  const kite::Data bytes = files->getBoundedDataFromFile(fullPath, kMaxLevelFileSize);
  // A null bounded read means the file is either past the limit or unreadable; the file's size
  // tells which.
  if (bytes.isNull()) {
    return files->getFileSize(fullPath) > kMaxLevelFileSize ? FileState::kTooLarge : FileState::kUnreadable;
  }
  kite::ValueMap root =
      files->getValueMapFromData(reinterpret_cast<const char*>(bytes.getBytes()), static_cast<int>(bytes.getSize()));
  auto list = root.find(kLevelEntityListKey);
  if (list == root.end() || list->second.getType() != kite::Value::Type::VECTOR) {
    kite::log("LevelConfigInfo: %s holds no entity list; not loaded", path.c_str());
    return FileState::kUnreadable;
  }
  // Counted before any entity is made, so a refused file adds none: 2,048 entries load, while
  // 2,049 give kTooManyEntities.
  const size_t count = list->second.asValueVector().size();
  if (count > kMaxLevelEntities) {
    kite::log("LevelConfigInfo: %s lists %zu entities, more than the %zu allowed; not loaded", path.c_str(), count,
              kMaxLevelEntities);
    return FileState::kTooManyEntities;
  }
  // An entry that is not a map, has no className or names a class the factory cannot make is
  // skipped and makes the result kPartlyRead; the rest still load in order.
  bool skipped = false;
  for (kite::Value& element : list->second.asValueVector()) {
    // Anything but a dictionary has no class to build.
    EntityBase* entity = nullptr;
    std::string className;
    if (element.getType() == kite::Value::Type::MAP) {
      kite::ValueMap& config = element.asValueMap();
      const auto name = config.find(kLevelClassNameKey);
      if (name != config.end()) {
        className = name->second.asString();
        entity = addEntity(className, config);
      }
    }
    if (entity == nullptr) {
      skipped = true;
      continue;
    }
    kite::log("className:%s", className.c_str());
    if (className == "EntityColorCtrlBrick") GameBLL::getInstance()->getColorBricks().pushBack(entity);
    if (className == "EntityColorCtrl") GameBLL::getInstance()->getColorCtrls().pushBack(entity);
  }
  return skipped ? FileState::kPartlyRead : FileState::kLoaded;
}

EntityBase* LevelConfigInfo::addEntity(const std::string& className, kite::ValueMap& config) {
  EntityBase* entity = createEntityByClassName(className);
  if (entity == nullptr) return nullptr;
  entity->loadConfig(config);
  entities.pushBack(entity);
  return entity;
}

std::string LevelConfigInfo::getWritableFilePath() {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::string folder = files->getWritablePath() + kDataFileVersion + "/" + directory;
  if (!files->isDirectoryExist(folder)) files->createDirectory(folder);
  return folder + "/" + fileName;
}

bool LevelConfigInfo::save() {
  const std::string path = getWritableFilePath();
  kite::FileUtils* files = kite::FileUtils::getInstance();
  keptCopy.clear();
  saveError = 0;
  // A folder that could not be made has its cause in its path, which a
  // write into it would only call missing.
  const std::string folder = folderOfPath(path);
  if (!files->isDirectoryExist(folder)) {
    const int problem = saveFolderProblem(folder);
    // ENOENT is used when the folder shows no cause, so this failure never reports 0.
    saveError = problem != 0 ? problem : ENOENT;
    kite::log("LevelConfigInfo: %s not saved: its folder cannot be made: %s", path.c_str(), std::strerror(saveError));
    return false;
  }
  // Only kLoaded and kMissing count as whole, the latter because nothing was there to lose; after
  // any other state an existing copy is moved aside before being overwritten.
  const bool readWhole = fileState == FileState::kLoaded || fileState == FileState::kMissing;
  if (writableCopyRead && !readWhole && files->isFileExist(path)) {
    // Saving over it would lose whatever loading could not read.
    keptCopy = kite::keepFileAside(path);
    if (keptCopy.empty()) {
      kite::log("LevelConfigInfo: %s was not read whole and cannot be moved aside; not saved", path.c_str());
      return false;
    }
    kite::log("LevelConfigInfo: %s was not read whole: kept as %s", path.c_str(), keptCopy.c_str());
  }
  // Nothing unread is left there now.
  writableCopyRead = false;
  fileState = FileState::kMissing;
  kite::ValueVector list;
  for (EntityBase* entity : entities) {
    kite::ValueMap config;
    entity->saveConfig(config);
    list.push_back(kite::Value(std::move(config)));
  }
  kite::ValueMap root;
  root[kLevelEntityListKey] = kite::Value(std::move(list));
  // Cleared so that errno after a failed write comes from the write, not from an earlier call.
  errno = 0;
  if (!files->writeToFile(root, path)) {
    // The writer has said what failed in its own line.
    const int error = errno;
    const int problem = saveFolderProblem(folder);
    saveError = problem != 0 ? problem : error;
    return false;
  }
  // Only a finished write marks the copy as read whole; after a failed write both stay cleared, so
  // the next save keeps nothing aside.
  writableCopyRead = true;
  fileState = FileState::kLoaded;
  logLevelClassNames(files->getValueMapFromFile(path));
  return true;
}

void LevelConfigInfo::startElement(void* /*ctx*/, const char* name, const char** atts) {
  kite::ValueMap config;
  // atts alternates names and values; the walk stops at the first pair lacking either, dropping a
  // trailing name without a value.
  for (const char** pair = atts; pair != nullptr && pair[0] != nullptr && pair[1] != nullptr; pair += 2)
    config[pair[0]] = kite::Value(pair[1]);
  const std::string element = name != nullptr ? name : "";
  // These two element names make no entity; every other name, an empty one included, goes to
  // addEntity.
  if (element == "Level" || element == "image") return;
  addEntity(element, config);
}

void LevelConfigInfo::endElement(void* /*ctx*/, const char* /*name*/) {}

void LevelConfigInfo::textHandler(void* /*ctx*/, const char* /*s*/, size_t /*len*/) {}

#include "stage/LevelConfigInfo.h"

#include <new>

#include "data/DataFile.h"
#include "entities/EntityFactory.h"
#include "stage/GameBLL.h"
#include "base/Create.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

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
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::string writable = getWritableFilePath();
  const std::string path = files->isFileExist(writable) ? writable : directory + "/" + fileName;
  const kite::Data bytes = files->getBoundedDataFromFile(path, kMaxLevelFileSize);
  kite::ValueMap root;
  if (!bytes.isNull()) {
    root = files->getValueMapFromData(reinterpret_cast<const char*>(bytes.getBytes()),
                                      static_cast<int>(bytes.getSize()));
  }
  auto list = root.find(kLevelEntityListKey);
  if (list == root.end()) return true;
  const size_t count = list->second.asValueVector().size();
  if (count > kMaxLevelEntities) {
    kite::log("LevelConfigInfo: %s lists %zu entities, more than the %zu allowed; not loaded", path.c_str(), count,
              kMaxLevelEntities);
    return true;
  }
  for (kite::Value& element : list->second.asValueVector()) {
    // Anything but a dictionary has no class to build.
    if (element.getType() != kite::Value::Type::MAP) continue;
    kite::ValueMap& config = element.asValueMap();
    const auto name = config.find(kLevelClassNameKey);
    if (name == config.end()) continue;
    const std::string className = name->second.asString();
    EntityBase* entity = addEntity(className, config);
    if (entity == nullptr) continue;
    kite::log("className:%s", className.c_str());
    if (className == "EntityColorCtrlBrick") GameBLL::getInstance()->getColorBricks().pushBack(entity);
    if (className == "EntityColorCtrl") GameBLL::getInstance()->getColorCtrls().pushBack(entity);
  }
  return true;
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

void LevelConfigInfo::save() {
  const std::string path = getWritableFilePath();
  kite::ValueVector list;
  for (EntityBase* entity : entities) {
    kite::ValueMap config;
    entity->saveConfig(config);
    list.push_back(kite::Value(std::move(config)));
  }
  kite::ValueMap root;
  root[kLevelEntityListKey] = kite::Value(std::move(list));
  kite::FileUtils* files = kite::FileUtils::getInstance();
  if (!files->writeToFile(root, path)) kite::log("LevelConfigInfo: %s could not be written", path.c_str());
  logLevelClassNames(files->getValueMapFromFile(path));
}

void LevelConfigInfo::startElement(void* /*ctx*/, const char* name, const char** atts) {
  kite::ValueMap config;
  for (const char** pair = atts; pair != nullptr && pair[0] != nullptr && pair[1] != nullptr; pair += 2)
    config[pair[0]] = kite::Value(pair[1]);
  const std::string element = name != nullptr ? name : "";
  if (element == "Level" || element == "image") return;
  addEntity(element, config);
}

void LevelConfigInfo::endElement(void* /*ctx*/, const char* /*name*/) {}

void LevelConfigInfo::textHandler(void* /*ctx*/, const char* /*s*/, size_t /*len*/) {}

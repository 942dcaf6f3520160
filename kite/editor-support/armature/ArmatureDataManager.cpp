/*
 * Keeps the process-wide tables of armature, animation and texture data, plus a record per config
 * file of what it put in, keyed by a canonical path that is worked out once per load. Every add
 * first notes the name in its file's record, then stores the datum. Inside a load, a replaced
 * datum is held so that a refused load can put it back through a LoadAllowance refusal hook.
 * Removal walks a file's record to erase its names, drops the record and tells the reader to
 * forget the file.
 */
#include "editor-support/armature/ArmatureDataManager.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "base/LoadAllowance.h"
#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/armature/SpriteFrameCacheHelper.h"
#include "platform/FileUtils.h"

namespace editor {

namespace {
// Null until getInstance first succeeds.
ArmatureDataManager* s_armatureDataManager = nullptr;
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
  if (s_armatureDataManager == nullptr) {
    // nothrow turns an allocation failure into null. A failed init deletes the object so the next
    // call tries again.
    s_armatureDataManager = new (std::nothrow) ArmatureDataManager();
    if (s_armatureDataManager == nullptr || !s_armatureDataManager->init()) {
      delete s_armatureDataManager;
      s_armatureDataManager = nullptr;
    }
  }
  return s_armatureDataManager;
}

ArmatureDataManager* ArmatureDataManager::peekInstance() { return s_armatureDataManager; }

ArmatureDataManager::~ArmatureDataManager() {
  _animationDatas.clear();
  _armatureDatas.clear();
  _textureDatas.clear();
  _relativeDatas.clear();
}

bool ArmatureDataManager::init() {
  _armatureDatas.clear();
  _animationDatas.clear();
  _textureDatas.clear();
  return true;
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
  addRelativeData(configFilePath);
  _autoLoadSpriteFile = true;
  if (DataReaderHelper* reader = DataReaderHelper::getInstance()) reader->addDataFromFile(configFilePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
  const std::string key = configFileKey(configFilePath);
  // Copied: the record itself is erased below.
  const RelativeData data = *getRelativeData(key);
  for (const std::string& name : data.armatures) _armatureDatas.erase(name);
  for (const std::string& name : data.animations) _animationDatas.erase(name);
  for (const std::string& name : data.textures) _textureDatas.erase(name);
  for (const std::string& plist : data.plistFiles) {
    // Sheets are unloaded only here; a refused load drops its own sheets through the hooks that
    // addSpriteFrameFromFile set.
    if (SpriteFrameCacheHelper* helper = SpriteFrameCacheHelper::getInstance()) helper->removeSpriteFrameFromFile(plist);
  }
  _relativeDatas.erase(key);
  DataReaderHelper::removeConfigFile(key);
}

void ArmatureDataManager::withdrawRefusedFile(const std::string& configFilePath) {
  const std::string key = configFileKey(configFilePath);
  const auto record = _relativeDatas.find(key);
  // An unknown file has no record, but the reader is told to forget it all the same.
  if (record != _relativeDatas.end()) {
    for (const std::string& name : record->second.armatures) _armatureDatas.erase(name);
    for (const std::string& name : record->second.animations) _animationDatas.erase(name);
    for (const std::string& name : record->second.textures) _textureDatas.erase(name);
    _relativeDatas.erase(record);
  }
  DataReaderHelper::removeConfigFile(key);
}

std::string ArmatureDataManager::configFileKey(const std::string& configFilePath) {
  // An empty path is its own key, so all data added without a file share one record.
  if (configFilePath.empty()) return configFilePath;
  // A file registers many data under its path: inside a load its key is
  // worked out once.
  const std::string memo = "armature config file:" + configFilePath;
  // Within one load, later calls with the same spelling reuse the stored key and skip the file
  // lookup.
  if (auto known = kite::LoadAllowance::recallAs<std::string>(memo)) return *known;
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(configFilePath);
  // A path the file lookup cannot find is canonicalised as given.
  auto key = std::make_shared<std::string>(kite::FileUtils::canonicalPath(fullPath.empty() ? configFilePath : fullPath));
  kite::LoadAllowance::remember(memo, key);
  return *key;
}

namespace {

// Marks a datum as stored by the current load.
std::string storedInLoadKey(const void* datum) {
  // The datum's address makes the key, so the mark belongs to the object, not to its name.
  return "armature datum stored:" + std::to_string(reinterpret_cast<uintptr_t>(datum));
}

}  // namespace

template <typename T>
void ArmatureDataManager::storeRestoringOnRefusal(kite::Map<std::string, T*>* table, const std::string& id, T* datum) {
  // The datum currently under the name, or null.
  T* replaced = table->at(id);
  // Only what was there before the load comes back: a datum the load itself
  // stored goes with it.
  if (replaced != nullptr && replaced != datum && kite::LoadAllowance::active() &&
      kite::LoadAllowance::recall(storedInLoadKey(replaced)) == nullptr) {
    replaced->retain();
    // Held while the load lasts; given back to the table if it is refused.
    std::shared_ptr<T> held(replaced, [](T* old) { old->release(); });
    kite::LoadAllowance::whenRefused([table, id, held] {
      // The old datum returns only to an empty slot, as left when withdrawRefusedFile erases the
      // name; a datum stored later under that name stays.
      if (table->at(id) == nullptr) table->insert(id, held.get());
    });
  }
  table->insert(id, datum);
  // One shared marker serves every datum; only the key's presence is checked.
  static const std::shared_ptr<void> stored = std::make_shared<bool>(true);
  kite::LoadAllowance::remember(storedInLoadKey(datum), stored);
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* armatureData,
                                          const std::string& configFilePath) {
  // The name is recorded even for a null datum, and repeats are kept.
  getRelativeData(configFilePath)->armatures.push_back(id);
  if (armatureData != nullptr) storeRestoringOnRefusal(&_armatureDatas, id, armatureData);
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* animationData,
                                           const std::string& configFilePath) {
  getRelativeData(configFilePath)->animations.push_back(id);
  if (animationData != nullptr) storeRestoringOnRefusal(&_animationDatas, id, animationData);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* textureData,
                                         const std::string& configFilePath) {
  getRelativeData(configFilePath)->textures.push_back(id);
  if (textureData != nullptr) storeRestoringOnRefusal(&_textureDatas, id, textureData);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath) {
  getRelativeData(configFilePath)->plistFiles.push_back(plistPath);
  SpriteFrameCacheHelper* helper = SpriteFrameCacheHelper::getInstance();
  if (helper == nullptr) return;
  // Checked before loading, so that only the load that first brought the sheet in removes it on
  // refusal.
  const bool held = helper->holds(plistPath);
  helper->addSpriteFrameFromFile(plistPath, imagePath);
  if (!held) {
    kite::LoadAllowance::whenRefused([plistPath] {
      if (SpriteFrameCacheHelper* owner = SpriteFrameCacheHelper::getInstance()) owner->removeSpriteFrameFromFile(plistPath);
    });
  }
}

void ArmatureDataManager::addRelativeData(const std::string& configFilePath) {
  // emplace leaves an existing record untouched.
  _relativeDatas.emplace(configFileKey(configFilePath), RelativeData());
}

RelativeData* ArmatureDataManager::getRelativeData(const std::string& configFilePath) {
  // operator[] creates an empty record for a new key. The pointer stays valid until that record is
  // erased.
  return &_relativeDatas[configFileKey(configFilePath)];
}

}  // namespace editor

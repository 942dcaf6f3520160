#include "editor-support/armature/ArmatureDataManager.h"

#include <new>

#include "editor-support/armature/DataReaderHelper.h"
#include "editor-support/armature/SpriteFrameCacheHelper.h"

namespace editor {

namespace {
ArmatureDataManager* s_armatureDataManager = nullptr;
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
  if (s_armatureDataManager == nullptr) {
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
  // Copied: the record itself is erased below.
  const RelativeData data = *getRelativeData(configFilePath);
  for (const std::string& name : data.armatures) _armatureDatas.erase(name);
  for (const std::string& name : data.animations) _animationDatas.erase(name);
  for (const std::string& name : data.textures) _textureDatas.erase(name);
  for (const std::string& plist : data.plistFiles) {
    if (SpriteFrameCacheHelper* helper = SpriteFrameCacheHelper::getInstance()) helper->removeSpriteFrameFromFile(plist);
  }
  _relativeDatas.erase(configFilePath);
  DataReaderHelper::removeConfigFile(configFilePath);
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* armatureData,
                                          const std::string& configFilePath) {
  getRelativeData(configFilePath)->armatures.push_back(id);
  if (armatureData != nullptr) _armatureDatas.insert(id, armatureData);
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* animationData,
                                           const std::string& configFilePath) {
  getRelativeData(configFilePath)->animations.push_back(id);
  if (animationData != nullptr) _animationDatas.insert(id, animationData);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* textureData,
                                         const std::string& configFilePath) {
  getRelativeData(configFilePath)->textures.push_back(id);
  if (textureData != nullptr) _textureDatas.insert(id, textureData);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath) {
  getRelativeData(configFilePath)->plistFiles.push_back(plistPath);
  if (SpriteFrameCacheHelper* helper = SpriteFrameCacheHelper::getInstance())
    helper->addSpriteFrameFromFile(plistPath, imagePath);
}

void ArmatureDataManager::addRelativeData(const std::string& configFilePath) {
  // emplace leaves an existing record untouched.
  _relativeDatas.emplace(configFilePath, RelativeData());
}

RelativeData* ArmatureDataManager::getRelativeData(const std::string& configFilePath) {
  return &_relativeDatas[configFilePath];
}

}  // namespace editor

/*
 * Provides the sound component and configures it from an older scene record, in JSON or binary
 * form. serialize first fills an AudioSettings through one of two readers, so a missing value
 * returns false before the audio player is touched. It then names the component, resolves the file
 * path, and chooses by class name: background music is preloaded, stored and played, and an effect
 * is only preloaded. Leaving the scene, or being removed from the node, stops sound through the
 * shared player.
 */
#include "editor-support/ComAudio.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "editor-support/ComponentSerializeData.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/KiteLoader.h"
#include "platform/AudioPlayer.h"
#include "platform/FileUtils.h"

namespace editor {

// The name the constructor gives every new component, before serialize may rename it.
const char* const ComAudio::kComponentName = "KTComAudio";

// Pairs the name "ComAudio" with createInstance for the object factory.
kite::ObjectFactory::TInfo ComAudio::typeInfo("ComAudio", &ComAudio::createInstance);

namespace com_audio_detail {
namespace {

// serialize accepts only these two class names, compared exactly. Any other class name makes it
// return false after the rename.
constexpr const char* kBackgroundAudioClass = "KTBackgroundAudio";
constexpr const char* kEffectAudioClass = "KTComAudio";

// What serialize reads before it changes anything.
struct AudioSettings {
  const char* className = nullptr;
  const char* componentName = nullptr;  // null: named after the class
  const char* path = nullptr;
  bool loop = false;
};

// Both false at the first missing or unusable value.
bool readJsonSettings(const rapidjson::Value& json, AudioSettings* settings) {
  // Reads in order and stops at the first failure, so later fields keep their defaults.
  DictionaryHelper* helper = DictionaryHelper::getInstance();
  if (helper == nullptr) return false;
  settings->className = helper->getStringValueJson(json, "classname");
  if (settings->className == nullptr) return false;
  settings->componentName = helper->getStringValueJson(json, "name");
  const rapidjson::Value& fileData = helper->getSubDictionaryJson(json, "fileData");
  if (!helper->checkObjectExistJson(fileData)) return false;
  settings->path = helper->getStringValueJson(fileData, "path");
  if (settings->path == nullptr) return false;
  // Only resource type 0 is accepted. A missing key reads -1 and is rejected too.
  if (helper->getIntValueJson(fileData, "resourceType", -1) != 0) return false;
  // A missing loop reads 0, so false. Any nonzero integer gives true.
  settings->loop = helper->getIntValueJson(json, "loop", 0) != 0;
  return true;
}

bool readBinarySettings(const ComponentSerializeData& data, AudioSettings* settings) {
  KiteLoader* loader = data.loader;
  // Both the node and the loader are needed before any child can be read.
  if (data.binaryNode == nullptr || loader == nullptr) return false;
  // Children are read by position; a short node lacks the later ones.
  const int count = data.binaryNode->getChildNum(loader);
  const KiteBinaryNode* children = data.binaryNode->getChildArray(loader);
  // Positions used: 1 is the class name, 2 the optional name, 4 the file data (path at 0, type at
  // 2) and 5 the loop. Positions 0 and 3 are not read.
  if (count < 2) return false;
  settings->className = children[1].getValue(loader);
  // With exactly two children, componentName stays null and serialize names the component after
  // the class.
  if (count > 2) settings->componentName = children[2].getValue(loader);
  if (count < 5) return false;
  const int fileCount = children[4].getChildNum(loader);
  const KiteBinaryNode* fileData = children[4].getChildArray(loader);
  if (fileCount < 1) return false;
  settings->path = fileData[0].getValue(loader);
  // Text that is not a number reads 0 through atoi and so passes as type 0.
  if (fileCount < 3 || std::atoi(fileData[2].getValue(loader)) != 0) return false;
  // With exactly five children there is no loop entry, so loop is false.
  settings->loop = count > 5 && std::atoi(children[5].getValue(loader)) != 0;
  return true;
}

}  // namespace
}  // namespace com_audio_detail

// The default name is set at construction, so the component can be found by kComponentName before
// any serialize.
ComAudio::ComAudio() { setName(kComponentName); }

ComAudio* ComAudio::create() {
  // nothrow new returns null on allocation failure instead of throwing.
  auto* audio = new (std::nothrow) ComAudio();
  if (audio == nullptr) return nullptr;
  if (!audio->init()) {
    delete audio;
    return nullptr;
  }
  // Autoreleased, so a caller that keeps it must retain it.
  audio->autorelease();
  return audio;
}

void ComAudio::stopAllSounds() {
  // Stops sound through the shared player, so it also stops sounds this component did not start.
  kite::AudioPlayer* player = kite::AudioPlayer::getInstance();
  player->stopBackgroundMusic(true);
  player->stopAllEffects();
}

void ComAudio::onExit() { stopAllSounds(); }

void ComAudio::onRemove() { stopAllSounds(); }

bool ComAudio::serialize(void* data) {
  if (data == nullptr) return false;
  // A non-null json field selects the JSON reader. Otherwise the binary node and loader are used.
  const auto* record = static_cast<const ComponentSerializeData*>(data);
  using namespace com_audio_detail;
  AudioSettings settings;
  const bool read =
      record->json != nullptr ? readJsonSettings(*record->json, &settings) : readBinarySettings(*record, &settings);
  if (!read) return false;

  // The rename happens before the checks below, so an empty path or an unknown class returns false
  // with the name already changed.
  setName(settings.componentName != nullptr ? settings.componentName : settings.className);
  // Both readers fail on a null path, so only the empty string is left to check here.
  if (settings.path[0] == '\0') return false;
  const std::string fullPath = kite::FileUtils::getInstance()->fullPathForFilename(settings.path);

  kite::AudioPlayer* player = kite::AudioPlayer::getInstance();
  if (std::strcmp(settings.className, kBackgroundAudioClass) == 0) {
    player->preloadBackgroundMusic(fullPath);
    _filePath = fullPath;
    _loop = settings.loop;
    // Background music starts at once with the record's loop flag.
    player->playBackgroundMusic(fullPath, _loop);
  } else if (std::strcmp(settings.className, kEffectAudioClass) == 0) {
    player->preloadEffect(fullPath);
    _filePath = fullPath;
    // An effect is only preloaded, and its loop is forced false whatever the record says.
    _loop = false;
  } else {
    return false;
  }
  return true;
}

}  // namespace editor

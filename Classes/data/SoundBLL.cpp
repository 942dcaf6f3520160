#include "data/SoundBLL.h"

#include <errno.h>

#include "data/ProgressSaveReport.h"

#include "base/UserDefault.h"
#include "base/ktString.h"
#include "platform/AudioPlayer.h"

namespace {
// The slider works in percent.
constexpr float kSliderScale = 100.0f;
}  // namespace

SoundBLL::SoundBLL() { setCurrentMusic(kite::__String::create("0")); }

SoundBLL::~SoundBLL() {
  if (currentMusic != nullptr) currentMusic->release();
}

kite::__String* SoundBLL::getCurrentMusic() { return currentMusic; }

void SoundBLL::setCurrentMusic(kite::__String* music) {
  if (music == currentMusic) return;
  if (music != nullptr) music->retain();
  if (currentMusic != nullptr) currentMusic->release();
  currentMusic = music;
}

// A switch reads as off only once it has been set.
static bool isSoundSwitchOff(const char* setKey, const char* volumeKey) {
  kite::UserDefault* store = kite::UserDefault::getInstance();
  return store->getBoolForKey(setKey) && !store->getBoolForKey(volumeKey);
}

// Flushes the store and reports how it went: a setting that is not kept is
// told, as progress is.
static void flushSettings(kite::UserDefault* store) {
  errno = 0;
  const bool saved = store->flush();
  const int error = errno;
  reportProgressSave(ProgressSaveReport::Subject::kSoundSettings, store->getFilePath(), saved, saved ? 0 : error);
}

// Stores the switch's volume (0 or 1) and marks it set, flushing each write.
static void storeSoundSwitch(const char* setKey, const char* volumeKey, float volume) {
  kite::UserDefault* store = kite::UserDefault::getInstance();
  store->setIntegerForKey(volumeKey, static_cast<int>(volume));
  flushSettings(store);
  store->setIntegerForKey(setKey, 1);
  flushSettings(store);
}

bool SoundBLL::isEffectOff() { return isSoundSwitchOff(kEffectSetKey, kEffectVolumeKey); }

void SoundBLL::setEffectOff(bool off) {
  const float volume = off ? 0.0f : 1.0f;
  kite::AudioPlayer::getInstance()->setEffectsVolume(volume);
  storeSoundSwitch(kEffectSetKey, kEffectVolumeKey, volume);
}

bool SoundBLL::isMusicOff() { return isSoundSwitchOff(kMusicSetKey, kMusicVolumeKey); }

void SoundBLL::setMusicOff(bool off) {
  const float volume = off ? 0.0f : 1.0f;
  kite::AudioPlayer::getInstance()->setBackgroundMusicVolume(volume);
  storeSoundSwitch(kMusicSetKey, kMusicVolumeKey, volume);
}

void SoundBLL::playMusic(const std::string& file) {
  if (isMusicOff()) setMusicOff(true);
  kite::AudioPlayer* player = kite::AudioPlayer::getInstance();
  // A current track that was stopped (the menu stops the music before
  // asking for its own) starts again.
  if (currentMusic != nullptr && currentMusic->getString() == file && player->isBackgroundMusicPlaying()) return;
  setCurrentMusic(kite::__String::create(file));
  player->stopBackgroundMusic(false);
  player->playBackgroundMusic(file, true);
}

void SoundBLL::setMusicVolume(float percent) {
  kite::AudioPlayer::getInstance()->setBackgroundMusicVolume(percent / kSliderScale);
}

float SoundBLL::getMusicVolume() { return kite::AudioPlayer::getInstance()->getBackgroundMusicVolume() * kSliderScale; }

/*
 * Keeps the game's sound settings in a lazily made singleton. It holds a retained string naming
 * the current track. The music and effects on/off choices live in UserDefault, each under a volume
 * key and a set key. Slider volumes go straight to AudioPlayer and are not stored. A choice reads
 * as off only after setMusicOff or setEffectOff has written its set key.
 */
#include "SoundBLL.h"

#include "base/UserDefault.h"
#include "base/ktString.h"
#include "platform/AudioPlayer.h"

SoundBLL* SoundBLL::s_instance = nullptr;

namespace {
// The slider works in percent.
constexpr float kSliderScale = 100.0f;
}  // namespace

SoundBLL* SoundBLL::getInstance() {
  if (s_instance == nullptr) s_instance = new SoundBLL();
  return s_instance;
}

// The pointer is cleared before the release, so a later getInstance makes a fresh instance.
void SoundBLL::destroyInstance() {
  if (s_instance == nullptr) return;
  SoundBLL* instance = s_instance;
  s_instance = nullptr;
  instance->release();
}

// The name starts as "0", so the first playMusic of any file not named that way starts its track.
SoundBLL::SoundBLL() { setCurrentMusic(kite::__String::create("0")); }

// Drops the one retain that setCurrentMusic holds on the track name.
SoundBLL::~SoundBLL() {
  if (currentMusic != nullptr) currentMusic->release();
}

kite::__String* SoundBLL::getCurrentMusic() { return currentMusic; }

void SoundBLL::setCurrentMusic(kite::__String* music) {
  // Setting the same object again is ignored. Otherwise the new one is retained before the old is
  // released, so a string passed in twice never drops to zero in between.
  if (music == currentMusic) return;
  if (music != nullptr) music->retain();
  if (currentMusic != nullptr) currentMusic->release();
  currentMusic = music;
}

bool SoundBLL::isEffectOff() {
  kite::UserDefault* store = kite::UserDefault::getInstance();
  // Off needs the set key to read true and the volume key to read false. setEffectOff stores that
  // volume as the integer 0 or 1.
  return store->getBoolForKey(kEffectSetKey) && !store->getBoolForKey(kEffectVolumeKey);
}

void SoundBLL::setEffectOff(bool off) {
  const float volume = off ? 0.0f : 1.0f;
  kite::AudioPlayer::getInstance()->setEffectsVolume(volume);
  kite::UserDefault* store = kite::UserDefault::getInstance();
  // The cast turns 0.0 or 1.0 into 0 or 1. The set key is then written as 1 to mark that a choice
  // was made.
  store->setIntegerForKey(kEffectVolumeKey, static_cast<int>(volume));
  store->flush();
  store->setIntegerForKey(kEffectSetKey, 1);
  store->flush();
}

bool SoundBLL::isMusicOff() {
  kite::UserDefault* store = kite::UserDefault::getInstance();
  return store->getBoolForKey(kMusicSetKey) && !store->getBoolForKey(kMusicVolumeKey);
}

void SoundBLL::setMusicOff(bool off) {
  const float volume = off ? 0.0f : 1.0f;
  kite::AudioPlayer::getInstance()->setBackgroundMusicVolume(volume);
  kite::UserDefault* store = kite::UserDefault::getInstance();
  store->setIntegerForKey(kMusicVolumeKey, static_cast<int>(volume));
  store->flush();
  store->setIntegerForKey(kMusicSetKey, 1);
  store->flush();
}

void SoundBLL::playMusic(const std::string& file) {
  // Reapplies a stored off choice, volume 0, to the player before any track starts.
  if (isMusicOff()) setMusicOff(true);
  kite::AudioPlayer* player = kite::AudioPlayer::getInstance();
  // A current track that was stopped (the menu stops the music before
  // asking for its own) starts again.
  if (currentMusic != nullptr && currentMusic->getString() == file && player->isBackgroundMusicPlaying()) return;
  // The named file is not already playing, so its name is kept, the old track is stopped and the
  // file plays looping.
  setCurrentMusic(kite::__String::create(file));
  player->stopBackgroundMusic(false);
  player->playBackgroundMusic(file, true);
}

void SoundBLL::setMusicVolume(float percent) {
  // Percent to player volume: 50 becomes 0.5, and getMusicVolume turns 0.5 back into 50.
  kite::AudioPlayer::getInstance()->setBackgroundMusicVolume(percent / kSliderScale);
}

float SoundBLL::getMusicVolume() { return kite::AudioPlayer::getInstance()->getBackgroundMusicVolume() * kSliderScale; }

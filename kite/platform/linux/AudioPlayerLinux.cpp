/*
 * Plays background music and sound effects through SDL_mixer. The mixer opens lazily at the first
 * load or play, and a failed open is remembered so later calls give up at once. One music track is
 * held at a time, together with its file bytes, because the mixer keeps reading them from memory
 * while it plays. Effects are decoded whole into chunks keyed by path. Volumes are always stored
 * clamped, and they reach the mixer only while it is open or at the moment it opens. The
 * destructor releases everything, but only if the mixer did open.
 */
#include "platform/linux/AudioPlayerLinux.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace kite {

namespace {

// Mix_OpenAudio's settings: 44100 Hz, stereo, with a 2048-sample buffer.
constexpr int kMixerFrequency = 44100;
constexpr int kMixerChannels = 2;
constexpr int kMixerChunkSize = 2048;

// The whole file, through the engine's file lookup; null (logged) when it
// cannot be read or is beyond what SDL's memory streams take.
Data readSoundFile(const std::string& path) {
  Data bytes =
      FileUtils::getInstance()->getBoundedDataFromFile(path, FileUtils::kMaxSoundFileSize, FileUtils::Holding::LIBRARY);
  // SDL_RWFromConstMem takes an int size, so a larger file is cleared here rather than truncated
  // by the later cast.
  if (bytes.getSize() > INT_MAX) bytes.clear();
  // A read the load refused has said why in the load's one line.
  if (bytes.isNull() && !LoadAllowance::refused()) log("AudioPlayer: cannot read \"%s\"", path.c_str());
  return bytes;
}

// 0..1 as the mixer's 0..MIX_MAX_VOLUME.
int sdlMixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

// Clamped to 0..1; NaN reads as silent.
float clampedAudioVolume(float volume) { return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; }

}  // namespace

AudioPlayer* AudioPlayer::createPlatformPlayer() { return new AudioPlayerLinux(); }

AudioPlayerLinux::~AudioPlayerLinux() {
  // Only an open mixer has channels, music or chunks to release; the unavailable path already quit
  // its subsystem.
  if (_mixerState != MixerState::kOpen) return;
  Mix_HaltChannel(-1);
  freeMusic();
  for (auto& effect : _effects) Mix_FreeChunk(effect.second);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioPlayerLinux::openMixer() {
  if (_mixerState == MixerState::kOpen) return true;
  // Once unavailable, every later load or play returns here without retrying or logging again.
  if (_mixerState == MixerState::kUnavailable) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("AudioPlayer: no audio: %s", SDL_GetError());
    _mixerState = MixerState::kUnavailable;
    return false;
  }
  if (Mix_OpenAudio(kMixerFrequency, MIX_DEFAULT_FORMAT, kMixerChannels, kMixerChunkSize) != 0) {
    log("AudioPlayer: no audio device: %s", Mix_GetError());
    // Undo the subsystem init so that a mixer which cannot open holds nothing.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _mixerState = MixerState::kUnavailable;
    return false;
  }
  _mixerState = MixerState::kOpen;
  // Volumes set before the mixer opened were only stored, so they are applied here.
  Mix_VolumeMusic(sdlMixerVolume(_musicVolume));
  Mix_Volume(-1, sdlMixerVolume(_effectsVolume));
  return true;
}

_Mix_Music* AudioPlayerLinux::loadMusic(const std::string& path) {
  // Asking again for the loaded path reuses the track: playing the same file twice decodes it
  // once.
  if (_music != nullptr && path == _musicPath) return _music;
  if (!openMixer()) return nullptr;
  Data bytes = readSoundFile(path);
  if (bytes.isNull()) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.getBytes(), static_cast<int>(bytes.getSize()));
  Mix_Music* music = source != nullptr ? Mix_LoadMUS_RW(source, 1) : nullptr;
  if (music == nullptr) {
    log("AudioPlayer: cannot decode music \"%s\": %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  // The old track is freed only after the new one has decoded, so a failed load leaves the old
  // track in place.
  freeMusic();
  _music = music;
  _musicBytes = std::move(bytes);
  _musicPath = path;
  return _music;
}

void AudioPlayerLinux::freeMusic() {
  if (_music == nullptr) return;
  Mix_HaltMusic();
  Mix_FreeMusic(_music);
  _music = nullptr;
  _musicBytes.clear();
  _musicPath.clear();
}

void AudioPlayerLinux::preloadBackgroundMusic(const std::string& path) { loadMusic(path); }

void AudioPlayerLinux::playBackgroundMusic(const std::string& path, bool loop) {
  Mix_Music* music = loadMusic(path);
  if (music == nullptr) return;
  // 1 plays the track once, -1 without end.
  if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) log("AudioPlayer: cannot play \"%s\": %s", path.c_str(), Mix_GetError());
}

void AudioPlayerLinux::stopBackgroundMusic(bool releaseData) {
  if (_mixerState != MixerState::kOpen) return;
  Mix_HaltMusic();
  if (releaseData) freeMusic();
}

void AudioPlayerLinux::stopAllEffects() {
  if (_mixerState != MixerState::kOpen) return;
  Mix_HaltChannel(-1);
}

void AudioPlayerLinux::preloadEffect(const std::string& path) {
  // An already loaded path, or a mixer that cannot open, makes this a no-op.
  if (_effects.count(path) != 0 || !openMixer()) return;
  Data bytes = readSoundFile(path);
  if (bytes.isNull()) return;
  // The chunk is decoded whole, so the bytes can go right after.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.getBytes(), static_cast<int>(bytes.getSize()));
  Mix_Chunk* chunk = source != nullptr ? Mix_LoadWAV_RW(source, 1) : nullptr;
  if (chunk == nullptr) {
    log("AudioPlayer: cannot decode effect \"%s\": %s", path.c_str(), Mix_GetError());
    return;
  }
  _effects[path] = chunk;
}

bool AudioPlayerLinux::isBackgroundMusicLoaded(const std::string& path) const {
  return _music != nullptr && path == _musicPath;
}

bool AudioPlayerLinux::isBackgroundMusicPlaying() const {
  return _mixerState == MixerState::kOpen && Mix_PlayingMusic() != 0;
}

bool AudioPlayerLinux::isEffectLoaded(const std::string& path) const { return _effects.count(path) != 0; }

void AudioPlayerLinux::setBackgroundMusicVolume(float volume) {
  _musicVolume = clampedAudioVolume(volume);
  // The clamped value is kept even while the mixer is closed; for example 1.5 becomes 1.0, which
  // is 128, and 0.5 becomes 64.
  if (_mixerState == MixerState::kOpen) Mix_VolumeMusic(sdlMixerVolume(_musicVolume));
}

void AudioPlayerLinux::setEffectsVolume(float volume) {
  _effectsVolume = clampedAudioVolume(volume);
  if (_mixerState == MixerState::kOpen) Mix_Volume(-1, sdlMixerVolume(_effectsVolume));
}

}  // namespace kite

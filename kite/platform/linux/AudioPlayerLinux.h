#pragma once
// Platform:     Linux (SDL2).
// Limitations:  one music track and up to the mixer's default channels of
//               effects; formats are what the installed SDL2_mixer decodes.
// Dependencies: SDL2 (audio), SDL2_mixer.
//
// kite::AudioPlayerLinux: the audio player on SDL2_mixer. The mixer opens on
// the first call that needs it. Files are read through FileUtils and decoded
// by their content, whatever their extension.
#include <map>
#include <string>

#include "base/Data.h"
#include "platform/AudioPlayer.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace kite {

class AudioPlayerLinux : public AudioPlayer {
 public:
  AudioPlayerLinux() = default;
  ~AudioPlayerLinux() override;

  void preloadBackgroundMusic(const std::string& path) override;
  void playBackgroundMusic(const std::string& path, bool loop) override;
  void stopBackgroundMusic(bool releaseData) override;
  void stopAllEffects() override;
  void preloadEffect(const std::string& path) override;
  bool isBackgroundMusicPlaying() const override;
  float getBackgroundMusicVolume() const override { return _musicVolume; }
  void setBackgroundMusicVolume(float volume) override;
  void setEffectsVolume(float volume) override;

  // What is loaded and playing, for callers that need to know.
  bool isBackgroundMusicLoaded(const std::string& path) const;
  bool isEffectLoaded(const std::string& path) const;

 private:
  // Opens the mixer once; false (logged once) when there is no device.
  bool openMixer();
  // The music of `path`, loaded when it is not the current one; null when
  // the file cannot be read or decoded.
  _Mix_Music* loadMusic(const std::string& path);
  void freeMusic();

  enum class MixerState { kClosed, kOpen, kUnavailable };
  MixerState _mixerState = MixerState::kClosed;

  // The mixer streams music from memory while it plays: the bytes stay
  // alive as long as the music does.
  _Mix_Music* _music = nullptr;
  Data _musicBytes;
  std::string _musicPath;

  std::map<std::string, Mix_Chunk*> _effects;

  // Kept so they hold from the moment the mixer opens.
  float _musicVolume = 1.0f;
  float _effectsVolume = 1.0f;
};

}  // namespace kite

#pragma once
// RecordingAudioPlayer: an audio player that plays nothing and writes down
// every call, in order, as "operation path flag" lines. While it lives it is
// the engine's audio player. makeSquareWave makes a small sound file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AudioPlayer.h"

namespace kite_test {

class RecordingAudioPlayer : public kite::AudioPlayer {
 public:
  RecordingAudioPlayer() { kite::AudioPlayer::setInstance(this); }
  ~RecordingAudioPlayer() override { kite::AudioPlayer::setInstance(nullptr); }

  void preloadBackgroundMusic(const std::string& path) override { calls.push_back("preloadBackgroundMusic " + path); }
  void playBackgroundMusic(const std::string& path, bool loop) override {
    calls.push_back("playBackgroundMusic " + path + (loop ? " loop" : " once"));
    playing = true;
  }
  void stopBackgroundMusic(bool releaseData) override {
    calls.push_back(std::string("stopBackgroundMusic") + (releaseData ? " release" : " keep"));
    playing = false;
  }
  void stopAllEffects() override { calls.push_back("stopAllEffects"); }
  void preloadEffect(const std::string& path) override { calls.push_back("preloadEffect " + path); }

  bool isBackgroundMusicPlaying() const override { return playing; }
  float getBackgroundMusicVolume() const override { return musicVolume; }
  void setBackgroundMusicVolume(float volume) override {
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
    calls.push_back("setBackgroundMusicVolume " + std::to_string(musicVolume));
  }
  void setEffectsVolume(float volume) override {
    effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    calls.push_back("setEffectsVolume " + std::to_string(effectsVolume));
  }

  std::vector<std::string> calls;
  bool playing = false;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
};

// A mono 16-bit PCM RIFF file of `samples` samples of a square wave.
inline std::string makeSquareWave(int samples) {
  const auto append = [](std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const uint32_t dataSize = static_cast<uint32_t>(samples) * 2;
  std::string wave = "RIFF";
  append(&wave, 36 + dataSize, 4);
  wave += "WAVEfmt ";
  append(&wave, 16, 4);
  append(&wave, 1, 2);          // PCM
  append(&wave, 1, 2);          // channels
  append(&wave, 22050, 4);      // sample rate
  append(&wave, 22050 * 2, 4);  // byte rate
  append(&wave, 2, 2);          // block align
  append(&wave, 16, 2);         // bits per sample
  wave += "data";
  append(&wave, dataSize, 4);
  for (int i = 0; i < samples; ++i) append(&wave, (i / 50) % 2 ? 0x2000 : 0xE000, 2);
  return wave;
}

}  // namespace kite_test

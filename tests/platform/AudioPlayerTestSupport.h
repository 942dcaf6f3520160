#pragma once
// RecordingAudioPlayer: an audio player that plays nothing and writes down
// every call, in order, as "operation path flag" lines. While it lives it is
// the engine's audio player.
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
  }
  void stopBackgroundMusic(bool releaseData) override {
    calls.push_back(std::string("stopBackgroundMusic") + (releaseData ? " release" : " keep"));
  }
  void stopAllEffects() override { calls.push_back("stopAllEffects"); }
  void preloadEffect(const std::string& path) override { calls.push_back("preloadEffect " + path); }

  std::vector<std::string> calls;
};

}  // namespace kite_test

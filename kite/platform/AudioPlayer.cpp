#include "platform/AudioPlayer.h"

namespace kite {

namespace {
AudioPlayer* g_replacedAudioPlayer = nullptr;
}  // namespace

AudioPlayer* AudioPlayer::getInstance() {
  if (g_replacedAudioPlayer != nullptr) return g_replacedAudioPlayer;
  // Never destroyed: sounds may still be stopped while statics go away.
  static AudioPlayer* platformPlayer = createPlatformPlayer();
  return platformPlayer;
}

void AudioPlayer::setInstance(AudioPlayer* player) { g_replacedAudioPlayer = player; }

}  // namespace kite

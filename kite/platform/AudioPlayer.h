#pragma once
// kite::AudioPlayer: the platform's sound output, one background music track
// and short sound effects. There is one instance, made on first use by the
// platform; tests put a recording one in its place with setInstance.
//
// Every call returns at once. A file that cannot be read or decoded, or a
// machine without an audio device, gives a log line and silence, never an
// error to the caller.
#include <string>

namespace kite {

class AudioPlayer {
 public:
  // The current instance; the platform's own when none was set.
  static AudioPlayer* getInstance();
  // Puts `player` (not owned) in place of the current instance; null brings
  // back the platform's own.
  static void setInstance(AudioPlayer* player);

  virtual ~AudioPlayer() = default;

  // Loads the file as the background music without playing it.
  virtual void preloadBackgroundMusic(const std::string& path) = 0;
  // Plays the file as the background music, once or looping.
  virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
  // Stops the music; releaseData also frees its decoded data.
  virtual void stopBackgroundMusic(bool releaseData) = 0;
  virtual void stopAllEffects() = 0;
  // Loads the file as a sound effect, kept by path for later plays.
  virtual void preloadEffect(const std::string& path) = 0;
  // True while a music track plays (not after a stop or its last loop).
  virtual bool isBackgroundMusicPlaying() const = 0;

  // Volumes from 0 (silent) to 1 (full, the start value); values outside
  // are clamped. The music volume answers the value last set.
  virtual float getBackgroundMusicVolume() const = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;
  // Applies to every effect channel.
  virtual void setEffectsVolume(float volume) = 0;

 protected:
  AudioPlayer() = default;

 private:
  // The platform's instance, made on first use.
  static AudioPlayer* createPlatformPlayer();
};

}  // namespace kite

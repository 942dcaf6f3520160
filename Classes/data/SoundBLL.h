#pragma once
// The player's two sound switches, kept in the preferences store and
// applied to the audio player, and the background track: asking for the
// track that already plays does not restart it.
#include <string>

#include "data/GameSingleton.h"
#include "base/Ref.h"

namespace kite {
class __String;
}

class SoundBLL : public kite::Ref, public GameSingleton<SoundBLL> {
 public:
  // Preference keys, read as booleans (missing = false).
  static constexpr const char* kEffectSetKey = "kFirstRunSoundSet";
  static constexpr const char* kEffectVolumeKey = "effectVol";
  static constexpr const char* kMusicSetKey = "kFirstSoundRunSoundSet";
  static constexpr const char* kMusicVolumeKey = "musicVol";

  // A switch never set reads as on.
  bool isEffectOff();
  void setEffectOff(bool off);
  bool isMusicOff();
  void setMusicOff(bool off);

  // Plays the file looping, unless it is the current track and still
  // playing. A stored music-off is applied first, so nothing is heard.
  void playMusic(const std::string& file);

  // The settings slider's 0..100 as the music volume 0..1; not stored.
  void setMusicVolume(float percent);
  float getMusicVolume();

  virtual kite::__String* getCurrentMusic();
  // Retains the new name and releases the old one.
  virtual void setCurrentMusic(kite::__String* music);

 private:
  friend class GameSingleton<SoundBLL>;
  SoundBLL();
  ~SoundBLL() override;

  kite::__String* currentMusic = nullptr;
};

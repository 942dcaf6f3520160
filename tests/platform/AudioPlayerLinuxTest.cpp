// The SDL2_mixer audio player on SDL's dummy audio driver: real decoding,
// silent output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL2/SDL_mixer.h>

#include "AudioPlayerTestSupport.h"
#include "OversizeFile.h"
#include "TempDir.h"
#include "base/LoadAllowance.h"
#include "platform/linux/AudioPlayerLinux.h"

namespace {

using kite_test::makeSquareWave;

// Each test gets a fresh folder and player; members are destroyed in reverse order, so `_player`
// is gone and has released its sounds before `_dir` is removed.
class AudioPlayerLinuxTest : public ::testing::Test {
 protected:
  kite::testing_support::TempDir _dir;
  kite::AudioPlayerLinux _player;
};

TEST_F(AudioPlayerLinuxTest, DecodesByContentWhateverTheExtension) {
  // No ".wav": the mixer has to look at the bytes.
  const std::string tone = _dir.write("tone.snd", makeSquareWave(22050));
  // 22050 samples at the wave's 22050 Hz rate make one second of sound.
  _player.preloadEffect(tone);
  EXPECT_TRUE(_player.isEffectLoaded(tone));

  _player.playBackgroundMusic(tone, true);
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(tone));
  EXPECT_TRUE(_player.isBackgroundMusicPlaying());

  // Stopping with `false` keeps the decoded music for a later play; with `true` it is released, as
  // the next two checks show.
  _player.stopBackgroundMusic(false);
  EXPECT_FALSE(_player.isBackgroundMusicPlaying());
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(tone));
  _player.stopBackgroundMusic(true);
  EXPECT_FALSE(_player.isBackgroundMusicLoaded(tone));

  _player.stopAllEffects();
  EXPECT_TRUE(_player.isEffectLoaded(tone)) << "stopping keeps the cached effect";
}

TEST_F(AudioPlayerLinuxTest, PreloadedMusicIsPlayedWithoutReloading) {
  const std::string tone = _dir.write("theme.wav", makeSquareWave(2205));
  _player.preloadBackgroundMusic(tone);
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(tone));
  EXPECT_FALSE(_player.isBackgroundMusicPlaying());
  _player.playBackgroundMusic(tone, false);
  EXPECT_TRUE(_player.isBackgroundMusicPlaying());

  // A second track takes the first one's place.
  const std::string other = _dir.write("other.wav", makeSquareWave(2205));
  _player.playBackgroundMusic(other, false);
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(other));
  EXPECT_FALSE(_player.isBackgroundMusicLoaded(tone));
}

TEST_F(AudioPlayerLinuxTest, UnreadableOrUndecodableFilesStaySilent) {
  // The text begins with the RIFF tag, so it fails only once its header is read; the missing path
  // fails at opening.
  const std::string noise = _dir.write("noise.wav", "RIFF this is not a sound file at all");
  const std::string missing = _dir / "missing.wav";
  // Both kinds of failure must leave neither an effect nor music loaded, and nothing playing.
  for (const std::string& path : {noise, missing}) {
    _player.preloadEffect(path);
    EXPECT_FALSE(_player.isEffectLoaded(path)) << path;
    _player.playBackgroundMusic(path, true);
    EXPECT_FALSE(_player.isBackgroundMusicLoaded(path)) << path;
    EXPECT_FALSE(_player.isBackgroundMusicPlaying()) << path;
  }
  // A failed load leaves the music that was there.
  const std::string tone = _dir.write("tone.wav", makeSquareWave(22050));
  _player.playBackgroundMusic(tone, true);
  // The undecodable track is loaded in place of nothing: the playing tone stays loaded and
  // audible.
  _player.preloadBackgroundMusic(noise);
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(tone));
  EXPECT_TRUE(_player.isBackgroundMusicPlaying());
}

TEST_F(AudioPlayerLinuxTest, FilesAboveTheSoundLimitAreRefusedUnread) {
  // The callback reports true when the 256 MiB file was refused, judged by the effect not being
  // loaded.
  kite::testing_support::expectOversizeFileRefused(_dir, "huge.ogg", 256 * kite::testing_support::kMiB,
                                                   [this](const std::string& path) {
                                                     _player.preloadEffect(path);
                                                     return !_player.isEffectLoaded(path);
                                                   });
}

// A sound's bytes are the mixer's to count as it decodes them, not a
// document's: a load with no document bytes to spare still reads it.
TEST_F(AudioPlayerLinuxTest, ASoundInALoadIsNotWeighedAsADocument) {
  const std::string effect = _dir.write("effect.wav", makeSquareWave(22050));
  const std::string music = _dir.write("music.wav", makeSquareWave(22050));
  // One byte of document budget: any read charged as a document would make `load.ok()` false.
  kite::LoadAllowance::setBudget(kite::LoadAllowance::Kind::DOCUMENT_BYTES, 1);
  {
    kite::LoadAllowance::Scope load("scene.json");
    _player.preloadEffect(effect);
    _player.preloadBackgroundMusic(music);
    EXPECT_TRUE(_player.isEffectLoaded(effect));
    EXPECT_TRUE(_player.isBackgroundMusicLoaded(music));
    EXPECT_TRUE(load.ok());
  }
  // Run after the scope has closed so later tests get the usual limits back.
  kite::LoadAllowance::resetLimits();
}

TEST_F(AudioPlayerLinuxTest, VolumesReachTheMixerSetBeforeOrAfterItOpens) {
  EXPECT_FLOAT_EQ(_player.getBackgroundMusicVolume(), 1.0f);
  // Set before the mixer opens: applied when it does.
  _player.setBackgroundMusicVolume(0.5f);
  _player.setEffectsVolume(0.25f);
  // SDL_mixer volumes run 0 to MIX_MAX_VOLUME (128): 0.5 gives 64 and 0.25 gives 32. Passing -1
  // reads a volume without changing it.
  _player.playBackgroundMusic(_dir.write("tone.wav", makeSquareWave(22050)), true);
  EXPECT_FLOAT_EQ(_player.getBackgroundMusicVolume(), 0.5f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  EXPECT_EQ(Mix_Volume(0, -1), 32);
  // Channel 0 and the last channel both show 32, so the effects volume reaches every channel.
  EXPECT_EQ(Mix_Volume(MIX_CHANNELS - 1, -1), 32);

  // Each row is {volume set, volume read back, mixer volume}: 2.0 is clamped to 1.0 (128), and
  // -1.0 to 0.0 (0).
  const float cases[][3] = {{0.0f, 0.0f, 0}, {1.0f, 1.0f, MIX_MAX_VOLUME}, {2.0f, 1.0f, MIX_MAX_VOLUME}, {-1.0f, 0.0f, 0}};
  for (const auto& c : cases) {
    _player.setBackgroundMusicVolume(c[0]);
    _player.setEffectsVolume(c[0]);
    EXPECT_FLOAT_EQ(_player.getBackgroundMusicVolume(), c[1]) << c[0];
    EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(c[2])) << c[0];
    EXPECT_EQ(Mix_Volume(1, -1), static_cast<int>(c[2])) << c[0];
  }
  // Even after the last row sets the volume to 0, the music counts as playing.
  EXPECT_TRUE(_player.isBackgroundMusicPlaying());
}

TEST(AudioPlayerLinuxWithoutDevice, EveryCallIsSilent) {
  kite::testing_support::TempDir dir;
  const std::string tone = dir.write("tone.wav", makeSquareWave(2205));
  // Each player quits SDL's audio when it goes, so the driver is chosen
  // afresh here.
  const char* saved = getenv("SDL_AUDIODRIVER");
  // The value is copied because the pointer from getenv may not stay valid once setenv changes the
  // variable.
  const std::string driver = saved != nullptr ? saved : "";
  // A driver name SDL does not know makes opening audio fail, so the player below has no device.
  setenv("SDL_AUDIODRIVER", "kite-no-such-driver", 1);
  {
    kite::AudioPlayerLinux player;
    player.preloadEffect(tone);
    player.playBackgroundMusic(tone, true);
    player.stopBackgroundMusic(true);
    player.stopAllEffects();
    player.setBackgroundMusicVolume(0.5f);
    player.setEffectsVolume(0.5f);
    // The volume is kept without a device, though nothing can load or play.
    EXPECT_FLOAT_EQ(player.getBackgroundMusicVolume(), 0.5f);
    EXPECT_FALSE(player.isEffectLoaded(tone));
    EXPECT_FALSE(player.isBackgroundMusicPlaying());
  }
  // Puts back the variable as it was, or removes it if it was unset, so later tests pick the
  // driver as before.
  if (saved != nullptr) setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioPlayerInstance, ARecordingPlayerReplacesThePlatformOneWhileItLives) {
  kite::AudioPlayer* platform = kite::AudioPlayer::getInstance();
  ASSERT_NE(platform, nullptr);
  {
    // Its constructor installs it as the instance; its destructor clears that, and `getInstance`
    // then returns the platform player again.
    kite_test::RecordingAudioPlayer recorder;
    EXPECT_EQ(kite::AudioPlayer::getInstance(), &recorder);
    kite::AudioPlayer::getInstance()->stopAllEffects();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"stopAllEffects"});
  }
  EXPECT_EQ(kite::AudioPlayer::getInstance(), platform);
}

}  // namespace

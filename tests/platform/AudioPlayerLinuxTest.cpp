// The SDL2_mixer audio player on SDL's dummy audio driver: real decoding,
// silent output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "AudioPlayerTestSupport.h"
#include "TempDir.h"
#include "platform/linux/AudioPlayerLinux.h"

namespace {

void appendLittleEndian(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit PCM RIFF file of `samples` samples of a square wave.
std::string makeWave(int samples) {
  const uint32_t dataSize = static_cast<uint32_t>(samples) * 2;
  std::string wave = "RIFF";
  appendLittleEndian(&wave, 36 + dataSize, 4);
  wave += "WAVEfmt ";
  appendLittleEndian(&wave, 16, 4);
  appendLittleEndian(&wave, 1, 2);          // PCM
  appendLittleEndian(&wave, 1, 2);          // channels
  appendLittleEndian(&wave, 22050, 4);      // sample rate
  appendLittleEndian(&wave, 22050 * 2, 4);  // byte rate
  appendLittleEndian(&wave, 2, 2);          // block align
  appendLittleEndian(&wave, 16, 2);         // bits per sample
  wave += "data";
  appendLittleEndian(&wave, dataSize, 4);
  for (int i = 0; i < samples; ++i) appendLittleEndian(&wave, (i / 50) % 2 ? 0x2000 : 0xE000, 2);
  return wave;
}

class AudioPlayerLinuxTest : public ::testing::Test {
 protected:
  kite::testing_support::TempDir _dir;
  kite::AudioPlayerLinux _player;
};

TEST_F(AudioPlayerLinuxTest, DecodesByContentWhateverTheExtension) {
  // No ".wav": the mixer has to look at the bytes.
  const std::string tone = _dir.write("tone.snd", makeWave(22050));
  _player.preloadEffect(tone);
  EXPECT_TRUE(_player.isEffectLoaded(tone));

  _player.playBackgroundMusic(tone, true);
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(tone));
  EXPECT_TRUE(_player.isBackgroundMusicPlaying());

  _player.stopBackgroundMusic(false);
  EXPECT_FALSE(_player.isBackgroundMusicPlaying());
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(tone));
  _player.stopBackgroundMusic(true);
  EXPECT_FALSE(_player.isBackgroundMusicLoaded(tone));

  _player.stopAllEffects();
  EXPECT_TRUE(_player.isEffectLoaded(tone)) << "stopping keeps the cached effect";
}

TEST_F(AudioPlayerLinuxTest, PreloadedMusicIsPlayedWithoutReloading) {
  const std::string tone = _dir.write("theme.wav", makeWave(2205));
  _player.preloadBackgroundMusic(tone);
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(tone));
  EXPECT_FALSE(_player.isBackgroundMusicPlaying());
  _player.playBackgroundMusic(tone, false);
  EXPECT_TRUE(_player.isBackgroundMusicPlaying());

  // A second track takes the first one's place.
  const std::string other = _dir.write("other.wav", makeWave(2205));
  _player.playBackgroundMusic(other, false);
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(other));
  EXPECT_FALSE(_player.isBackgroundMusicLoaded(tone));
}

TEST_F(AudioPlayerLinuxTest, UnreadableOrUndecodableFilesStaySilent) {
  const std::string noise = _dir.write("noise.wav", "RIFF this is not a sound file at all");
  const std::string missing = _dir / "missing.wav";
  for (const std::string& path : {noise, missing}) {
    _player.preloadEffect(path);
    EXPECT_FALSE(_player.isEffectLoaded(path)) << path;
    _player.playBackgroundMusic(path, true);
    EXPECT_FALSE(_player.isBackgroundMusicLoaded(path)) << path;
    EXPECT_FALSE(_player.isBackgroundMusicPlaying()) << path;
  }
  // A failed load leaves the music that was there.
  const std::string tone = _dir.write("tone.wav", makeWave(22050));
  _player.playBackgroundMusic(tone, true);
  _player.preloadBackgroundMusic(noise);
  EXPECT_TRUE(_player.isBackgroundMusicLoaded(tone));
  EXPECT_TRUE(_player.isBackgroundMusicPlaying());
}

TEST(AudioPlayerLinuxWithoutDevice, EveryCallIsSilent) {
  kite::testing_support::TempDir dir;
  const std::string tone = dir.write("tone.wav", makeWave(2205));
  // Each player quits SDL's audio when it goes, so the driver is chosen
  // afresh here.
  const char* saved = getenv("SDL_AUDIODRIVER");
  const std::string driver = saved != nullptr ? saved : "";
  setenv("SDL_AUDIODRIVER", "kite-no-such-driver", 1);
  {
    kite::AudioPlayerLinux player;
    player.preloadEffect(tone);
    player.playBackgroundMusic(tone, true);
    player.stopBackgroundMusic(true);
    player.stopAllEffects();
    EXPECT_FALSE(player.isEffectLoaded(tone));
    EXPECT_FALSE(player.isBackgroundMusicPlaying());
  }
  if (saved != nullptr) setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioPlayerInstance, ARecordingPlayerReplacesThePlatformOneWhileItLives) {
  kite::AudioPlayer* platform = kite::AudioPlayer::getInstance();
  ASSERT_NE(platform, nullptr);
  {
    kite_test::RecordingAudioPlayer recorder;
    EXPECT_EQ(kite::AudioPlayer::getInstance(), &recorder);
    kite::AudioPlayer::getInstance()->stopAllEffects();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"stopAllEffects"});
  }
  EXPECT_EQ(kite::AudioPlayer::getInstance(), platform);
}

}  // namespace

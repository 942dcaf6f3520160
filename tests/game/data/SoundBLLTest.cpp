// The sound switches and background tracks, with a recording audio player
// and, once, through the real mixer on SDL's dummy driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SoundBLL.h"
#include "game/GameTestSupport.h"
#include "base/UserDefault.h"
#include "base/ktString.h"
#include "platform/AudioPlayerTestSupport.h"

using game_test_support::ScratchWritable;
using kite_test::RecordingAudioPlayer;
using Calls = std::vector<std::string>;

namespace {

class SoundBLLTest : public ::testing::Test {
 protected:
  // The constructor body runs after the scratch member is built, so the store dropped here is made
  // afresh with that member in place when a test first asks for it.
  SoundBLLTest() { kite::UserDefault::destroyInstance(); }
  // Both singletons are dropped before the scratch member is destroyed, so no sound instance or
  // cached store outlives the test.
  ~SoundBLLTest() override {
    SoundBLL::destroyInstance();
    kite::UserDefault::destroyInstance();
  }

  // A restart of the game: the singleton and the store read afresh.
  SoundBLL* restart() {
    // The sound singleton goes before the store, so the new instance reads switches from a store
    // that is itself read afresh.
    SoundBLL::destroyInstance();
    kite::UserDefault::destroyInstance();
    return SoundBLL::getInstance();
  }

  // Gives the mixer test a folder it can write its generated track into.
  ScratchWritable scratch;
};

const char* const kForest = "sound/bgmusic_forest.mp3";
const char* const kTown = "sound/bgmusic_town.mp3";

// Before any track, the current music reads "0"; the first track is played looping at full volume.
TEST_F(SoundBLLTest, FirstRunPlaysAtTheDefaultVolume) {
  RecordingAudioPlayer player;
  SoundBLL* sound = SoundBLL::getInstance();
  EXPECT_EQ(sound->getCurrentMusic()->getString(), "0");
  // Never set: both read as on, whatever the volume keys say.
  kite::UserDefault::getInstance()->setIntegerForKey(SoundBLL::kMusicVolumeKey, 0);
  EXPECT_FALSE(sound->isMusicOff());
  EXPECT_FALSE(sound->isEffectOff());
  sound->playMusic(kForest);
  // Even the first play stops whatever is playing before starting the track.
  EXPECT_EQ(player.calls, (Calls{"stopBackgroundMusic keep", "playBackgroundMusic sound/bgmusic_forest.mp3 loop"}));
  EXPECT_FLOAT_EQ(player.musicVolume, 1.0f);
  EXPECT_EQ(sound->getCurrentMusic()->getString(), kForest);
}

// A music-off switch set before a restart is applied to the new instance's player before its first
// track.
TEST_F(SoundBLLTest, MusicOffStartsSilentlyAndSwitchingOnNeedsNoRestart) {
  RecordingAudioPlayer player;
  SoundBLL* sound = SoundBLL::getInstance();
  sound->setMusicOff(true);
  sound = restart();
  // The restarted instance must set the volume itself rather than inherit the 0 the first instance
  // left on the recording player.
  player.musicVolume = 1.0f;  // a fresh audio player
  player.calls.clear();
  EXPECT_TRUE(sound->isMusicOff());
  sound->playMusic(kForest);
  // The volume goes to 0 before the stop and the play, so the track never sounds.
  EXPECT_EQ(player.calls, (Calls{"setBackgroundMusicVolume 0.000000", "stopBackgroundMusic keep",
                                 "playBackgroundMusic sound/bgmusic_forest.mp3 loop"}));
  player.calls.clear();
  sound->setMusicOff(false);
  // Switching on only raises the volume; the track playing since the silent start is not replayed.
  EXPECT_EQ(player.calls, Calls{"setBackgroundMusicVolume 1.000000"});
  EXPECT_FALSE(sound->isMusicOff());
}

// Asking again for the track already playing does nothing; a stopped player makes the same track
// start again.
TEST_F(SoundBLLTest, TheCurrentTrackRestartsOnlyWhenStopped) {
  RecordingAudioPlayer player;
  SoundBLL* sound = SoundBLL::getInstance();
  sound->playMusic(kForest);
  player.calls.clear();
  sound->playMusic(kForest);
  EXPECT_TRUE(player.calls.empty());
  // The menu stops the music before asking for the town track.
  sound->playMusic(kTown);
  // Stops the recording player directly, as the menu would, so that SoundBLL's own idea of the
  // current track stays the town.
  player.stopBackgroundMusic(false);
  player.calls.clear();
  sound->playMusic(kTown);
  EXPECT_EQ(player.calls, (Calls{"stopBackgroundMusic keep", "playBackgroundMusic sound/bgmusic_town.mp3 loop"}));
  // Back to the stage: its track starts again.
  player.calls.clear();
  sound->playMusic(kForest);
  EXPECT_EQ(player.calls.back(), "playBackgroundMusic sound/bgmusic_forest.mp3 loop");
}

// Turning effects off sets the effects volume at once and stores both the set flag (1) and the
// effects volume (0).
TEST_F(SoundBLLTest, SwitchesAreStoredAcrossRestartsAndEffectsApplyOnlyWhenSet) {
  RecordingAudioPlayer player;
  SoundBLL* sound = SoundBLL::getInstance();
  sound->setEffectOff(true);
  EXPECT_FLOAT_EQ(player.effectsVolume, 0.0f);
  sound->setMusicOff(false);
  sound = restart();
  EXPECT_TRUE(sound->isEffectOff());
  EXPECT_FALSE(sound->isMusicOff());
  kite::UserDefault* store = kite::UserDefault::getInstance();
  EXPECT_EQ(store->getIntegerForKey(SoundBLL::kEffectSetKey), 1);
  EXPECT_EQ(store->getIntegerForKey(SoundBLL::kEffectVolumeKey), 0);
  EXPECT_EQ(store->getIntegerForKey(SoundBLL::kMusicVolumeKey), 1);
  // A stored effects-off waits for the next setEffectOff.
  player.calls.clear();
  sound->playMusic(kForest);
  // Only the stop and the play: no volume call is made for the stored effects-off.
  EXPECT_EQ(player.calls.size(), 2u);
  sound->setEffectOff(false);
  EXPECT_FLOAT_EQ(player.effectsVolume, 1.0f);
  // Switching back on is stored too, so the next restart reads it.
  EXPECT_FALSE(restart()->isEffectOff());
}

// The slider value is a percent: 40 becomes 0.4 on the player and reads back as 40.
TEST_F(SoundBLLTest, TheSliderWorksInPercent) {
  RecordingAudioPlayer player;
  SoundBLL* sound = SoundBLL::getInstance();
  EXPECT_FLOAT_EQ(sound->getMusicVolume(), 100.0f);
  sound->setMusicVolume(40.0f);
  EXPECT_FLOAT_EQ(player.musicVolume, 0.4f);
  EXPECT_FLOAT_EQ(sound->getMusicVolume(), 40.0f);
}

// No recording player is made here, so the platform's own audio player plays the file.
TEST_F(SoundBLLTest, PlaysAGeneratedWaveThroughTheMixer) {
  // The platform's own player, on the dummy driver.
  const std::string track = scratch.dir.write("tone.mp3", kite_test::makeSquareWave(22050));
  SoundBLL* sound = SoundBLL::getInstance();
  sound->playMusic(track);
  EXPECT_TRUE(kite::AudioPlayer::getInstance()->isBackgroundMusicPlaying());
  sound->setMusicVolume(25.0f);
  EXPECT_FLOAT_EQ(sound->getMusicVolume(), 25.0f);
  // Puts the volume back at 100 percent and stops the track before the fixture drops the
  // singletons.
  sound->setMusicVolume(100.0f);
  kite::AudioPlayer::getInstance()->stopBackgroundMusic(true);
}

}  // namespace

// The game's screens join the scene router before the first test, as the
// application's launch does for the game.
#include <gtest/gtest.h>

#include "GameScenes.h"

namespace game_scenes_environment {

class GameScenes : public ::testing::Environment {
 public:
  void SetUp() override { registerGameScenes(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GameScenes);

}  // namespace game_scenes_environment

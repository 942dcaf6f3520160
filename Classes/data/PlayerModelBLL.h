#pragma once
// Loader of the data file's table of the player's purse and action-point clock.
#include "data/ModelLoader.h"

class PlayerModelBLL : public ModelLoader<PlayerModelBLL, PlayerModel> {
 public:
  using ModelLoader::saveData;
};

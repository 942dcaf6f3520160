#pragma once
// Loader of the data file's table of the 96 level records, with their
// scores and lock states.
#include "data/ModelLoader.h"

class LevelModelBLL : public ModelLoader<LevelModelBLL, LevelModel> {
 public:
  using ModelLoader::saveData;
};

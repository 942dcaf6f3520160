#pragma once
// Loader of the data file's table of the four fairies.
#include "data/ModelLoader.h"

class SpriteModelBLL : public ModelLoader<SpriteModelBLL, SpriteModel> {
 public:
  using ModelLoader::saveData;
};

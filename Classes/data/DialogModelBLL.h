#pragma once
// Loader of the data file's table of the level dialogues and whether each was shown.
#include "data/ModelLoader.h"

class DialogModelBLL : public ModelLoader<DialogModelBLL, DialogModel> {
 public:
  using ModelLoader::saveData;
};

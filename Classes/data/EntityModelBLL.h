#pragma once
// Loader of the data file's catalogue of the 29 entity types.
#include "data/ModelLoader.h"

class EntityModelBLL : public ModelLoader<EntityModelBLL, EntityModel> {
 public:
  // Dumps every record to standard output: "model[i]\n" before each, then
  // its fields, one after another without separators.
  void printData();
};

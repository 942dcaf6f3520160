#pragma once
// Loader of the data file's table of the fairies' skill records.
#include "data/ModelLoader.h"

class SkillModelBLL : public ModelLoader<SkillModelBLL, SkillModel> {};

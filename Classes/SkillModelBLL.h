#pragma once
// Loader of the data file's table of the fairies' skill records.
#include "ModelLoader.h"

class SkillModelBLL : public ModelLoader<SkillModelBLL, SkillModel> {};

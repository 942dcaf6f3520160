#pragma once
// Loader of the data file's table of the hero's attributes.
#include "data/ModelLoader.h"

class HeroModelBLL : public ModelLoader<HeroModelBLL, HeroModel> {};

#pragma once
// The hero's armature export "arm/NewAnimation.ksb" (binary form) with its
// sprite sheet: the armature "NewAnimation", three bones of rectangles that
// together cover the hero's 50 x 90 body centred 60 px above the
// armature's origin, and the ten movements the hero plays.
#include <string>
#include <vector>

#include "PictureCatalogue.h"

namespace respack {

class Manifest;
class StagingFolder;

constexpr const char* kHeroArmatureFile = "arm/NewAnimation.ksb";
constexpr const char* kHeroArmatureName = "NewAnimation";
constexpr const char* kHeroSheetPicture = "arm/NewAnimation0.png";
constexpr const char* kHeroSheetList = "arm/NewAnimation0.plist";

struct HeroMovement {
  const char* name;
  int duration;
  bool loop;
};

// The movements in the order the export lists them.
std::vector<HeroMovement> heroMovements();

void addHeroPictures(std::vector<PictureSpec>& list);

void writeHeroArmature(StagingFolder& folder, Manifest& manifest);

}  // namespace respack

#pragma once
// The skeletons under "rig/": in each folder "skeleton.json",
// "skeleton.atlas" and the atlas page "skeleton.png". Each has one bone,
// one slot showing one region (the whole page) and one named animation.
#include <optional>
#include <string>
#include <vector>

#include "PictureCatalogue.h"

namespace respack {

class Manifest;
class StagingFolder;

struct SkeletonFile {
  // The folder below "rig/".
  std::string folder;
  std::string animation;
  // False: the animation is played once and settles on its last pose.
  bool loops;
  int pageWidth;
  int pageHeight;
  Shape pageShape;
  // Lettered over the page; empty for none.
  std::string label = {};
  // Set: the picture stands on its bone, which is this many pixels above
  // the skeleton's origin, so its pulse grows it upward from its feet.
  // Unset: the picture is centred on the origin.
  std::optional<float> feetY = {};
};

std::vector<SkeletonFile> skeletonFiles();

inline std::string skeletonJsonPath(const std::string& folder) { return "rig/" + folder + "/skeleton.json"; }
inline std::string skeletonAtlasPath(const std::string& folder) { return "rig/" + folder + "/skeleton.atlas"; }
inline std::string skeletonPagePath(const std::string& folder) { return "rig/" + folder + "/skeleton.png"; }

// The skeleton and atlas texts of one file.
std::string skeletonJson(const SkeletonFile& file);
std::string skeletonAtlas(const SkeletonFile& file);

void addSkeletonPictures(std::vector<PictureSpec>& list);

void writeSkeletons(StagingFolder& folder, Manifest& manifest);

}  // namespace respack

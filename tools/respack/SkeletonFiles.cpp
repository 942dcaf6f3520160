#include "SkeletonFiles.h"

#include "Manifest.h"
#include "PackPaths.h"
#include "StagingFolder.h"

namespace respack {

namespace skeleton_files_detail {

// Keys of the one bone's scale timeline, as (time, scale) pairs: a looping
// animation pulses and returns to its start; a finite one grows into place.
std::string scaleKeys(bool loops) {
  if (loops) {
    return "{ \"time\": 0, \"x\": 1, \"y\": 1 }, { \"time\": 0.5, \"x\": 1.1, \"y\": 1.1 }, "
           "{ \"time\": 1, \"x\": 1, \"y\": 1 }";
  }
  return "{ \"time\": 0, \"x\": 0.6, \"y\": 0.6 }, { \"time\": 1, \"x\": 1, \"y\": 1 }";
}

}  // namespace skeleton_files_detail

std::vector<SkeletonFile> skeletonFiles() {
  std::vector<SkeletonFile> files;
  for (int m = 1; m <= 4; ++m) {
    files.push_back({formatName("fairy0%d_animate", m), formatName("fairy0%d_stand", m), true, 96, 96, Shape::Ellipse});
    files.push_back({formatName("fairy0%danimatior_main", m), formatName("fairy0%danimatior_main", m), true, 192, 192,
                     Shape::RoundRect});
  }
  const std::vector<SkeletonFile> others = {
      {"select_btn", "animation", true, 64, 64, Shape::Ellipse},
      {"Logo_bg_animation", "animation", true, 640, 360, Shape::Rect},
      // The title screen's logo.
      {"Logo_animation", "Logo_animation", false, 512, 256, Shape::RoundRect, "KITE"},
      // The result popup's: they tell whether the stage was won.
      {"Success_animation", "Success_animation", false, 400, 200, Shape::RoundRect, "CLEAR"},
      {"Fail_animation", "Fail_animation", false, 400, 200, Shape::Diamond, "FAILED"},
      // The game keeps the slime's node 30 px below its body's centre, and
      // the body rests on its skin some 14.8 px below that centre: the feet
      // go 15 px above the node.
      {"slime", "S1_Slime", true, 80, 64, Shape::Ellipse, {}, 15.0f},
  };
  files.insert(files.end(), others.begin(), others.end());
  return files;
}

std::string skeletonJson(const SkeletonFile& file) {
  const std::string w = std::to_string(file.pageWidth), h = std::to_string(file.pageHeight);
  std::string bone = "{ \"name\": \"root\" }", picture = "\"width\": " + w + ", \"height\": " + h;
  if (file.feetY) {
    bone = "{ \"name\": \"root\", \"y\": " + std::to_string(*file.feetY) + " }";
    picture += ", \"y\": " + std::to_string(file.pageHeight / 2.0);
  }
  return "{\n"
         "\"skeleton\": { \"hash\": \"" + file.folder + "\", \"rig\": \"2.1.27\", \"width\": " + w +
         ", \"height\": " + h + " },\n"
         "\"bones\": [ " + bone + " ],\n"
         "\"slots\": [ { \"name\": \"picture\", \"bone\": \"root\", \"attachment\": \"picture\" } ],\n"
         "\"skins\": { \"default\": { \"picture\": { \"picture\": { " + picture + " } } } },\n"
         "\"animations\": { \"" + file.animation + "\": { \"bones\": { \"root\": { \"scale\": [ " +
         skeleton_files_detail::scaleKeys(file.loops) + " ] } } } }\n"
         "}\n";
}

std::string skeletonAtlas(const SkeletonFile& file) {
  const std::string size = std::to_string(file.pageWidth) + ", " + std::to_string(file.pageHeight);
  return "\nskeleton.png\n"
         "size: " + size + "\n"
         "format: RGBA8888\n"
         "filter: Linear,Linear\n"
         "repeat: none\n"
         "picture\n"
         "  rotate: false\n"
         "  xy: 0, 0\n"
         "  size: " + size + "\n"
         "  orig: " + size + "\n"
         "  offset: 0, 0\n"
         "  index: -1\n";
}

void addSkeletonPictures(std::vector<PictureSpec>& list) {
  for (const SkeletonFile& file : skeletonFiles())
    list.push_back({skeletonPagePath(file.folder), file.pageWidth, file.pageHeight, file.pageShape, 0, file.label});
}

void writeSkeletons(StagingFolder& folder, Manifest& manifest) {
  for (const SkeletonFile& file : skeletonFiles()) {
    if (!folder.writeText(skeletonJsonPath(file.folder), skeletonJson(file)) ||
        !folder.writeText(skeletonAtlasPath(file.folder), skeletonAtlas(file)))
      return;
    manifest.addFile("skeleton", skeletonJsonPath(file.folder));
  }
}

}  // namespace respack

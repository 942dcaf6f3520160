#pragma once
// The animated node trees with timelines under "KiteRes/Armatures/": each
// root holds one child per animation, named like it, showing a picture of
// its own; the timeline names each animation's range and carries the event
// frames the stage objects listen for.
#include <string>
#include <vector>

#include "PictureCatalogue.h"

namespace respack {

class Manifest;
class StagingFolder;

struct TimelineEvent {
  int frame;
  std::string name;
};

struct TimelineAnimation {
  std::string name;
  int startFrame;
  int endFrame;
  std::vector<TimelineEvent> events;
};

struct TimelineFile {
  // The file's name without folder and suffix.
  std::string name;
  int duration;
  // The size and shape of the pictures of its animations.
  int pictureWidth;
  int pictureHeight;
  Shape pictureShape;
  std::vector<TimelineAnimation> animations;
};

std::vector<TimelineFile> timelineFiles();

inline std::string timelineFilePath(const std::string& file) { return "KiteRes/Armatures/" + file + ".ksb"; }
// The picture an animation's child shows.
inline std::string timelinePicturePath(const std::string& file, const std::string& animation) {
  return "KiteRes/Armatures/" + file + "/" + animation + ".png";
}

void addTimelinePictures(std::vector<PictureSpec>& list);

void writeTimelineFiles(StagingFolder& folder, Manifest& manifest);

}  // namespace respack

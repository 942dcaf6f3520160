#pragma once
// A scene-editor timeline built straight from a .ksb file: its duration,
// speed, named ranges and key-frame timelines. It can also show or hide
// every child of the node it runs on.
#include <string>

#include "editor-support/timeline/ActionTimeline.h"

class ZQActionTimeLine : public editor::timeline::ActionTimeline {
 public:
  // Autoreleased. A file that is missing or not a readable .ksb gives an
  // empty timeline (no ranges, duration 0) and a log line. Run it on the
  // node created from the same file.
  static ZQActionTimeLine* createForFile(const std::string& fileName);

  // Every child of the node the timeline runs on; nothing before it runs.
  void setTargetChildrenVisible(bool visible);

 private:
  ZQActionTimeLine() = default;
  // False when the file could not be read; the timeline then stays empty.
  bool loadFile(const std::string& fileName);
};

#pragma once
// The parts an animated stage object builds its look from: the hidden
// editor picture, and the scene-editor file loaded twice, as a node tree
// with one child per animation and as the timeline that plays it.
#include <string>

namespace kite {
class Node;
class Sprite;
}  // namespace kite
class ZQActionTimeLine;

struct TimelineDisplay {
  // A child of the owner; an empty node when the file cannot be loaded.
  kite::Node* tree = nullptr;
  // Retained, and running on `tree`; the owner releases it.
  ZQActionTimeLine* timeline = nullptr;
};

// The picture (an empty sprite when it is missing), hidden, as a child.
kite::Sprite* addHiddenPicture(kite::Node* owner, const std::string& picture);
// The file's tree as a child of the owner with its timeline running on it.
TimelineDisplay addTimelineDisplay(kite::Node* owner, const std::string& file);

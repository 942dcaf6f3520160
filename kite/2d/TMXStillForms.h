#pragma once
// kite::TMXStillForms gathers what a map holds that moves or animates and
// that the map node draws standing still, as the editor shows it unplayed:
// a layer, image layer or group that scrolls with a parallax factor (drawn
// at factor 1), an image layer that repeats its picture (drawn once), and
// animated tiles a visible layer draws (drawn as their first frame). The
// map still loads; its reader logs them all in one line.
#include <cstddef>
#include <string>

#include "base/Value.h"

namespace kite {

class TMXStillForms {
 public:
  // `subject` names the element ("layer \"far\""); its attributes say
  // whether it scrolls with a parallax factor or repeats its picture.
  void noteLayer(const std::string& subject, const ValueMap& attributes);
  // A visible layer draws `tiles` distinct animated tiles.
  void noteAnimatedTiles(size_t tiles) { _animatedTiles += tiles; }

  bool empty() const { return _parallax.count == 0 && _repeats.count == 0 && _animatedTiles == 0; }
  // What is not played, after "is drawn standing still: ", e.g. "the
  // parallax of layer "far" and 2 more, the animation of 4 tiles".
  std::string describe() const;

 private:
  // The first element named and how many there are: the line stays short
  // however many a map holds.
  struct Named {
    std::string first;
    size_t count = 0;
    void add(const std::string& subject);
    std::string describe(const char* form) const;
  };
  Named _parallax;
  Named _repeats;
  size_t _animatedTiles = 0;
};

}  // namespace kite

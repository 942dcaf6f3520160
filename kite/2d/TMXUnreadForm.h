#pragma once
// kite::TMXUnreadForm names what a map editor may write in a TMX element's
// attributes that this reader does not draw, for the line that refuses the
// map: a map drawn without it would look otherwise than in the editor.
// Each answer is a phrase after the element's name ("is of orientation
// \"diagonal\""), or empty when every attribute is one the reader draws.
// Attributes left out take the value the reader draws.
#include <string>

#include "base/Value.h"

namespace kite {

class TMXUnreadForm {
 public:
  // An orientation, render order or stagger the reader does not know.
  static std::string ofMap(const ValueMap& attributes);
  // A tint that is no colour, which tile layers, image layers and groups
  // share.
  static std::string ofLayer(const ValueMap& attributes);
  // What ofLayer names.
  static std::string ofImageLayer(const ValueMap& attributes);
  // What ofLayer names, for a group: its visibility, opacity, tint and
  // offset are passed to its layers.
  static std::string ofGroup(const ValueMap& attributes);
  // How a tileset's tiles are sized when drawn.
  static std::string ofTileset(const ValueMap& attributes);
  // A picture embedded in the map, or keyed by a transparent colour that
  // is no colour.
  static std::string ofImage(const ValueMap& attributes);
  // A layer's data in an encoding or compression the reader does not
  // decode.
  static std::string ofData(const ValueMap& attributes);

  // What changes only how a layer moves, which is drawn standing still
  // (TMXStillForms): a parallax factor other than 1 (layers, image layers,
  // groups), and an image layer's repeats.
  static bool scrollsWithParallax(const ValueMap& attributes);
  static bool repeatsPicture(const ValueMap& attributes);
};

}  // namespace kite

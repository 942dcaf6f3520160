#pragma once
// The editor and configuration face of a stage object: the level editor
// moves it, hit-tests it and switches it into editor mode; level files load
// and save its properties.
#include "base/Value.h"
#include "math/Vec2.h"

class ZQGameConfigInterface {
 public:
  virtual ~ZQGameConfigInterface() = default;

  virtual void setEditorPosition(const kite::Vec2& /*position*/) {}
  // Whether an editor touch at `point` hits the object.
  virtual bool containsPoint(const kite::Vec2& /*point*/) { return _hitByDefault; }
  virtual void setEditorMode(bool /*editing*/) {}
  // Read and write the object's properties in a level file's map.
  virtual void loadConfig(kite::ValueMap& config) = 0;
  virtual void saveConfig(kite::ValueMap& config) = 0;

 protected:
  bool _hitByDefault = false;
};

#pragma once
// editor::DecorativeDisplay: one entry of a bone's display list: the node
// that shows it, its description and the collision contours of an image.
#include "base/Ref.h"

namespace kite {
class Node;
}

namespace editor {

class ColliderDetector;
class DisplayData;

class DecorativeDisplay : public kite::Ref {
 public:
  // Autoreleased; null when allocation fails.
  static DecorativeDisplay* create();

  DecorativeDisplay() = default;
  ~DecorativeDisplay() override;
  DecorativeDisplay(const DecorativeDisplay&) = delete;
  DecorativeDisplay& operator=(const DecorativeDisplay&) = delete;

  virtual bool init() { return true; }

  // Each setter retains the new object and releases the old one.
  virtual void setDisplay(kite::Node* display);
  virtual kite::Node* getDisplay() const { return _display; }
  virtual void setDisplayData(DisplayData* data);
  virtual DisplayData* getDisplayData() const { return _displayData; }
  virtual void setColliderDetector(ColliderDetector* detector);
  virtual ColliderDetector* getColliderDetector() const { return _colliderDetector; }

 private:
  kite::Node* _display = nullptr;
  DisplayData* _displayData = nullptr;
  ColliderDetector* _colliderDetector = nullptr;
};

}  // namespace editor

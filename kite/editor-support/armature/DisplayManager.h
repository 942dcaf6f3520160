#pragma once
// editor::DisplayManager: a bone's display list (one entry per display of
// its description), the one shown now and its node, the switch by index,
// the visibility given to display nodes and the image hit test.
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace kite {
class Node;
}

namespace editor {

class Bone;
class BoneData;
class DecorativeDisplay;

class DisplayManager : public kite::Ref {
 public:
  // Owned by its bone, which allocates it and calls init.
  DisplayManager() = default;
  ~DisplayManager() override;
  DisplayManager(const DisplayManager&) = delete;
  DisplayManager& operator=(const DisplayManager&) = delete;

  // Stores the bone and builds the list from its bone data.
  virtual bool init(Bone* bone);

  // Rebuilds the list, each entry's node made by the display factory; the
  // current display is left as it is.
  virtual void initDisplayList(BoneData* boneData);

  // -1 (any negative index) hides; an index past the list is ignored. The
  // force flag is stored first, whatever else happens.
  void changeDisplayWithIndex(int index, bool force);
  // Null shows nothing.
  virtual void setCurrentDecorativeDisplay(DecorativeDisplay* display);
  virtual DecorativeDisplay* getCurrentDecorativeDisplay() const { return _currentDecoDisplay; }
  // Null for an index outside the list.
  virtual DecorativeDisplay* getDecorativeDisplayByIndex(int index) const;
  const kite::Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _decoDisplayList; }

  kite::Node* getDisplayRenderNode() const { return _displayRenderNode; }
  // A display kind; 3 without a display node.
  int getDisplayRenderNodeType() const { return _displayType; }
  int getCurrentDisplayIndex() const { return _displayIndex; }

  // Ignored (and not stored) while there is no display node.
  virtual void setVisible(bool visible);
  virtual bool isVisible() const { return _visible; }

  // Whether an image display's sprite (the node's child tagged 0) contains
  // the point; false for anything else.
  virtual bool containPoint(kite::Vec2& point);
  virtual bool containPoint(float x, float y);

  // The display node's bounding box, or a zero rectangle.
  kite::Rect getBoundingBox() const;

  // While set, key frames do not switch this bone's display.
  virtual void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
  virtual bool isForceChangeDisplay() const { return _forceChangeDisplay; }

 private:
  kite::Vector<DecorativeDisplay*> _decoDisplayList;
  kite::Node* _displayRenderNode = nullptr;  // retained
  int _displayType = 3;
  DecorativeDisplay* _currentDecoDisplay = nullptr;  // an entry of the list
  int _displayIndex = -1;
  bool _forceChangeDisplay = false;
  bool _visible = true;
  Bone* _bone = nullptr;
};

}  // namespace editor

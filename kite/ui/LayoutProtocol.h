#pragma once
// What a layout manager sees of a panel: its size, its children in order, a
// manager for its layout type and the arrangement itself.
#include "base/Node.h"
#include "base/Vector.h"
#include "math/Geometry.h"

namespace kite {
namespace ui {

class LayoutManager;

class LayoutProtocol {
 public:
  virtual ~LayoutProtocol() = default;

  // A new autoreleased manager for the panel's layout type; null when the
  // children keep their own positions.
  virtual LayoutManager* createLayoutManager() = 0;
  virtual Size getLayoutContentSize() const = 0;
  // The children to arrange, sorted; the panel's own parts are not among them.
  virtual const Vector<Node*>& getLayoutElements() const = 0;
  virtual void doLayout() = 0;
};

}  // namespace ui
}  // namespace kite

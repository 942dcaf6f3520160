#pragma once
// Pins each child widget to the panel, or next to a sibling found by its
// relative name. The result is that of walking the panel's widgets as many
// times as there are of them, placing in each walk every widget whose
// sibling already has its position: a widget placed against a sibling that
// comes later in the child order gets its position in a later walk, and a
// widget whose sibling is never placed (two widgets naming each other)
// keeps its position. The walks are not run one by one: each widget is
// placed once, at the moment of the walks at which it would be, found
// through an index of the widgets by name, so a run costs n log n.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Vector.h"
#include "ui/LayoutManager.h"

namespace kite {
namespace ui {

class RelativeLayoutParameter;
class Widget;

class RelativeLayoutManager : public LayoutManager {
 public:
  static RelativeLayoutManager* create();
  void doLayout(LayoutProtocol* layout) override;

 private:
  RelativeLayoutManager() = default;

  // Lists the panel's widgets that carry a relative parameter, clears their
  // placed flags and indexes them by relative name.
  void collectWidgets(LayoutProtocol* layout);
  // Places the listed widgets in the order the walks would.
  void placeInWalkOrder(LayoutProtocol* layout);
  // The listed widget whose relative name the placed widget refers to.
  Widget* getRelativeWidget(Widget* widget);
  // The final position from the alignment alone; false while the sibling it
  // is placed against has no position yet.
  bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
  // Adds the margin the alignment faces to the final position.
  void calculateFinalPositionWithRelativeAlign();

  // Per-run state.
  int _unplacedCount = 0;
  Vector<Widget*> _widgetChildren;
  // The first listed widget of each relative name, by its place in the list.
  std::unordered_map<std::string, int32_t> _widgetIndexByName;
  Widget* _widget = nullptr;
  float _finalPositionX = 0.0f;
  float _finalPositionY = 0.0f;
  // The sibling's parameter, not retained.
  RelativeLayoutParameter* _relativeWidgetParameter = nullptr;
};

}  // namespace ui
}  // namespace kite

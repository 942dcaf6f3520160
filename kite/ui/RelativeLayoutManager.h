#pragma once
// Pins each child widget to the panel, or next to a sibling found by its
// relative name. The panel's widgets are walked as many times as there are
// of them, so a widget placed against a sibling that comes later in the
// child order gets its position in a later walk. A widget whose sibling is
// never placed (two widgets naming each other) keeps its position.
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

  // Lists the panel's widgets that carry a relative parameter and clears
  // their placed flags.
  void collectWidgets(LayoutProtocol* layout);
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
  Widget* _widget = nullptr;
  float _finalPositionX = 0.0f;
  float _finalPositionY = 0.0f;
  // The sibling's parameter, not retained.
  RelativeLayoutParameter* _relativeWidgetParameter = nullptr;
};

}  // namespace ui
}  // namespace kite

#pragma once
// kite::ui::LayoutComponent: keeps its owner node anchored to the parent,
// by edges and margins or by fractions of the parent's size. Nodes find it
// by its name, "__ui_layout". A widget with its layout-component flag on
// routes its size and position percents through it.
#include "base/Component.h"
#include "math/Vec2.h"

namespace kite {

class Node;

namespace ui {

class LayoutComponent : public Component {
 public:
  static constexpr const char* COMPONENT_NAME = "__ui_layout";

  // A new autoreleased component, or null when init fails.
  static LayoutComponent* create();

  bool init() override;

  // Position as a fraction of the parent's size.
  void setPositionPercentXEnabled(bool enabled) { _usingPositionPercentX = enabled; }
  bool isPositionPercentXEnabled() const { return _usingPositionPercentX; }
  void setPositionPercentYEnabled(bool enabled) { _usingPositionPercentY = enabled; }
  bool isPositionPercentYEnabled() const { return _usingPositionPercentY; }
  void setPositionPercentX(float percentX) { _positionPercentX = percentX; }
  float getPositionPercentX() const { return _positionPercentX; }
  void setPositionPercentY(float percentY) { _positionPercentY = percentY; }
  float getPositionPercentY() const { return _positionPercentY; }

  // Size as a fraction of the parent's size, both axes at once.
  void setUsingPercentContentSize(bool enabled);
  void setPercentContentSize(const Vec2& percent);

  // Moves and resizes the owner against its parent, then its anchored
  // children.
  void refreshLayout();

 protected:
  LayoutComponent();

  bool _usingPositionPercentX = false;
  float _positionPercentX = 0.0f;
  bool _usingPositionPercentY = false;
  float _positionPercentY = 0.0f;
  float _percentWidth = 0.0f;
  bool _usingPercentWidth = false;
  float _percentHeight = 0.0f;
  bool _usingPercentHeight = false;
};

}  // namespace ui
}  // namespace kite

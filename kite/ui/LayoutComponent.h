#pragma once
// kite::ui::LayoutComponent: keeps its owner node anchored to the parent,
// pinned to edges with fixed margins or placed at fractions of the parent's
// size, and sized as a fraction of the parent or stretched between the
// margins. Nodes find it by its name, "__ui_layout". A widget with its
// layout-component flag on routes its size and position percents through
// it. `refreshLayout` places the owner and then, recursively, the owner's
// own anchored children.
#include <cstdint>

#include "base/Component.h"
#include "math/Vec2.h"

namespace kite {

class Node;

namespace ui {

class LayoutComponent : public Component {
 public:
  static constexpr const char* COMPONENT_NAME = "__ui_layout";

  enum class HorizontalEdge : int32_t { NONE = 0, LEFT = 1, RIGHT = 2, BOTH = 3 };
  enum class VerticalEdge : int32_t { NONE = 0, BOTTOM = 1, TOP = 2, BOTH = 3 };

  // A new autoreleased component, or null when init fails.
  static LayoutComponent* create();
  // The node's layout component, added when it has none; null only when a
  // new one fails to initialise.
  static LayoutComponent* bindLayoutComponent(Node* node);

  bool init() override;

  // --- Edges: choosing one records the fraction and margins of the owner's
  // current place. An edge other than NONE turns the position fraction off.
  void setHorizontalEdge(HorizontalEdge edge);
  HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
  void setVerticalEdge(VerticalEdge edge);
  VerticalEdge getVerticalEdge() const { return _verticalEdge; }

  // --- Margins: distances of the owner's edges from the parent's edges ----
  void setLeftMargin(float margin) { _leftMargin = margin; }
  float getLeftMargin() const { return _leftMargin; }
  void setRightMargin(float margin) { _rightMargin = margin; }
  float getRightMargin() const { return _rightMargin; }
  void setBottomMargin(float margin) { _bottomMargin = margin; }
  float getBottomMargin() const { return _bottomMargin; }
  void setTopMargin(float margin) { _topMargin = margin; }
  float getTopMargin() const { return _topMargin; }
  // Recomputed from the owner's place and size in the parent.
  void refreshHorizontalMargin();
  void refreshVerticalMargin();

  // --- Position as a fraction of the parent's size --------------------------
  // Turning one on frees the owner from its edges on that axis.
  void setPositionPercentXEnabled(bool enabled);
  bool isPositionPercentXEnabled() const { return _usingPositionPercentX; }
  void setPositionPercentYEnabled(bool enabled);
  bool isPositionPercentYEnabled() const { return _usingPositionPercentY; }
  // Moves the owner there at once (enabled or not) when it has a parent.
  void setPositionPercentX(float percentX);
  float getPositionPercentX() const { return _positionPercentX; }
  void setPositionPercentY(float percentY);
  float getPositionPercentY() const { return _positionPercentY; }

  // --- Size as a fraction of the parent's size, or stretched ---------------
  // Percent and stretch exclude each other on each axis.
  void setPercentWidthEnabled(bool enabled);
  bool isPercentWidthEnabled() const { return _usingPercentWidth; }
  void setPercentHeightEnabled(bool enabled);
  bool isPercentHeightEnabled() const { return _usingPercentHeight; }
  void setStretchWidthEnabled(bool enabled);
  bool isStretchWidthEnabled() const { return _usingStretchWidth; }
  void setStretchHeightEnabled(bool enabled);
  bool isStretchHeightEnabled() const { return _usingStretchHeight; }
  // Resize the owner at once when it has a parent.
  void setPercentWidth(float percentWidth);
  float getPercentWidth() const { return _percentWidth; }
  void setPercentHeight(float percentHeight);
  float getPercentHeight() const { return _percentHeight; }
  // Both axes at once; the stretch flags are left alone.
  void setUsingPercentContentSize(bool enabled);
  void setPercentContentSize(const Vec2& percent);

  // Moves and resizes the owner against its parent, then its anchored
  // children.
  void refreshLayout();

 protected:
  LayoutComponent();

  // The owner's parent, or null (no owner or no parent).
  Node* getOwnerParent() const;

  HorizontalEdge _horizontalEdge = HorizontalEdge::NONE;
  VerticalEdge _verticalEdge = VerticalEdge::NONE;

  float _leftMargin = 0.0f;
  float _rightMargin = 0.0f;
  float _bottomMargin = 0.0f;
  float _topMargin = 0.0f;

  bool _usingPositionPercentX = false;
  float _positionPercentX = 0.0f;
  bool _usingPositionPercentY = false;
  float _positionPercentY = 0.0f;

  bool _usingStretchWidth = false;
  bool _usingStretchHeight = false;

  float _percentWidth = 0.0f;
  bool _usingPercentWidth = false;
  float _percentHeight = 0.0f;
  bool _usingPercentHeight = false;
};

}  // namespace ui
}  // namespace kite

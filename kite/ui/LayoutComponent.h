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

  enum class HorizontalEdge { NONE, LEFT, RIGHT, BOTH };
  enum class VerticalEdge { NONE, BOTTOM, TOP, BOTH };

  // A new autoreleased component, or null when init fails.
  static LayoutComponent* create();
  // The node's component, made and added when it has none; null when that
  // fails.
  static LayoutComponent* bindLayoutComponent(Node* node);

  bool init() override;

  // Position as a fraction of the parent's size.
  // On also sets that axis's edge to NONE.
  void setPositionPercentXEnabled(bool enabled);
  bool isPositionPercentXEnabled() const { return _usingPositionPercentX; }
  void setPositionPercentYEnabled(bool enabled);
  bool isPositionPercentYEnabled() const { return _usingPositionPercentY; }
  void setPositionPercentX(float percentX) { _positionPercentX = percentX; }
  float getPositionPercentX() const { return _positionPercentX; }
  void setPositionPercentY(float percentY) { _positionPercentY = percentY; }
  float getPositionPercentY() const { return _positionPercentY; }

  // Pinning to the parent's edges; an edge other than NONE turns position
  // percent on that axis off.
  void setHorizontalEdge(HorizontalEdge edge);
  HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
  void setVerticalEdge(VerticalEdge edge);
  VerticalEdge getVerticalEdge() const { return _verticalEdge; }
  void setLeftMargin(float margin) { _leftMargin = margin; }
  float getLeftMargin() const { return _leftMargin; }
  void setRightMargin(float margin) { _rightMargin = margin; }
  float getRightMargin() const { return _rightMargin; }
  void setBottomMargin(float margin) { _bottomMargin = margin; }
  float getBottomMargin() const { return _bottomMargin; }
  void setTopMargin(float margin) { _topMargin = margin; }
  float getTopMargin() const { return _topMargin; }

  // Percent size and stretching exclude each other on an axis.
  void setPercentWidthEnabled(bool enabled);
  bool isPercentWidthEnabled() const { return _usingPercentWidth; }
  void setPercentHeightEnabled(bool enabled);
  bool isPercentHeightEnabled() const { return _usingPercentHeight; }
  void setPercentWidth(float percentWidth) { _percentWidth = percentWidth; }
  float getPercentWidth() const { return _percentWidth; }
  void setPercentHeight(float percentHeight) { _percentHeight = percentHeight; }
  float getPercentHeight() const { return _percentHeight; }
  void setStretchWidthEnabled(bool enabled);
  bool isStretchWidthEnabled() const { return _usingStretchWidth; }
  void setStretchHeightEnabled(bool enabled);
  bool isStretchHeightEnabled() const { return _usingStretchHeight; }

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
  HorizontalEdge _horizontalEdge = HorizontalEdge::NONE;
  VerticalEdge _verticalEdge = VerticalEdge::NONE;
  float _leftMargin = 0.0f;
  float _rightMargin = 0.0f;
  float _bottomMargin = 0.0f;
  float _topMargin = 0.0f;
  bool _usingStretchWidth = false;
  bool _usingStretchHeight = false;
};

}  // namespace ui
}  // namespace kite

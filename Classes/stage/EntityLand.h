#pragma once
// A ground line (type 2): an invisible static edge between two end points,
// which the hero lands on. The node itself stays at (0, 0); the end points,
// in the parent's pixels, carry the position. In the editor it shows as a
// red line whose ends can be picked and dragged.
#include "entities/EntityBase.h"
#include "base/Types.h"

namespace kite {
class DrawNode;
}

class EntityLand : public EntityBase {
 public:
  // An end point is picked closer than this, in pixels.
  static constexpr float kPickRadius = 25.0f;
  // The length of a land placed at a point.
  static constexpr float kPlacedLength = 100.0f;

  static EntityLand* create();

  using EntityBase::setPosition;
  // Places a horizontal segment of kPlacedLength starting at the point; the
  // node does not move.
  void setPosition(const kite::Vec2& position) override;
  bool init() override;
  void setPositionFromBody(const kite::Vec2& /*position*/) override {}
  void setRotationFromBody(float /*degrees*/) override {}
  // A static edge between the end points. None, with a log line, when they
  // coincide: a zero-length edge has no normal.
  b2Body* createBody() override;
  int getType() override { return 2; }
  // "x", "y" the first end point, "x1", "y1" the second; "z" and "r" are not
  // used.
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  // Moves the selected end point and redraws.
  void setEditorPosition(const kite::Vec2& position) override;
  // Selects the first end point nearer than kPickRadius, else the second;
  // false, leaving the selection, when neither is.
  bool containsPoint(const kite::Vec2& point) override;
  // Shows the line, whatever the flag.
  void setEditorMode(bool editing) override;

  const kite::Vec2& getSelectedPoint() const { return endPoints[selectedPoint]; }
  // Moves the selected end point without redrawing.
  void setSelectedPoint(const kite::Vec2& point) { endPoints[selectedPoint] = point; }
  void drawLine();

  const kite::Vec2& getEndPoint(int i) const { return endPoints[i != 0 ? 1 : 0]; }
  int getSelectedIndex() const { return selectedPoint; }
  kite::DrawNode* getLineNode() const { return lineNode; }

 private:
  kite::Vec2 endPoints[2];
  int selectedPoint = 0;
  kite::DrawNode* lineNode = nullptr;
  kite::Color4F lineColor;
};

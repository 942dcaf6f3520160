/*
 * Defines a ground line entity. Its node stays at the origin and two end points carry the shape.
 * setPosition and loadConfig set the ends and redraw the hidden debug line. createBody turns the
 * ends into metres and builds one static Box2D edge fixture. In the editor, containsPoint chooses
 * which end is selected, and setEditorPosition then moves that end; saveConfig writes both ends
 * and the class name back into the map.
 */
#include "stage/EntityLand.h"

#include <new>

#include "ZQBox2d.h"
#include "data/DataRecordCodec.h"
#include "entities/EntityFactory.h"
#include "entities/GameEnum.h"
#include "stage/GameBLL.h"
#include "2d/DrawNode.h"
#include "base/Create.h"
#include "base/Log.h"

EntityLand* EntityLand::create() {
  return kite::finishCreate(new (std::nothrow) EntityLand(), [](EntityLand* land) { return land->init(); });
}

bool EntityLand::init() {
  if (!EntityBase::init()) return false;
  lineNode = kite::DrawNode::create();
  // The line is kept hidden until setEditorMode shows it.
  addChild(lineNode);
  lineColor = kite::Color4F(1.0f, 0.0f, 0.0f, 1.0f);
  // Drawn only in the editor.
  lineNode->setVisible(false);
  return true;
}

void EntityLand::setPosition(const kite::Vec2& position) {
  kite::log("position");
  endPoints[0] = position;
  // A land placed at (200, 50) runs from (200, 50) to (300, 50). The base setPosition is not
  // called, so the node itself never moves.
  endPoints[1] = kite::Vec2(position.x + kPlacedLength, position.y);
  drawLine();
}

void EntityLand::drawLine() {
  if (lineNode == nullptr) return;
  lineNode->clear();
  lineNode->drawLine(endPoints[0], endPoints[1], lineColor);
}

b2Body* EntityLand::createBody() {
  b2World* world = GameBLL::getInstance()->getWorld();
  const b2Vec2 from = ZQBox2d::pixelsToMetres(endPoints[0]);
  const b2Vec2 to = ZQBox2d::pixelsToMetres(endPoints[1]);
  if (world == nullptr) return nullptr;
  // Box2D's b2_epsilon is the cutoff; ends closer than that in metres give no body.
  if ((to - from).Length() < b2_epsilon) {
    kite::log("EntityLand: both end points at (%g, %g); no body", endPoints[0].x, endPoints[0].y);
    return nullptr;
  }
  _body = ZQBox2d::createStaticBody(world, this);
  b2FixtureDef fixtureDef;
  // No bounce and some grip for landing; density 0 since a static body has no mass.
  fixtureDef.friction = 0.2f;
  fixtureDef.restitution = 0.0f;
  fixtureDef.density = 0.0f;
  fixtureDef.isSensor = false;
  // The collision filter comes from the entity's type.
  GameEnum::applyEntityFilter(fixtureDef, this);
  ZQBox2d::createEdgeFixture(_body, from, to, fixtureDef);
  return _body;
}

void EntityLand::loadConfig(kite::ValueMap& config) {
  auto number = [&config](const char* key) {
    const auto found = config.find(key);
    // A missing key reads as 0: a map without y1 puts the second end at y 0.
    return found == config.end() ? 0.0f : found->second.asFloat();
  };
  endPoints[0] = kite::Vec2(number("x"), number("y"));
  endPoints[1] = kite::Vec2(number("x1"), number("y1"));
  drawLine();
}

void EntityLand::saveConfig(kite::ValueMap& config) {
  config["x"] = endPoints[0].x;
  config["y"] = endPoints[0].y;
  config["x1"] = endPoints[1].x;
  config["y1"] = endPoints[1].y;
  config["className"] = recordText(_entityModel.EntityClassName);
}

void EntityLand::setEditorPosition(const kite::Vec2& position) {
  // The end moved is the one that the last successful containsPoint picked, 0 by default.
  endPoints[selectedPoint] = position;
  drawLine();
}

bool EntityLand::containsPoint(const kite::Vec2& point) {
  for (int i = 0; i < 2; ++i) {
    // The first end is checked first, so when both ends lie within kPickRadius the first one is
    // selected.
    if (point.distance(endPoints[i]) < kPickRadius) {
      selectedPoint = i;
      return true;
    }
  }
  return false;
}

void EntityLand::setEditorMode(bool /*editing*/) {
  if (lineNode != nullptr) lineNode->setVisible(true);
}

KITE_REGISTER_ENTITY(EntityLand)

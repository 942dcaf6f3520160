/*
 * Makes the level frame: a node holding an empty sprite, whose createBody reads the controller's
 * world and play layer and builds one static body of four edge fixtures around the map. create
 * must run before createBody, and the world and the play layer must both exist by then.
 */
#include "stage/EntityWorldFrame.h"

#include <new>

#include "ZQBox2d.h"
#include "entities/GameEnum.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityWorldFrame* EntityWorldFrame::create() {
  return kite::finishCreate(new (std::nothrow) EntityWorldFrame(),
                            [](EntityWorldFrame* frame) { return frame->init(); });
}

EntityWorldFrame::EntityWorldFrame() {
  _contactEnabled = true;
  _solveEnabled = true;
  _draggable = true;
}

bool EntityWorldFrame::init() {
  if (!kite::Node::init()) return false;
  frameSprite = kite::Sprite::create();
  if (frameSprite != nullptr) addChild(frameSprite);
  return true;
}

b2Body* EntityWorldFrame::createBody() {
  GameBLL* controller = GameBLL::getInstance();
  GameLayer* layer = controller->getGameLayer();
  b2World* world = controller->getWorld();
  // Without a play layer or a world no body is built, _body is left as it was, and the caller gets
  // null.
  if (layer == nullptr || world == nullptr) return nullptr;
  const kite::Vec2 origin = layer->getBoundingBox().origin;
  const float x = origin.x;
  const float y = origin.y;
  const float w = layer->getMapSize().width;
  // Example: a 2000×640 map whose layer origin is (0,0) gives corners (0,0), (2000,0), (0,840) and
  // (2000,840) in pixels.
  const float h = layer->getMapSize().height + kHeadroom;

  _body = ZQBox2d::createStaticBody(world, this);
  const b2Vec2 a = ZQBox2d::pixelsToMetres(kite::Vec2(x, y));
  const b2Vec2 b = ZQBox2d::pixelsToMetres(kite::Vec2(x + w, y));
  const b2Vec2 c = ZQBox2d::pixelsToMetres(kite::Vec2(x, y + h));
  const b2Vec2 d = ZQBox2d::pixelsToMetres(kite::Vec2(x + w, y + h));
  b2FixtureDef fixtureDef;
  fixtureDef.friction = 0.0f;
  fixtureDef.restitution = 0.0f;
  fixtureDef.density = 1.0f;
  fixtureDef.isSensor = false;
  GameEnum::applyEntityFilter(fixtureDef, this);
  // Left, bottom, top, right.
  const b2Vec2 sides[4][2] = {{a, c}, {a, b}, {c, d}, {d, b}};
  // All four edges share one fixture definition, so each carries the same entity filter, zero
  // friction and zero bounce.
  for (const auto& side : sides) ZQBox2d::createEdgeFixture(_body, side[0], side[1], fixtureDef);
  return _body;
}

/*
 * Builds the stage's static border: a node holding an empty sprite, whose createBody adds four
 * edges around the play layer's map in the game controller's physics world. The edges have no
 * friction and no bounce. The top edge sits kHeadroom pixels above the map. Both a game layer and
 * a world must exist first; otherwise no body is made.
 */
#include "EntityWorldFrame.h"

#include <new>

#include "GameBLL.h"
#include "GameEnum.h"
#include "GameLayer/GameLayer.h"
#include "ZQBox2d.h"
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
  // When either is missing, null is returned and _body is left as it was.
  if (layer == nullptr || world == nullptr) return nullptr;
  const kite::Vec2 origin = layer->getBoundingBox().origin;
  const float x = origin.x;
  const float y = origin.y;
  const float w = layer->getMapSize().width;
  // For a map 720 high whose origin y is 0, the top edge lies at 720 + kHeadroom pixels.
  const float h = layer->getMapSize().height + kHeadroom;

  b2BodyDef bodyDef;
  bodyDef.type = b2_staticBody;
  // The body stays at the origin, and the corner points carry the frame's position, converted from
  // pixels to metres.
  bodyDef.position.Set(0.0f, 0.0f);
  bodyDef.angle = 0.0f;
  box2d_compat::setUserEntity(bodyDef, this);
  _body = world->CreateBody(&bodyDef);

  const b2Vec2 a = ZQBox2d::pixelsToMetres(kite::Vec2(x, y));
  const b2Vec2 b = ZQBox2d::pixelsToMetres(kite::Vec2(x + w, y));
  const b2Vec2 c = ZQBox2d::pixelsToMetres(kite::Vec2(x, y + h));
  const b2Vec2 d = ZQBox2d::pixelsToMetres(kite::Vec2(x + w, y + h));
  // Left, bottom, top, right.
  const b2Vec2 sides[4][2] = {{a, c}, {a, b}, {c, d}, {d, b}};
  for (const auto& side : sides) {
    b2EdgeShape edge;
    box2d_compat::setEdge(edge, side[0], side[1]);
    edge.m_radius = 0.01f;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &edge;
    fixtureDef.friction = 0.0f;
    fixtureDef.restitution = 0.0f;
    fixtureDef.density = 1.0f;
    fixtureDef.isSensor = false;
    // Collision filtering is taken from this entity through GameEnum, like any other entity's
    // fixtures.
    GameEnum::applyEntityFilter(fixtureDef, this);
    _body->CreateFixture(&fixtureDef);
  }
  return _body;
}

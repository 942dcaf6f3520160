/*
 * Wraps one Box2D world together with its ground body, contact listener, destroy queue and drag
 * joint. Step advances the world, copies each entity's body pose as pixels and clockwise degrees,
 * then destroys the bodies queued meanwhile. createWorld drops every pointer into the old world. A
 * drag goes beginDrag, moveDrag, endDrag, with the mouse joint anchored on the ground body.
 */
#include "ZQBox2d.h"

#include <algorithm>

#include "ZQBox2dContactListener.h"
#include "ZQBox2dEntityInterface.h"
#include "ZQQueryCallback.h"
#include "math/Geometry.h"

namespace {

constexpr int kZQVelocityIterations = 8;
constexpr int kZQPositionIterations = 1;
// Half the side of the box a drag queries around its point, in metres.
constexpr float kZQDragQueryHalfSize = 0.001f;

void zqSetDragEffect(b2Body* body, bool dragged) {
  if (ZQBox2dEntityInterface* entity = box2d_compat::userPhysics(body)) entity->setDragged(dragged);
}

}  // namespace

b2Body* ZQBox2d::createStaticBody(b2World* world, ZQBox2dEntityInterface* entity) {
  b2BodyDef bodyDef;
  bodyDef.type = b2_staticBody;
  bodyDef.position.Set(0.0f, 0.0f);
  bodyDef.angle = 0.0f;
  box2d_compat::setUserEntity(bodyDef, entity);
  return world->CreateBody(&bodyDef);
}

b2Fixture* ZQBox2d::createEdgeFixture(b2Body* body, const b2Vec2& a, const b2Vec2& b, b2FixtureDef def) {
  b2EdgeShape edge;
  box2d_compat::setEdge(edge, a, b);
  edge.m_radius = 0.01f;
  def.shape = &edge;
  return body->CreateFixture(&def);
}

ZQBox2d::ZQBox2d() { createWorld(); }

ZQBox2d::~ZQBox2d() {
  delete _world;
  delete _debugDrawObject;
  delete _contactListener;
}

void ZQBox2d::createWorld() {
  delete _world;
  _world = new b2World(b2Vec2(0.0f, -30.0f));
  _world->SetAllowSleeping(true);
  _world->SetContinuousPhysics(true);
  delete _debugDrawObject;
  _debugDrawObject = nullptr;
  // Whatever pointed into the old world went with it.
  _groundBody = nullptr;
  _dragJoint = nullptr;
  _destroyQueue.clear();
  delete _contactListener;
  _contactListener = new ZQBox2dContactListener();
  _world->SetContactListener(_contactListener);
}

b2Body* ZQBox2d::createBoundary(const kite::Rect& rect) {
  // With a null entity, step skips this body, and drag queries pass it over as a static body.
  b2Body* body = createStaticBody(_world, nullptr);

  const float x = rect.origin.x;
  const float y = rect.origin.y;
  const float w = rect.size.width;
  const float h = rect.size.height;
  // Corners are converted at 1/32 metre per pixel, e.g. a 640 × 480 rect at the origin gives a top
  // right corner of (20, 15) metres.
  const b2Vec2 bottomLeft = pixelsToMetres(kite::Vec2(x, y));
  const b2Vec2 bottomRight = pixelsToMetres(kite::Vec2(x + w, y));
  const b2Vec2 topLeft = pixelsToMetres(kite::Vec2(x, y + h));
  const b2Vec2 topRight = pixelsToMetres(kite::Vec2(x + w, y + h));
  b2FixtureDef fixtureDef;
  fixtureDef.friction = 0.2f;
  fixtureDef.restitution = 0.0f;
  fixtureDef.density = 0.0f;
  // Category 1 with a full mask and group 0 lets the walls collide with any fixture whose mask
  // includes bit 1.
  fixtureDef.filter.categoryBits = 1;
  fixtureDef.filter.maskBits = 0xFFFF;
  fixtureDef.filter.groupIndex = 0;
  // Bottom, left, right, top.
  const b2Vec2 sides[4][2] = {
      {bottomLeft, bottomRight}, {bottomLeft, topLeft}, {bottomRight, topRight}, {topLeft, topRight}};
  for (const auto& side : sides) createEdgeFixture(body, side[0], side[1], fixtureDef);
  _groundBody = body;
  return body;
}

void ZQBox2d::addBodyToDestroy(b2Body* body) { _destroyQueue.push_back(body); }

void ZQBox2d::step(float dt) {
  _world->Step(dt, kZQVelocityIterations, kZQPositionIterations);
  // Bodies without an entity are moved by the world but reported to nobody.
  for (b2Body* body = _world->GetBodyList(); body != nullptr; body = body->GetNext()) {
    ZQBox2dEntityInterface* physics = box2d_compat::userPhysics(body);
    if (physics == nullptr) continue;
    const b2Vec2& position = body->GetPosition();
    // E.g. a body at (2, 0.5) metres with angle π/2 reports (64, 16) pixels and about -90 degrees.
    physics->setPositionFromBody(kite::Vec2(position.x * kPixelsPerMetre, position.y * kPixelsPerMetre));
    physics->setAngleFromBody(body->GetAngle() * kRadiansToClockwiseDegrees);
    physics->onBodyStep(body);
  }
  // Destroying only after the loop keeps the body list intact while it is walked.
  destroyQueuedBodies();
}

void ZQBox2d::destroyQueuedBodies() {
  const auto begin = _destroyQueue.begin();
  for (auto at = begin; at != _destroyQueue.end(); ++at) {
    // A body queued twice is destroyed once.
    if (std::find(begin, at, *at) != at) continue;
    // The user data is cleared first, so the entity is no longer reachable from the body being
    // destroyed.
    box2d_compat::clearUserEntity(*at);
    _world->DestroyBody(*at);
  }
  _destroyQueue.clear();
}

bool ZQBox2d::beginDrag(const b2Vec2& point) {
  const b2Vec2 half(kZQDragQueryHalfSize, kZQDragQueryHalfSize);
  b2AABB box;
  box.lowerBound = point - half;
  box.upperBound = point + half;
  ZQQueryCallback query(point);
  _world->QueryAABB(&query, box);
  // With no draggable dynamic fixture under the point, no joint is made and _dragJoint keeps its
  // value.
  if (query.getFixture() == nullptr) return false;

  b2Body* body = query.getFixture()->GetBody();
  zqSetDragEffect(body, true);

  b2MouseJointDef jointDef;
  jointDef.bodyA = _groundBody;
  jointDef.bodyB = body;
  jointDef.target = point;
  // Max force scales with mass, so a 2 kg body gets 2000.
  jointDef.maxForce = 1000.0f * body->GetMass();
  box2d_compat::setSpring(jointDef, 5.0f, 0.7f);
  jointDef.collideConnected = false;
  _dragJoint = static_cast<b2MouseJoint*>(_world->CreateJoint(&jointDef));
  // Wakes the body so it follows the joint from the next step.
  if (!body->IsAwake()) body->SetAwake(true);
  return true;
}

void ZQBox2d::moveDrag(const b2Vec2& point) {
  if (_dragJoint != nullptr) _dragJoint->SetTarget(point);
}

void ZQBox2d::endDrag() {
  if (_dragJoint == nullptr) return;
  // Clears the dragged look through body B before the joint, the only link to that body, is
  // destroyed.
  zqSetDragEffect(_dragJoint->GetBodyB(), false);
  _world->DestroyJoint(_dragJoint);
  _dragJoint = nullptr;
}

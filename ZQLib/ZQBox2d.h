#pragma once
// The physics world of one child level. It steps the world once per game
// frame, copies every body's position and angle back to its entity,
// destroys queued bodies only after the step (never inside a contact
// callback), hands contacts to the entities involved, and lets a finger drag
// a draggable body with a mouse joint.
//
// Units: 32 pixels are one metre; angles come back as clockwise degrees.
#include <vector>

#include "Box2dCompat.h"
#include "math/Vec2.h"
#include "renderer/CustomCommand.h"

namespace kite {
class Rect;
}
class ZQBox2dContactListener;
class ZQBox2dEntityInterface;

class ZQBox2d {
 public:
  static constexpr float kPixelsPerMetre = 32.0f;
  static constexpr float kMetresPerPixel = 0.03125f;
  // Radians to clockwise degrees.
  static constexpr float kRadiansToClockwiseDegrees = -57.29578f;

  static b2Vec2 pixelsToMetres(const kite::Vec2& pixels) {
    return b2Vec2(pixels.x * kMetresPerPixel, pixels.y * kMetresPerPixel);
  }

  // A static body at the origin, angle 0, whose user data is `entity`.
  static b2Body* createStaticBody(b2World* world, ZQBox2dEntityInterface* entity);
  // A two-sided edge fixture from a to b (metres, edge radius 0.01); the
  // rest comes from `def`.
  static b2Fixture* createEdgeFixture(b2Body* body, const b2Vec2& a, const b2Vec2& b, b2FixtureDef def);

  ZQBox2d();
  // Deletes the world, and every body and joint in it.
  virtual ~ZQBox2d();
  ZQBox2d(const ZQBox2d&) = delete;
  ZQBox2d& operator=(const ZQBox2d&) = delete;

  // A fresh world: gravity (0, -30), sleeping allowed, continuous physics,
  // this wrapper's contact listener.
  virtual void createWorld();
  virtual b2World* getWorld() { return _world; }
  // The level's static frame body; mouse joints anchor on it.
  virtual void setGroundBody(b2Body* body) { _groundBody = body; }
  virtual b2Body* getGroundBody() { return _groundBody; }
  // A static body with four edges along a rectangle in pixels; it also
  // becomes the ground body.
  virtual b2Body* createBoundary(const kite::Rect& rect);
  virtual void debugDraw() {}

  // Destroyed at the end of the next step. Safe inside contact callbacks.
  void addBodyToDestroy(b2Body* body);
  // One world step (8 velocity, 1 position iteration), then positions and
  // angles to the entities, then the queued bodies destroyed.
  void step(float dt);

  // The touch drag; points in metres. beginDrag answers whether a body was
  // picked; moveDrag and endDrag without a drag do nothing.
  bool beginDrag(const b2Vec2& point);
  void moveDrag(const b2Vec2& point);
  void endDrag();
  b2MouseJoint* getDragJoint() const { return _dragJoint; }

 private:
  void destroyQueuedBodies();

  b2World* _world = nullptr;
  b2Body* _groundBody = nullptr;
  // Never set; kept so a debug drawer can be plugged in.
  b2Draw* _debugDrawObject = nullptr;
  ZQBox2dContactListener* _contactListener = nullptr;
  std::vector<b2Body*> _destroyQueue;
  // Kept for debug drawing; never submitted.
  kite::CustomCommand _debugCommand;
  b2MouseJoint* _dragJoint = nullptr;
};

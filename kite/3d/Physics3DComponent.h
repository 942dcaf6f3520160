#pragma once
// Keeps a node and a physics object in step around each step of the world:
// before it the node can drive the body, after it the body can drive the
// node. Scale never passes between them; the offset places the body
// relative to the node.
#include <cstdint>

#include "base/Component.h"
#include "math/Mat4.h"

namespace kite {

class Physics3DObject;

class Physics3DComponent : public Component {
 public:
  enum PhysicsSyncFlag : uint8_t {
    NONE = 0,
    NODE_TO_PHYSICS = 1,
    PHYSICS_TO_NODE = 2,
    NODE_AND_NODE = NODE_TO_PHYSICS | PHYSICS_TO_NODE,
  };

  ~Physics3DComponent() override;

  // Before the world's step: the node drives the body when asked to.
  void preSimulate();
  // After the world's step: the body drives the node when asked to.
  void postSimulate();

  // Rigid bodies only: the node's world transform without scale, times the
  // offset, becomes the body's.
  void syncNodeToPhysics();
  // Rigid bodies only: the node takes the body's position and rotation in
  // its parent's space; it keeps its own scale.
  void syncPhysicsToNode();

  Physics3DObject* getPhysics3DObject() const { return _physics3DObj; }

 protected:
  Physics3DComponent() = default;

  Mat4 _invTransformInPhysics;
  Mat4 _transformInPhysics;  // the body relative to the node
  Physics3DObject* _physics3DObj = nullptr;  // one reference
  uint8_t _syncFlag = NONE;
};

}  // namespace kite

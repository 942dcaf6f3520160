#pragma once
// Ties a node to one cylinder obstacle of a navigation mesh's tile cache.
// Before the tile cache's step the node can move the obstacle (it is
// re-added where the node now is); after it the obstacle can place the
// node. The engine does not add obstacles: whoever does sets the fields.
#include <cstdint>

#include "base/Component.h"

class dtTileCache;

namespace kite {

class NavMeshObstacle : public Component {
 public:
  enum NavMeshObstacleSyncFlag : uint8_t {
    NONE = 0,
    NODE_TO_OBSTACLE = 1,
    OBSTACLE_TO_NODE = 2,
    NODE_AND_NODE = NODE_TO_OBSTACLE | OBSTACLE_TO_NODE,
  };

  ~NavMeshObstacle() override = default;

  void preUpdate(float deltaTime);
  void postUpdate(float deltaTime);
  // Re-adds the obstacle when the node moved or the size changed.
  void syncToObstacle();
  // The obstacle's position and size to the node and this component.
  void syncToNode();

  float getRadius() const { return _radius; }
  float getHeight() const { return _height; }
  uint32_t getObstacleRef() const { return _obstacleID; }

 protected:
  NavMeshObstacle() = default;

  float _radius = 0.0f;
  float _height = 0.0f;
  uint8_t _syncFlag = NONE;
  uint32_t _obstacleID = 0;
  dtTileCache* _tileCache = nullptr;  // not owned
};

}  // namespace kite

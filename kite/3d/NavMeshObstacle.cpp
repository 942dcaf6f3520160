/*
 * Mirrors a node and one tile-cache cylinder obstacle. preUpdate pushes the node's world position
 * when NODE_TO_OBSTACLE is set, and postUpdate pulls the cylinder back when OBSTACLE_TO_NODE is
 * set. Both return early when there is no tile cache, no owner, or no obstacle for _obstacleID.
 */
#include "3d/NavMeshObstacle.h"

#include <recastnavigation/DetourTileCache.h>

#include "base/Node.h"
#include "math/Mat4.h"

namespace kite {

void NavMeshObstacle::preUpdate(float) {
  if ((_syncFlag & NODE_TO_OBSTACLE) != 0) syncToObstacle();
}

void NavMeshObstacle::postUpdate(float) {
  if ((_syncFlag & OBSTACLE_TO_NODE) != 0) syncToNode();
}

void NavMeshObstacle::syncToObstacle() {
  if (_tileCache == nullptr || _owner == nullptr) return;
  // The obstacle is looked up by its reference on each call; a stale reference yields null and the
  // sync is skipped.
  const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleID);
  if (obstacle == nullptr) return;
  const Mat4 nodeToWorld = _owner->getNodeToWorldTransform();
  const float position[3] = {nodeToWorld.m[12], nodeToWorld.m[13], nodeToWorld.m[14]};
  const dtObstacleCylinder& cylinder = obstacle->cylinder;
  // A move along any one axis counts, not only a move along all three.
  const bool moved = position[0] != cylinder.pos[0] || position[1] != cylinder.pos[1] ||
                     position[2] != cylinder.pos[2];
  // A change is applied as a removal followed by an add; addObstacle writes the new reference into
  // _obstacleID.
  if (moved || _radius != cylinder.radius || _height != cylinder.height) {
    _tileCache->removeObstacle(_obstacleID);
    _tileCache->addObstacle(position, _radius, _height, &_obstacleID);
  }
}

void NavMeshObstacle::syncToNode() {
  if (_tileCache == nullptr || _owner == nullptr) return;
  const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleID);
  if (obstacle == nullptr) return;
  const dtObstacleCylinder& cylinder = obstacle->cylinder;
  Vec3 position(cylinder.pos[0], cylinder.pos[1], cylinder.pos[2]);
  // Without a parent, the world position is used as it stands.
  if (const Node* parent = _owner->getParent()) parent->getWorldToNodeTransform().transformPoint(&position);
  _owner->setPosition3D(position);
  // Copying the size back means the next syncToObstacle does not see a size change.
  _radius = cylinder.radius;
  _height = cylinder.height;
}

}  // namespace kite

/*
 * Mirrors a node and one crowd agent around each crowd step. preUpdate runs the move callback,
 * pushes the node's world position when NODE_TO_AGENT is set, and turns a pending destination into
 * a crowd move request. postUpdate copies the agent's position and state back into the node's
 * parent space when AGENT_TO_NODE is set, and turns the node along its velocity when
 * auto-orientation is on. The crowd and query are borrowed, and each sync returns early when they,
 * the owner or a valid agent index are missing.
 */
#include "3d/NavMeshAgent.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "base/Node.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"

namespace kite {

namespace nav_mesh_agent_detail {

// Slower agents keep their rotation: their direction is mostly noise.
constexpr float kOrientationSpeed = 0.3f;

// Copies each field one to one; userData is set to null, so the crowd agent carries no pointer to
// this component.
dtCrowdAgentParams crowdParamsOf(const NavMeshAgentParam& param) {
  dtCrowdAgentParams params{};
  params.radius = param.radius;
  params.height = param.height;
  params.maxAcceleration = param.maxAcceleration;
  params.maxSpeed = param.maxSpeed;
  params.collisionQueryRange = param.collisionQueryRange;
  params.pathOptimizationRange = param.pathOptimizationRange;
  params.separationWeight = param.separationWeight;
  params.updateFlags = param.updateFlags;
  params.obstacleAvoidanceType = param.obstacleAvoidanceType;
  params.queryFilterType = param.queryFilterType;
  params.userData = nullptr;
  return params;
}

// The rotation taking unit vector `from` onto unit vector `to`.
Quaternion rotationBetween(const Vec3& from, const Vec3& to) {
  // Clamps the dot product, so rounding (for example 1.0000001 for two equal unit vectors) cannot
  // hand acos a value outside [-1, 1].
  const float cosine = std::max(-1.0f, std::min(1.0f, from.dot(to)));
  Vec3 axis;
  Vec3::cross(from, to, &axis);
  // The reference vector is chosen not nearly parallel to `from`, so the cross product is not near
  // zero; for example, `from` = (1, 0, 0) is crossed with (0, 1, 0).
  if (axis.lengthSquared() < 1e-12f && cosine < 0.0f) {
    // Opposite directions: any axis at right angles turns one onto the other.
    Vec3::cross(from, std::fabs(from.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0), &axis);
  }
  // acos gives an angle in [0, π]; the direction of the axis carries the sense of the turn.
  return Quaternion(axis, std::acos(cosine));
}

}  // namespace nav_mesh_agent_detail

void NavMeshAgent::preUpdate(float deltaTime) {
  // Time accumulates only while the state is not invalid; the callback sees the total since the
  // last move request, which is reset to zero when a request is sent.
  if (_state != STATE_INVALID) _totalTimeAfterMove += deltaTime;
  if (_moveCallback && _state != STATE_INVALID) _moveCallback(this, _totalTimeAfterMove);
  // This runs before the crowd step, so the step starts from the node's current world position.
  if ((_syncFlag & NODE_TO_AGENT) != 0) syncToAgent();

  // An agent on an off-mesh connection keeps its request for a later frame.
  if (_needMove && _crowd != nullptr && _navMeshQuery != nullptr && _state != STATE_OFFMESH) {
    _state = STATE_WALKING;
    _totalTimeAfterMove = 0.0f;
    const float destination[3] = {_destination.x, _destination.y, _destination.z};
    dtPolyRef polygon = 0;
    float nearest[3] = {};
    // The destination is snapped to the nearest polygon within the crowd's query extents, using
    // filter 0; when no polygon is found, `polygon` stays 0.
    _navMeshQuery->findNearestPoly(destination, _crowd->getQueryExtents(), _crowd->getFilter(0), &polygon, nearest);
    _crowd->requestMoveTarget(_agentID, polygon, nearest);
    // The request is consumed once it is sent, so each destination is requested only once.
    _needMove = false;
  }
}

void NavMeshAgent::postUpdate(float) {
  if ((_syncFlag & AGENT_TO_NODE) != 0) syncToNode();
}

void NavMeshAgent::syncToAgent() {
  if (_crowd == nullptr || _owner == nullptr) return;
  // _agentID starts at -1 until the agent is registered, so the index is checked against the
  // crowd's agent count before use.
  if (_agentID < 0 || _agentID >= _crowd->getAgentCount()) return;
  dtCrowdAgent* agent = _crowd->getEditableAgent(_agentID);
  if (agent == nullptr) return;
  const Mat4 nodeToWorld = _owner->getNodeToWorldTransform();
  // Elements m[12..14] of the column-major matrix are the node's world translation.
  agent->npos[0] = nodeToWorld.m[12];
  agent->npos[1] = nodeToWorld.m[13];
  agent->npos[2] = nodeToWorld.m[14];
  // Parameters and the mirrored state are written only when flagged, so an unchanged agent's
  // parameters are not rewritten every frame.
  if (_needUpdateAgent) {
    agent->params = nav_mesh_agent_detail::crowdParamsOf(_param);
    agent->state = _state;
    _needUpdateAgent = false;
  }
}

void NavMeshAgent::syncToNode() {
  using namespace nav_mesh_agent_detail;
  if (_crowd == nullptr || _owner == nullptr) return;
  if (_agentID < 0 || _agentID >= _crowd->getAgentCount()) return;
  const dtCrowdAgent* agent = _crowd->getAgent(_agentID);
  if (agent == nullptr) return;
  const Node* parent = _owner->getParent();
  const Mat4 worldToParent = parent != nullptr ? parent->getWorldToNodeTransform() : Mat4::IDENTITY;

  Vec3 position(agent->npos[0], agent->npos[1], agent->npos[2]);
  worldToParent.transformPoint(&position);
  _owner->setPosition3D(position);
  // Mirroring the state back is what lets preUpdate send a held move request once the crowd agent
  // leaves STATE_OFFMESH.
  _state = agent->state;

  const float* velocity = agent->vel;
  // Each component is tested on its own. For example, a velocity of (0.25, 0, 0.25) has a length
  // of about 0.35, yet no component exceeds 0.3, so the rotation is kept.
  const bool fastEnough = std::fabs(velocity[0]) > kOrientationSpeed || std::fabs(velocity[1]) > kOrientationSpeed ||
                          std::fabs(velocity[2]) > kOrientationSpeed;
  if (_needAutoOrientation && fastEnough) {
    Vec3 axis = _rotRefAxes;
    axis.normalize();
    Vec3 direction(velocity[0], velocity[1], velocity[2]);
    // transformVector ignores translation, so the direction ends up in the same parent space as
    // the position.
    worldToParent.transformVector(&direction);
    direction.normalize();
    _owner->setRotationQuat(rotationBetween(axis, direction));
  }
}

}  // namespace kite

/*
 * Steps the crowd and the tile cache once per frame between the agents' and obstacles' own pre-
 * and post-steps, and draws a debug view: obstacles as cylinders coloured by state, the navigation
 * mesh with the query's closed list, each agent with its move-request state and velocity, and the
 * off-mesh connections as arcs. The debug buffer is cleared and rebuilt on every draw call.
 */
#include "3d/NavMesh.h"

#include <recastnavigation/DebugDraw.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourDebugDraw.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>

#include <algorithm>

namespace kite {

namespace nav_mesh_detail {

// Width of every line and wire the debug view draws.
constexpr float kLineWidth = 2.0f;

unsigned int obstacleColour(unsigned char state) {
  switch (state) {
    case DT_OBSTACLE_PROCESSING:
      return duRGBA(255, 255, 0, 128);
    case DT_OBSTACLE_PROCESSED:
      return duRGBA(255, 192, 0, 192);
    case DT_OBSTACLE_REMOVING:
      return duRGBA(220, 0, 0, 128);
    default:
      // States without a colour here, such as an empty slot, give 0.
      return 0;
  }
}

// The colour of an agent's move request, with this alpha.
unsigned int targetStateColour(unsigned char targetState, int alpha) {
  switch (targetState) {
    case DT_CROWDAGENT_TARGET_FAILED:
      return duRGBA(255, 32, 16, alpha);
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
      return duRGBA(208, 192, 224, alpha);
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      return duRGBA(173, 109, 237, alpha);
    default:  // valid, none, velocity
      return duRGBA(220, 220, 220, alpha);
  }
}

// The crowd's agent of that id, or null for an id the crowd does not have.
const dtCrowdAgent* crowdAgentOf(dtCrowd* crowd, const NavMeshAgent* agent) {
  // Ids below zero or at or past the crowd's agent count give null, so agents with such ids are
  // skipped when drawing.
  if (agent == nullptr || agent->getId() < 0 || agent->getId() >= crowd->getAgentCount()) return nullptr;
  return crowd->getAgent(agent->getId());
}

}  // namespace nav_mesh_detail

void NavMesh::update(float deltaTime) {
  // All pre-steps run before the crowd and tile cache advance and all post-steps after both, so
  // each post-step sees this frame's crowd and tile results.
  for (NavMeshAgent* agent : _agentList) {
    if (agent != nullptr) agent->preUpdate(deltaTime);
  }
  for (NavMeshObstacle* obstacle : _obstacleList) {
    if (obstacle != nullptr) obstacle->preUpdate(deltaTime);
  }
  if (_crowd != nullptr) _crowd->update(deltaTime, nullptr);
  // The tile cache applies pending obstacle changes to the navigation mesh.
  if (_tileCache != nullptr) _tileCache->update(deltaTime, _navMesh);
  for (NavMeshAgent* agent : _agentList) {
    if (agent != nullptr) agent->postUpdate(deltaTime);
  }
  for (NavMeshObstacle* obstacle : _obstacleList) {
    if (obstacle != nullptr) obstacle->postUpdate(deltaTime);
  }
}

void NavMesh::debugDraw(Renderer* renderer) {
  if (!_isDebugDrawEnabled) return;
  // Rebuilt from scratch on each call; with debug drawing off, nothing is cleared or drawn.
  _debugDraw.clear();
  drawObstacles();
  // Depth writes are off for the mesh, agents and connections, and back on before the buffer is
  // handed to the renderer.
  _debugDraw.depthMask(false);
  if (_navMesh != nullptr && _navMeshQuery != nullptr) {
    duDebugDrawNavMeshWithClosedList(&_debugDraw, *_navMesh, *_navMeshQuery,
                                     DU_DRAWNAVMESH_OFFMESHCONS | DU_DRAWNAVMESH_CLOSEDLIST);
  }
  drawAgents();
  drawOffMeshConnections();
  _debugDraw.depthMask(true);
  _debugDraw.draw(renderer);
}

void NavMesh::drawObstacles() {
  if (_tileCache == nullptr) return;
  for (NavMeshObstacle* obstacle : _obstacleList) {
    if (obstacle == nullptr) continue;
    const dtTileCacheObstacle* detourObstacle = _tileCache->getObstacleByRef(obstacle->getObstacleRef());
    // Freed obstacle slots are skipped.
    if (detourObstacle == nullptr || detourObstacle->state == DT_OBSTACLE_EMPTY) continue;
    float bmin[3];
    float bmax[3];
    _tileCache->getObstacleBounds(detourObstacle, bmin, bmax);
    const unsigned int colour = nav_mesh_detail::obstacleColour(detourObstacle->state);
    duDebugDrawCylinder(&_debugDraw, bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], colour);
    // The same bounds again, as a darker outline.
    duDebugDrawCylinderWire(&_debugDraw, bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], duDarkenCol(colour),
                            nav_mesh_detail::kLineWidth);
  }
}

void NavMesh::drawAgents() {
  using nav_mesh_detail::kLineWidth;
  using nav_mesh_detail::targetStateColour;
  if (_crowd == nullptr) return;
  // Ground circles and bodies first, so that the tops and arrows cover them.
  for (NavMeshAgent* agent : _agentList) {
    const dtCrowdAgent* crowdAgent = nav_mesh_detail::crowdAgentOf(_crowd, agent);
    if (crowdAgent == nullptr) continue;
    const float* p = crowdAgent->npos;
    // This pass takes radius and height from the agent object; the second pass takes them from the
    // crowd's copy of its parameters.
    const float r = agent->getRadius();
    const float h = agent->getHeight();
    duDebugDrawCircle(&_debugDraw, p[0], p[1], p[2], r, duRGBA(0, 0, 0, 32), kLineWidth);
    // The body starts a tenth of the radius above the agent's position: a radius of 0.5 starts it
    // 0.05 up.
    duDebugDrawCylinder(&_debugDraw, p[0] - r, p[1] + r * 0.1f, p[2] - r, p[0] + r, p[1] + h, p[2] + r,
                        targetStateColour(crowdAgent->targetState, 128));
  }
  for (NavMeshAgent* agent : _agentList) {
    const dtCrowdAgent* crowdAgent = nav_mesh_detail::crowdAgentOf(_crowd, agent);
    if (crowdAgent == nullptr) continue;
    const float* p = crowdAgent->npos;
    const float r = crowdAgent->params.radius;
    const float h = crowdAgent->params.height;
    const float* v = crowdAgent->vel;
    duDebugDrawCircle(&_debugDraw, p[0], p[1] + h, p[2], r, targetStateColour(crowdAgent->targetState, 192),
                      kLineWidth);
    // The arrow starts on the top circle and points along the velocity, so its length grows with
    // the agent's speed.
    duDebugDrawArrow(&_debugDraw, p[0], p[1] + h, p[2], p[0] + v[0], p[1] + h + v[1], p[2] + v[2], 0.0f, 0.4f,
                     duRGBA(0, 0, 0, 160), kLineWidth);
  }
}

void NavMesh::drawOffMeshConnections() {
  // The count is clamped to the geometry's fixed capacity.
  const int count = std::min(_geomData.offMeshConCount, NavMeshGeometry::MAX_OFFMESH_CONNECTIONS);
  const unsigned int baseColour = duRGBA(0, 0, 0, 64);
  _debugDraw.begin(DU_DRAW_LINES, nav_mesh_detail::kLineWidth);
  for (int i = 0; i < count; ++i) {
    // Each connection stores two 3-float endpoints, six floats in all: connection 2 starts at
    // index 12 and ends at index 15.
    const float* a = &_geomData.offMeshConVerts[i * 3 * 2];
    const float* b = &_geomData.offMeshConVerts[i * 3 * 2 + 3];
    const float radius = _geomData.offMeshConRads[i];
    _debugDraw.vertex(a[0], a[1], a[2], baseColour);
    // A vertical tick 0.2 tall at each endpoint.
    _debugDraw.vertex(a[0], a[1] + 0.2f, a[2], baseColour);
    _debugDraw.vertex(b[0], b[1], b[2], baseColour);
    _debugDraw.vertex(b[0], b[1] + 0.2f, b[2], baseColour);
    duAppendCircle(&_debugDraw, a[0], a[1] + 0.1f, a[2], radius, baseColour);
    duAppendCircle(&_debugDraw, b[0], b[1] + 0.1f, b[2], radius, baseColour);
    // Bit 0 of the direction adds an arrowhead at the start as well; the end always gets one.
    const float headAtStart = (_geomData.offMeshConDirs[i] & 1) != 0 ? 0.6f : 0.0f;
    duAppendArc(&_debugDraw, a[0], a[1], a[2], b[0], b[1], b[2], 0.25f, headAtStart, 0.6f,
                duRGBA(192, 0, 128, 192));
  }
  _debugDraw.end();
}

}  // namespace kite

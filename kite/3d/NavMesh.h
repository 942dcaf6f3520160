#pragma once
// The navigation mesh a scene steps each frame: agents and obstacles bring
// their nodes to the crowd and the tile cache, both step, then agents and
// obstacles bring the nodes back. It can also queue a debug picture of the
// mesh, its obstacles, agents and off-mesh connections. The engine does not
// build meshes: whoever builds the Detour parts and registers agents and
// obstacles fills the fields below and owns the Detour parts. The per-frame
// operations are virtual so that recording meshes can stand in for tests.
#include "3d/NavMeshAgent.h"
#include "3d/NavMeshDebugDraw.h"
#include "3d/NavMeshGeometry.h"
#include "3d/NavMeshObstacle.h"
#include "base/Ref.h"
#include "base/Vector.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;

namespace kite {

class Renderer;

class NavMesh : public Ref {
 public:
  NavMesh() = default;
  ~NavMesh() override = default;

  // Collects the debug picture and queues it, when debug drawing is on.
  virtual void debugDraw(Renderer* renderer);
  // Steps the crowd and the tile cache and moves agents and obstacles with them.
  virtual void update(float deltaTime);

  void setDebugDrawEnable(bool enable) { _isDebugDrawEnabled = enable; }
  bool isDebugDrawEnabled() const { return _isDebugDrawEnabled; }
  const NavMeshDebugDraw& getDebugDrawer() const { return _debugDraw; }

 protected:
  void drawObstacles();
  void drawAgents();
  void drawOffMeshConnections();

  dtNavMesh* _navMesh = nullptr;            // not owned
  dtNavMeshQuery* _navMeshQuery = nullptr;  // not owned
  dtCrowd* _crowd = nullptr;                // not owned
  dtTileCache* _tileCache = nullptr;        // not owned
  NavMeshGeometry _geomData;
  Vector<NavMeshAgent*> _agentList;
  Vector<NavMeshObstacle*> _obstacleList;
  NavMeshDebugDraw _debugDraw;
  bool _isDebugDrawEnabled = false;
};

}  // namespace kite

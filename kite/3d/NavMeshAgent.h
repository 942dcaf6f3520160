#pragma once
// Ties a node to one agent of a navigation mesh's crowd. Around each crowd
// step the node can drive the agent and the agent can drive the node,
// turning it towards where it walks. The engine does not add agents to a
// mesh: whoever registers one with a crowd sets the fields below.
#include <cstdint>
#include <functional>

#include "base/Component.h"
#include "math/Vec3.h"

class dtCrowd;
class dtNavMeshQuery;

namespace kite {

// Copied into the crowd agent's parameters when they changed.
struct NavMeshAgentParam {
  float radius = 0.6f;
  float height = 2.0f;
  float maxAcceleration = 8.0f;
  float maxSpeed = 3.5f;
  float collisionQueryRange = 0.6f * 12.0f;
  float pathOptimizationRange = 0.6f * 30.0f;
  float separationWeight = 2.0f;
  uint8_t updateFlags = 0;
  uint8_t obstacleAvoidanceType = 0;
  uint8_t queryFilterType = 0;
};

class NavMeshAgent : public Component {
 public:
  enum NavMeshAgentSyncFlag : uint8_t {
    NONE = 0,
    NODE_TO_AGENT = 1,
    AGENT_TO_NODE = 2,
    NODE_AND_NODE = NODE_TO_AGENT | AGENT_TO_NODE,
  };
  // The crowd agent's state, mirrored.
  enum State : uint8_t { STATE_INVALID = 0, STATE_WALKING = 1, STATE_OFFMESH = 2 };
  // Called every frame while the agent is active, with the seconds since
  // its last move request.
  using MoveCallback = std::function<void(NavMeshAgent* agent, float totalTimeAfterMove)>;

  ~NavMeshAgent() override = default;

  // Before the crowd step: callback, node to agent, and a pending move.
  void preUpdate(float deltaTime);
  // After the crowd step: agent to node when asked to.
  void postUpdate(float deltaTime);

  // The node's world position (and changed parameters) to the crowd agent.
  void syncToAgent();
  // The crowd agent's position (and direction, with auto-orientation) to
  // the node, in its parent's space.
  void syncToNode();

  float getRadius() const { return _param.radius; }
  float getHeight() const { return _param.height; }
  int getId() const { return _agentID; }
  uint8_t getState() const { return _state; }
  bool hasMoveRequest() const { return _needMove; }

 protected:
  NavMeshAgent() = default;

  MoveCallback _moveCallback;
  NavMeshAgentParam _param;
  uint8_t _syncFlag = NONE;
  Vec3 _destination;
  // The node's local axis turned towards the direction of travel.
  Vec3 _rotRefAxes = Vec3(0.0f, 0.0f, 1.0f);
  uint8_t _state = STATE_INVALID;
  bool _needAutoOrientation = false;
  int _agentID = -1;
  bool _needUpdateAgent = false;  // parameters changed
  bool _needMove = false;         // a move request waits
  float _totalTimeAfterMove = 0.0f;
  dtCrowd* _crowd = nullptr;                // not owned
  dtNavMeshQuery* _navMeshQuery = nullptr;  // not owned
};

}  // namespace kite

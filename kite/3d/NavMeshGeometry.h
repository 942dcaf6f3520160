#pragma once
// The off-mesh connections a navigation mesh was built with, in parallel
// arrays as Detour takes them; the debug picture draws them.
#include <cstdint>

namespace kite {

struct NavMeshGeometry {
  static constexpr int MAX_OFFMESH_CONNECTIONS = 256;

  // Two end points per connection: start x, y, z then end x, y, z.
  float offMeshConVerts[MAX_OFFMESH_CONNECTIONS * 3 * 2] = {};
  float offMeshConRads[MAX_OFFMESH_CONNECTIONS] = {};
  // Bit 0: the connection can be walked both ways.
  uint8_t offMeshConDirs[MAX_OFFMESH_CONNECTIONS] = {};
  uint8_t offMeshConAreas[MAX_OFFMESH_CONNECTIONS] = {};
  uint16_t offMeshConFlags[MAX_OFFMESH_CONNECTIONS] = {};
  uint32_t offMeshConId[MAX_OFFMESH_CONNECTIONS] = {};
  int offMeshConCount = 0;
};

}  // namespace kite

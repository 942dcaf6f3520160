/*
 * Builds a walkable 20 × 20 navigation mesh and hands its raw Detour objects to test subclasses of
 * the engine's navigation types. The constructor first sets up the tile cache with the copying
 * compressor and the flag-setting mesh process. It then sets up an empty tiled nav mesh. For each
 * tile it rasterises the square into layers with Recast, stores them in the cache, and builds that
 * tile into the mesh. Last come a query and a crowd over the finished mesh. TiledSquare frees all
 * four objects in its destructor, while TestAgent, TestObstacle and TestNavMesh only copy the
 * pointers.
 */
#pragma once
// A tiny tiled navigation mesh for the navigation glue: a flat 20 × 20
// square on y = 0 cut into 2 × 2 tiles through Recast, kept in a tile cache
// (so obstacles work), with a query and a crowd. The engine does not build
// meshes, agents or obstacles, so the test-only subclasses below fill the
// fields the per-frame work reads.
#include <gtest/gtest.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <cstring>

#include "3d/NavMesh.h"
#include "3d/NavMeshAgent.h"
#include "3d/NavMeshObstacle.h"

namespace nav_mesh_test_support {

// Tiles are stored as they are.
struct CopyCompressor : dtTileCacheCompressor {
  // compress copies bytes unchanged, so the output is exactly as large as the input.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  // The unnamed capacity argument goes unused: the output buffer was sized from maxCompressedSize,
  // which returns the input size.
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed, const int,
                    int* compressedSize) override {
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    // Data that would not fit the output buffer is refused with a failure status instead of being
    // copied.
    if (compressedSize > maxBufferSize) return DT_FAILURE;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Every polygon walkable by the default filter.
struct WalkableEverywhere : dtTileCacheMeshProcess {
  // Area 0 and flag 1 on every polygon. The default Detour query filter accepts a polygon only
  // when its flags share a bit with the include mask, so a flag of 0 would make the whole mesh
  // unreachable.
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      polyAreas[i] = 0;
      polyFlags[i] = 1;
    }
  }
};

class TiledSquare {
 public:
  // With 0.5-unit cells and 20 cells per tile, each tile is 10 units wide, so 2 × 2 tiles cover
  // the 20-unit square exactly.
  static constexpr float kSize = 20.0f;
  static constexpr float kCellSize = 0.5f;
  static constexpr float kCellHeight = 0.2f;
  static constexpr int kTileCells = 20;
  static constexpr int kTiles = 2;

  TiledSquare() {
    // The bounds run from y = -1 to 1 so the plane at y = 0 lies inside them.
    const float bmin[3] = {0, -1, 0};
    const float bmax[3] = {kSize, 1, kSize};

    dtTileCacheParams cacheParams{};
    dtVcopy(cacheParams.orig, bmin);
    cacheParams.cs = kCellSize;
    cacheParams.ch = kCellHeight;
    cacheParams.width = kTileCells;
    cacheParams.height = kTileCells;
    // The tile cache takes these in world units, while the rcConfig in addTileLayers counts in
    // cells; for example, 10 cells × 0.2 = 2.0 for the height.
    cacheParams.walkableHeight = 2.0f;
    cacheParams.walkableRadius = 0.6f;
    cacheParams.walkableClimb = 0.9f;
    cacheParams.maxSimplificationError = 1.3f;
    // Room for four layers per tile, 16 in all.
    cacheParams.maxTiles = kTiles * kTiles * 4;
    cacheParams.maxObstacles = 16;
    tileCache = dtAllocTileCache();
    // The cache keeps pointers to _alloc, _compressor and _process, which live in this object and
    // are destroyed only after the destructor body has freed the cache.
    EXPECT_TRUE(dtStatusSucceed(tileCache->init(&cacheParams, &_alloc, &_compressor, &_process)));

    dtNavMeshParams meshParams{};
    dtVcopy(meshParams.orig, bmin);
    // 20 cells × 0.5 = 10 units, the same tile grid the cache uses, so cache tile (tx, ty) lands
    // at the mesh tile with the same coordinates.
    meshParams.tileWidth = kTileCells * kCellSize;
    meshParams.tileHeight = kTileCells * kCellSize;
    meshParams.maxTiles = 16;
    meshParams.maxPolys = 256;
    navMesh = dtAllocNavMesh();
    EXPECT_TRUE(dtStatusSucceed(navMesh->init(&meshParams)));

    // Each tile's layers must be in the cache before buildNavMeshTilesAt, because that call builds
    // from the compressed tiles stored at (tx, ty).
    for (int ty = 0; ty < kTiles; ++ty) {
      for (int tx = 0; tx < kTiles; ++tx) {
        addTileLayers(tx, ty, bmin, bmax);
        EXPECT_TRUE(dtStatusSucceed(tileCache->buildNavMeshTilesAt(tx, ty, navMesh))) << tx << ", " << ty;
      }
    }

    query = dtAllocNavMeshQuery();
    // 2048 is the node pool size for path searches.
    EXPECT_TRUE(dtStatusSucceed(query->init(navMesh, 2048)));
    crowd = dtAllocCrowd();
    // Up to 8 agents, each with a radius of at most 1.0; addCrowdAgent uses 0.5.
    EXPECT_TRUE(crowd->init(8, 1.0f, navMesh));
  }

  // The crowd and query refer to the nav mesh and are freed before it.
  ~TiledSquare() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeTileCache(tileCache);
    dtFreeNavMesh(navMesh);
  }

  // Copies would free the same Detour objects twice.
  TiledSquare(const TiledSquare&) = delete;
  TiledSquare& operator=(const TiledSquare&) = delete;

  // A crowd agent at the position; its id.
  int addCrowdAgent(float x, float z) {
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = 6.0f;
    params.pathOptimizationRange = 15.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS;
    // y = 0 places the agent on the plane; addAgent returns -1 if the crowd has no free slot.
    const float position[3] = {x, 0, z};
    return crowd->addAgent(position, &params);
  }

  dtNavMesh* navMesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtTileCache* tileCache = nullptr;

 private:
  // Rasterises the whole square into a heightfield covering one tile plus a border, splits it into
  // layers, and adds each layer to the cache as a tile at (tx, ty).
  void addTileLayers(int tx, int ty, const float* bmin, const float* bmax) {
    rcConfig config{};
    config.cs = kCellSize;
    config.ch = kCellHeight;
    config.walkableSlopeAngle = 45.0f;
    config.walkableHeight = 10;
    config.walkableClimb = 4;
    config.walkableRadius = 1;
    config.tileSize = kTileCells;
    // 1 + 3 = 4 border cells make the heightfield 20 + 2 × 4 = 28 cells wide. Erosion at the
    // heightfield's edge then falls inside the border that layer building trims away.
    config.borderSize = config.walkableRadius + 3;
    config.width = config.tileSize + config.borderSize * 2;
    config.height = config.tileSize + config.borderSize * 2;
    const float tileWidth = kTileCells * kCellSize;
    const float border = static_cast<float>(config.borderSize) * kCellSize;
    // For tx = 1 the border is 4 × 0.5 = 2 units, so x runs from 0 + 10 - 2 = 8 to 0 + 20 + 2 =
    // 22.
    config.bmin[0] = bmin[0] + static_cast<float>(tx) * tileWidth - border;
    config.bmin[1] = bmin[1];
    config.bmin[2] = bmin[2] + static_cast<float>(ty) * tileWidth - border;
    config.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tileWidth + border;
    config.bmax[1] = bmax[1];
    config.bmax[2] = bmin[2] + static_cast<float>(ty + 1) * tileWidth + border;

    // The square as two triangles, a little larger than the tiles' borders.
    const float verts[] = {-5, 0, -5, kSize + 5, 0, -5, kSize + 5, 0, kSize + 5, -5, 0, kSize + 5};
    // This winding gives an upward normal: for (0, 2, 1) the cross product of (30, 0, 30) and (30,
    // 0, 0) is (0, 900, 0). Reversed triangles would face down and stay unwalkable.
    const int tris[] = {0, 2, 1, 0, 3, 2};
    // Zero is Recast's null area; rcMarkWalkableTriangles raises only the triangles flat enough to
    // walk on.
    unsigned char areas[2] = {};

    rcContext context(false);
    rcHeightfield* solid = rcAllocHeightfield();
    // On failure ASSERT_TRUE returns from addTileLayers only; the constructor goes on and the
    // EXPECT on buildNavMeshTilesAt reports the empty tile.
    ASSERT_TRUE(rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax,
                                    config.cs, config.ch));
    rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, verts, 4, tris, 2, areas);
    ASSERT_TRUE(rcRasterizeTriangles(&context, verts, 4, tris, areas, 2, *solid, config.walkableClimb));
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    ASSERT_TRUE(rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact));
    rcFreeHeightField(solid);
    ASSERT_TRUE(rcErodeWalkableArea(&context, config.walkableRadius, *compact));
    rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
    // Passing the border size keeps the border cells out of the layers.
    ASSERT_TRUE(rcBuildHeightfieldLayers(&context, *compact, config.borderSize, config.walkableHeight, *layers));
    rcFreeCompactHeightfield(compact);

    for (int i = 0; i < layers->nlayers; ++i) {
      const rcHeightfieldLayer& layer = layers->layers[i];
      dtTileCacheLayerHeader header{};
      header.magic = DT_TILECACHE_MAGIC;
      header.version = DT_TILECACHE_VERSION;
      header.tx = tx;
      header.ty = ty;
      header.tlayer = i;
      dtVcopy(header.bmin, layer.bmin);
      dtVcopy(header.bmax, layer.bmax);
      // The casts narrow to the header's byte fields; a tile's layer is at most 20 cells on a
      // side.
      header.width = static_cast<unsigned char>(layer.width);
      header.height = static_cast<unsigned char>(layer.height);
      header.minx = static_cast<unsigned char>(layer.minx);
      header.maxx = static_cast<unsigned char>(layer.maxx);
      header.miny = static_cast<unsigned char>(layer.miny);
      header.maxy = static_cast<unsigned char>(layer.maxy);
      header.hmin = static_cast<unsigned short>(layer.hmin);
      header.hmax = static_cast<unsigned short>(layer.hmax);
      unsigned char* data = nullptr;
      int dataSize = 0;
      EXPECT_TRUE(dtStatusSucceed(
          dtBuildTileCacheLayer(&_compressor, &header, layer.heights, layer.areas, layer.cons, &data, &dataSize)));
      // The layer data is allocated by dtBuildTileCacheLayer, and DT_COMPRESSEDTILE_FREE_DATA
      // hands it to the cache, which frees it with the tile.
      EXPECT_TRUE(dtStatusSucceed(tileCache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr)));
    }
    // A flat plane must give at least one layer, or the tile would stay empty.
    EXPECT_GT(layers->nlayers, 0);
    rcFreeHeightfieldLayerSet(layers);
  }

  dtTileCacheAlloc _alloc;
  CopyCompressor _compressor;
  WalkableEverywhere _process;
};

class TestAgent : public kite::NavMeshAgent {
 public:
  // agentId should be a value returned by addCrowdAgent on the same square, so that the id names a
  // slot in the crowd it borrows.
  TestAgent(TiledSquare* square, int agentId, uint8_t syncFlags) {
    _crowd = square->crowd;
    _navMeshQuery = square->query;
    _agentID = agentId;
    _syncFlag = syncFlags;
    _state = STATE_WALKING;
    // The same radius addCrowdAgent gives the crowd agent.
    _param.radius = 0.5f;
  }
  // What giving the agent a destination would do.
  void moveTo(const kite::Vec3& destination) {
    _destination = destination;
    _needMove = true;
  }
  void setAutoOrientation(const kite::Vec3& axis) {
    _needAutoOrientation = true;
    _rotRefAxes = axis;
  }
  void setState(uint8_t state) { _state = state; }
  void setMoveCallback(MoveCallback callback) { _moveCallback = std::move(callback); }
};

class TestObstacle : public kite::NavMeshObstacle {
 public:
  // addObstacle only queues the obstacle in the tile cache; the tiles change once the cache's
  // update runs.
  TestObstacle(TiledSquare* square, const kite::Vec3& position, float radius, float height, uint8_t syncFlags) {
    _tileCache = square->tileCache;
    _radius = radius;
    _height = height;
    _syncFlag = syncFlags;
    const float at[3] = {position.x, position.y, position.z};
    // Adding fails once the cache's 16 obstacle slots are taken.
    EXPECT_TRUE(dtStatusSucceed(_tileCache->addObstacle(at, radius, height, &_obstacleID)));
  }
  // Only the fields change; the obstacle already in the tile cache keeps its old size.
  void setSize(float radius, float height) {
    _radius = radius;
    _height = height;
  }
};

class TestNavMesh : public kite::NavMesh {
 public:
  explicit TestNavMesh(TiledSquare* square) {
    _navMesh = square->navMesh;
    _navMeshQuery = square->query;
    _crowd = square->crowd;
    _tileCache = square->tileCache;
  }
  void add(kite::NavMeshAgent* agent) { _agentList.pushBack(agent); }
  void add(kite::NavMeshObstacle* obstacle) { _obstacleList.pushBack(obstacle); }
  // One off-mesh connection from a to b.
  void addOffMeshConnection(const kite::Vec3& a, const kite::Vec3& b, float radius, bool bidirectional) {
    // The post-increment gives the new connection's slot. Each connection takes six floats, a then
    // b, so the second one writes floats 6 to 11.
    const int i = _geomData.offMeshConCount++;
    float* v = &_geomData.offMeshConVerts[i * 6];
    const float ends[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    std::memcpy(v, ends, sizeof(ends));
    _geomData.offMeshConRads[i] = radius;
    _geomData.offMeshConDirs[i] = bidirectional ? 1 : 0;
  }
};

}  // namespace nav_mesh_test_support

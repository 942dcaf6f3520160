#pragma once
// Emits from the triangles of a named mesh: a triangle picked by the
// distribution, then a point inside it, on an edge or at a vertex, with its
// normal as the direction under auto direction. The triangle list is rebuilt
// empty from the mesh name; the engine has no source to fill it from, so
// until something does the emitter requests nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "particle3d/script/PSEmitter.h"

namespace kite {

class PSMeshSurfaceEmitter : public PSEmitter {
 public:
  static constexpr const char* TYPE = "MeshSurface";

  enum Distribution : uint32_t {
    MSD_HOMOGENEOUS = 0,
    MSD_HETEROGENEOUS_1 = 1,
    MSD_HETEROGENEOUS_2 = 2,
    MSD_VERTEX = 3,
    MSD_EDGE = 4,
  };

  struct Triangle {
    // Never read.
    float squareSurface = 0.0f;
    Vec3 surfaceNormal;
    Vec3 v1;
    Vec3 v2;
    Vec3 v3;
    Vec3 vertexNormal1;
    Vec3 vertexNormal2;
    Vec3 vertexNormal3;
    // Edges v1→v2, v2→v3, v3→v1.
    Vec3 edgeNormal1;
    Vec3 edgeNormal2;
    Vec3 edgeNormal3;
  };

  struct MeshInfo {
    std::vector<Triangle> triangles;
    uint32_t distribution = MSD_HOMOGENEOUS;
  };

  // Autoreleased.
  static PSMeshSurfaceEmitter* create();

  void prepare() override;
  // Nothing while there is no triangle to emit from.
  unsigned int calculateRequestedParticles(float deltaTime) override;
  PSEmitter* clone() override;
  void copyAttributesTo(PSEmitter* emitter) override;
  void initParticlePosition(PSParticle3D* particle) override;
  void initParticleDirection(PSParticle3D* particle) override;

  // Rebuilds the triangle record when `build` is true.
  void setMeshName(const std::string& name, bool build = true);
  const std::string& getMeshName() const { return _meshName; }
  // A new, empty triangle record with the current distribution.
  void buildMeshInfo();
  MeshInfo* getMeshInfo() const { return _meshInfo.get(); }
  // Used by the next rebuild of the record.
  void setDistribution(uint32_t distribution) { _distribution = distribution; }
  uint32_t getDistribution() const { return _distribution; }
  void setScale(const Vec3& scale) { _scale = scale; }
  const Vec3& getScale() const { return _scale; }
  size_t getTriangleIndex() const { return _triangleIndex; }

 private:
  size_t chooseTriangle() const;
  // A point on the triangle and its normal, as the record's distribution
  // says.
  void pointOn(const Triangle& triangle, Vec3* point, Vec3* normal) const;

  std::string _meshName;
  Quaternion _orientation;
  Vec3 _scale{1.0f, 1.0f, 1.0f};
  uint32_t _distribution = MSD_HOMOGENEOUS;
  std::unique_ptr<MeshInfo> _meshInfo;
  size_t _triangleIndex = 0;
  bool _directionSet = false;
};

}  // namespace kite

#pragma once
// Draws every live particle as a billboard: a quad of its width and height
// in its colour, oriented by one of six billboard types, anchored on the
// particle by one of nine origins, turned (or its texture turned) by the
// particle's z rotation, and textured with one cell of a texture grid.
// The vertex and index lists follow the live count; one mesh command per
// frame draws them all.
#include <cstdint>
#include <string>

#include "math/Vec3.h"
#include "particle3d/script/PSParticle3DEntityRender.h"

namespace kite {

class PSParticle3D;

class PSParticle3DQuadRender : public PSParticle3DEntityRender {
 public:
  enum BillboardType : int32_t {
    POINT = 0,
    ORIENTED_COMMON = 1,
    ORIENTED_SELF = 2,
    ORIENTED_SHAPE = 3,
    PERPENDICULAR_COMMON = 4,
    PERPENDICULAR_SELF = 5,
  };
  enum BillboardOrigin : int32_t {
    TOP_LEFT = 0,
    TOP_CENTER = 1,
    TOP_RIGHT = 2,
    CENTER_LEFT = 3,
    CENTER = 4,
    CENTER_RIGHT = 5,
    BOTTOM_LEFT = 6,
    BOTTOM_CENTER = 7,
    BOTTOM_RIGHT = 8,
  };
  enum BillboardRotationType : int32_t { TEXCOORD = 0, VERTEX = 1 };

  static constexpr size_t VERTICES_PER_QUAD = 4;
  static constexpr size_t INDICES_PER_QUAD = 6;

  // Autoreleased; untextured when the texture does not load.
  static PSParticle3DQuadRender* create(const std::string& textureFile = "");

  void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
  PSRender* clone() override;
  // Every setting; the target's face culling stays as it is.
  void copyAttributesTo(PSParticle3DQuadRender* render);

  // The perpendicular types are seen from both sides: face culling off.
  void setBillboardType(int32_t type);
  int32_t getBillboardType() const { return _billboardType; }
  void setBillboardOrigin(int32_t origin) { _billboardOrigin = origin; }
  int32_t getBillboardOrigin() const { return _billboardOrigin; }
  void setBillboardRotationType(int32_t type) { _billboardRotationType = type; }
  int32_t getBillboardRotationType() const { return _billboardRotationType; }
  void setCommonDirection(const Vec3& direction) { _commonDirection = direction; }
  const Vec3& getCommonDirection() const { return _commonDirection; }
  void setCommonUpVector(const Vec3& up) { _commonUpVector = up; }
  const Vec3& getCommonUpVector() const { return _commonUpVector; }
  // The texture grid; a count of 0 is taken as 1.
  void setTextureCoordsRows(uint16_t rows);
  uint16_t getTextureCoordsRows() const { return _textureCoordsRows; }
  void setTextureCoordsColumns(uint16_t columns);
  uint16_t getTextureCoordsColumns() const { return _textureCoordsColumns; }

  // Writes the particle's grid cell into its texture corners; a cell past
  // the last one takes the last. Nothing changes with a 1 × 1 grid.
  void fitTextureCell(PSParticle3D* particle) const;

 protected:
  friend class PSParticle3DEntityRender;
  PSParticle3DQuadRender() { _skipsSystemRotation = false; }
  // Indices are written per frame, with the vertices.
  void buildSlots() override {}
  size_t verticesPerSlot() const override { return VERTICES_PER_QUAD; }
  size_t indicesPerSlot() const override { return INDICES_PER_QUAD; }

 private:
  struct Basis {
    Vec3 up;
    Vec3 right;
    Vec3 axis;
  };
  // The camera's right, up and backward vectors (columns of its world
  // transform).
  struct CameraVectors {
    Vec3 right;
    Vec3 up;
    Vec3 backward;
  };
  Basis basisFor(const PSParticle3D* particle, const CameraVectors& camera) const;
  bool basisPerParticle() const;
  void writeQuad(const PSParticle3D* particle, const Basis& basis, float offsetX, float offsetY, size_t slot);

  int32_t _billboardType = POINT;
  int32_t _billboardOrigin = CENTER;
  int32_t _billboardRotationType = TEXCOORD;
  Vec3 _commonDirection{0.0f, 0.0f, 1.0f};
  Vec3 _commonUpVector{0.0f, 1.0f, 0.0f};
  uint16_t _textureCoordsRows = 1;
  uint16_t _textureCoordsColumns = 1;
  float _rowStep = 1.0f;
  float _columnStep = 1.0f;
};

}  // namespace kite

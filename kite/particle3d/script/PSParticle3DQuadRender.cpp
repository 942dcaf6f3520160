/*
 * Builds one quad per live particle each frame into the inherited vertex and index lists, then
 * submits them all in one draw. The quad's axes are worked out once per frame for the
 * camera-facing and common-direction types, and per particle for the types that follow a
 * particle's direction or orientation. Each quad is anchored by the origin offsets and gets its
 * grid cell written into the particle's texture corners. Its z rotation turns either the texture
 * coordinates or the corners. The setters keep both grid counts at least 1 and keep each step
 * equal to 1 over its count.
 */
#include "particle3d/script/PSParticle3DQuadRender.h"

#include <algorithm>
#include <cmath>

#include "math/Mat4.h"
#include "particle3d/ParticleSystem3D.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleDrawing.h"

namespace kite {

namespace ps_quad_render {

// Offsets of the particle position on its quad, in half-width and
// half-height vectors, by origin.
constexpr float kOriginX[9] = {+1, 0, -1, +1, 0, -1, +1, 0, -1};
// Example: TOP_LEFT (index 0) gives (+1, -1), so the shift is halfWidth - halfHeight. The corners
// then run from the particle rightwards and downwards, which puts the particle at the quad's
// upper-left corner. CENTER gives (0, 0), a quad centred on the particle.
constexpr float kOriginY[9] = {-1, -1, -1, 0, 0, 0, +1, +1, +1};

Vec3 crossOf(const Vec3& a, const Vec3& b) {
  Vec3 result;
  Vec3::cross(a, b, &result);
  return result;
}

}  // namespace ps_quad_render

PSParticle3DQuadRender* PSParticle3DQuadRender::create(const std::string& textureFile) {
  return createWithTexture<PSParticle3DQuadRender>(textureFile);
}

// The copy is built with the same texture file and then takes every other setting; null when
// create fails.
PSRender* PSParticle3DQuadRender::clone() {
  PSParticle3DQuadRender* copy = create(_textureFile);
  if (copy != nullptr) copyAttributesTo(copy);
  return copy;
}

void PSParticle3DQuadRender::copyAttributesTo(PSParticle3DQuadRender* render) {
  // Copying into itself or into null does nothing.
  if (render == nullptr || render == this) return;
  PSRender::copyAttributesTo(render);
  render->_billboardType = _billboardType;
  render->_billboardOrigin = _billboardOrigin;
  render->_billboardRotationType = _billboardRotationType;
  render->_commonDirection = _commonDirection;
  render->_commonUpVector = _commonUpVector;
  render->_textureCoordsRows = _textureCoordsRows;
  render->_textureCoordsColumns = _textureCoordsColumns;
  render->_rowStep = _rowStep;
  render->_columnStep = _columnStep;
}

void PSParticle3DQuadRender::setBillboardType(int32_t type) {
  _billboardType = type;
  // Culling stays on for the camera-facing types and is turned off for the two perpendicular ones.
  _ownStateBlock->setCullFace(type != PERPENDICULAR_COMMON && type != PERPENDICULAR_SELF);
}

void PSParticle3DQuadRender::setTextureCoordsRows(uint16_t rows) {
  // A zero count is taken as 1, so the step is never a division by zero; 4 rows give a step of
  // 0.25.
  _textureCoordsRows = rows == 0 ? 1 : rows;
  _rowStep = 1.0f / _textureCoordsRows;
}

void PSParticle3DQuadRender::setTextureCoordsColumns(uint16_t columns) {
  _textureCoordsColumns = columns == 0 ? 1 : columns;
  _columnStep = 1.0f / _textureCoordsColumns;
}

void PSParticle3DQuadRender::fitTextureCell(PSParticle3D* particle) const {
  const unsigned rows = _textureCoordsRows;
  const unsigned columns = _textureCoordsColumns;
  // With a 1 × 1 grid the particle's texture corners stay as they already are.
  if (rows == 1 && columns == 1) return;
  // An index past the last cell takes the last one: in a 2 × 3 grid an index of 9 becomes 5.
  const unsigned cell = std::min<unsigned>(particle->textureCoordsCurrent, rows * columns - 1);
  const unsigned row = cell / columns;
  const unsigned column = cell - row * columns;
  const float left = static_cast<float>(column) * _columnStep;
  // Row 0 is the top row of the texture. In a 2 × 3 grid, cell 4 gives row 1 and column 1, so its
  // corners are (1/3, 0) to (2/3, 0.5), in the bottom row.
  const float bottom = static_cast<float>(rows - 1 - row) * _rowStep;
  particle->textureCorner1 = Vec2(left, bottom);
  particle->textureCorner2 = Vec2(left + _columnStep, bottom + _rowStep);
}

bool PSParticle3DQuadRender::basisPerParticle() const {
  // Only these types read the particle, so render can call basisFor with a null particle for every
  // other type.
  return _billboardType == ORIENTED_SELF || _billboardType == ORIENTED_SHAPE || _billboardType == PERPENDICULAR_SELF;
}

PSParticle3DQuadRender::Basis PSParticle3DQuadRender::basisFor(const PSParticle3D* particle,
                                                               const CameraVectors& camera) const {
  using ps_quad_render::crossOf;
  Basis basis;
  switch (_billboardType) {
    case ORIENTED_COMMON:
      // The quad's up follows the common direction, and its right is perpendicular to both that
      // direction and the view axis.
      basis.up = _commonDirection.getNormalized();
      basis.right = crossOf(basis.up, camera.backward).getNormalized();
      basis.axis = camera.backward;
      break;
    case ORIENTED_SELF:
      basis.up = particle->direction.getNormalized();
      basis.right = crossOf(particle->direction, camera.backward).getNormalized();
      basis.axis = camera.backward;
      break;
    case ORIENTED_SHAPE: {
      const Quaternion& q = particle->orientation;
      // The up vector is the quaternion's x, y, z part, normalised.
      basis.up = Vec3(q.x, q.y, q.z).getNormalized();
      basis.right = crossOf(basis.up, camera.backward).getNormalized();
      basis.axis = camera.backward;
      break;
    }
    case PERPENDICULAR_COMMON:
      basis.up = _commonUpVector.getNormalized();
      // The quad lies across the common direction, with that direction as its rotation axis.
      basis.right = crossOf(basis.up, _commonDirection).getNormalized();
      basis.axis = _commonDirection;
      break;
    case PERPENDICULAR_SELF: {
      const Vec3 direction = particle->direction.getNormalized();
      // Builds a perpendicular basis around the particle's direction: right from the common up
      // vector and the direction, then up from the direction and that right.
      basis.right = crossOf(_commonUpVector, direction).getNormalized();
      basis.up = crossOf(direction, basis.right).getNormalized();
      basis.axis = direction;
      break;
    }
    default:
      // POINT, and any value outside the enum, faces the camera.
      basis.up = camera.up;
      basis.right = camera.right;
      basis.axis = camera.backward;
      break;
  }
  return basis;
}

void PSParticle3DQuadRender::writeQuad(const PSParticle3D* particle, const Basis& basis, float offsetX, float offsetY,
                                       size_t slot) {
  const Vec3 halfWidth = basis.right * (particle->width * 0.5f);
  const Vec3 halfHeight = basis.up * (particle->height * 0.5f);
  // Example: CENTER_RIGHT gives offsets (-1, 0), so the shift is -halfWidth. The quad then spans
  // from -2 halfWidth to 0 across, which puts the particle on its right edge.
  const Vec3 shift = halfWidth * offsetX + halfHeight * offsetY;
  // Corner offsets in vertex order: lower left, lower right, upper left,
  // upper right.
  Vec3 corners[VERTICES_PER_QUAD] = {shift - halfWidth - halfHeight, shift + halfWidth - halfHeight,
                                     shift - halfWidth + halfHeight, shift + halfWidth + halfHeight};
  const float left = particle->textureCorner1.x;
  const float bottom = particle->textureCorner1.y;
  const float right = particle->textureCorner2.x;
  const float top = particle->textureCorner2.y;
  Vec2 texCoords[VERTICES_PER_QUAD] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
  const float angle = particle->zRotation;
  // A zero angle leaves both the corners and the texture coordinates as they are, and skips the
  // trigonometry.
  if (angle == 0.0f) {
    // Unturned: the rectangle as it is, whichever the rotation type.
  } else if (_billboardRotationType == TEXCOORD) {
    // The texture coordinates turn about the centre of the particle's cell while the corners stay
    // put. At a quarter turn, the lower-left coordinate moves to where the lower-right one was.
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float centreU = left + (right - left) * 0.5f;
    const float centreV = bottom + (top - bottom) * 0.5f;
    for (Vec2& texCoord : texCoords) {
      const float du = texCoord.x - centreU;
      const float dv = texCoord.y - centreV;
      texCoord = Vec2(centreU + cosine * du + sine * dv, centreV - sine * du + cosine * dv);
    }
  } else {
    Mat4 rotation;
    // The corners are offsets from the particle, so the quad turns about the particle's position
    // around the basis axis. With an off-centre origin, that point is not the quad's centre.
    Mat4::createRotation(basis.axis, -angle, &rotation);
    for (Vec3& corner : corners) rotation.transformVector(&corner);
  }
  // Slot n writes vertices 4n to 4n + 3 and indices 6n to 6n + 5.
  ParticleVertex* out = &_vertices[slot * VERTICES_PER_QUAD];
  for (size_t i = 0; i < VERTICES_PER_QUAD; ++i) {
    out[i].position = particle->position + corners[i];
    out[i].texCoord = texCoords[i];
    out[i].colour = particle->color;
  }

  // The indices are 16-bit, matching the unsigned short index type the mesh is drawn with.
  const auto base = static_cast<uint16_t>(slot * VERTICES_PER_QUAD);
  uint16_t* index = &_indices[slot * INDICES_PER_QUAD];
  // Two triangles: lower left, lower right, upper right, then lower left, upper right, upper left.
  index[0] = base;
  index[1] = static_cast<uint16_t>(base + 1);
  index[2] = static_cast<uint16_t>(base + 3);
  index[3] = base;
  index[4] = static_cast<uint16_t>(base + 3);
  index[5] = static_cast<uint16_t>(base + 2);
}

void PSParticle3DQuadRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
  // Nothing is drawn when the renderer is hidden, when there is no system, or when the system's
  // pool is empty.
  if (!_isVisible || system == nullptr || system->getParticlePool().empty()) return;
  // The buffers are sized for the system's quota; when they are not ready, nothing is drawn this
  // frame.
  if (!ensureBuffers(system->getParticleQuota())) return;

  ParticlePool& pool = system->getParticlePool();
  // At most one quad per slot the buffers hold, however many particles are alive.
  const size_t drawable = std::min(pool.getActiveParticleCount(), _slotCount);
  // The lists follow the live count; their capacity stays from the first
  // frame, so shrinking and growing again allocates nothing.
  _vertices.resize(drawable * VERTICES_PER_QUAD);
  _indices.resize(drawable * INDICES_PER_QUAD);

  // Without a visiting camera this is the identity, so the camera vectors are the world x, y and z
  // axes.
  const Mat4 cameraWorld = PSParticleDrawing::visitingCameraTransform();
  const CameraVectors camera{Vec3(cameraWorld.m[0], cameraWorld.m[1], cameraWorld.m[2]),
                             Vec3(cameraWorld.m[4], cameraWorld.m[5], cameraWorld.m[6]),
                             Vec3(cameraWorld.m[8], cameraWorld.m[9], cameraWorld.m[10])};
  const bool perParticle = basisPerParticle();
  Basis basis;
  // For the types that do not read the particle, the basis is worked out once per frame.
  if (!perParticle) basis = basisFor(nullptr, camera);
  // An origin outside the nine known ones centres the quad.
  const bool knownOrigin = _billboardOrigin >= 0 && _billboardOrigin < 9;
  const float offsetX = knownOrigin ? ps_quad_render::kOriginX[_billboardOrigin] : 0.0f;
  const float offsetY = knownOrigin ? ps_quad_render::kOriginY[_billboardOrigin] : 0.0f;

  size_t drawn = 0;
  // The loop ends at the end of the active list or at the drawable count, whichever comes first.
  // `drawn` is both the slot being written and the count submitted.
  for (Particle3D* p = pool.getFirstActive(); p != nullptr && drawn < drawable;
       p = ParticlePool::getNextInList(p), ++drawn) {
    auto* particle = static_cast<PSParticle3D*>(p);
    fitTextureCell(particle);
    if (perParticle) basis = basisFor(particle, camera);
    writeQuad(particle, basis, offsetX, offsetY, drawn);
  }
  // Only the vertices and indices written this frame are submitted.
  submit(renderer, transform, system, drawn * VERTICES_PER_QUAD, drawn * INDICES_PER_QUAD);
}

}  // namespace kite

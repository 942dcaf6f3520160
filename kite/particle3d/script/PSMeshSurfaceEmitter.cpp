/*
 * Emits particles from a triangle record built for the mesh name. `prepare` or `setMeshName`
 * creates the record, empty and with the distribution of that moment, and while it holds no
 * triangle the emitter requests and places nothing. For each particle, `initParticlePosition`
 * picks a triangle, takes a point and normal on it, and places the point in system space. When
 * auto direction is on, it also sets the direction there and `initParticleDirection` leaves it;
 * otherwise the base emitter chooses one.
 */
#include "particle3d/script/PSMeshSurfaceEmitter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "math/Mat4.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSMeshSurfaceEmitter* PSMeshSurfaceEmitter::create() {
  auto* emitter = new (std::nothrow) PSMeshSurfaceEmitter();
  if (emitter != nullptr) emitter->autorelease();
  return emitter;
}

// `copyAttributesTo` copies the name but not the record, so a copy made by `clone` gets its record
// once prepared, and only when the name is non-empty.
void PSMeshSurfaceEmitter::prepare() {
  PSEmitter::prepare();
  if (!_meshName.empty()) buildMeshInfo();
}

unsigned int PSMeshSurfaceEmitter::calculateRequestedParticles(float deltaTime) {
  // Particles from an empty list would appear wherever their records were
  // last used.
  if (_meshInfo == nullptr || _meshInfo->triangles.empty()) return 0;
  return PSEmitter::calculateRequestedParticles(deltaTime);
}

PSEmitter* PSMeshSurfaceEmitter::clone() {
  PSMeshSurfaceEmitter* copy = create();
  copyAttributesTo(copy);
  return copy;
}

void PSMeshSurfaceEmitter::copyAttributesTo(PSEmitter* emitter) {
  PSEmitter::copyAttributesTo(emitter);
  auto* mesh = dynamic_cast<PSMeshSurfaceEmitter*>(emitter);
  if (mesh == nullptr || mesh == this) return;
  mesh->_meshName = _meshName;
  mesh->_distribution = _distribution;
  mesh->_orientation = _orientation;
  mesh->_scale = _scale;
}

void PSMeshSurfaceEmitter::setMeshName(const std::string& name, bool build) {
  _meshName = name;
  if (build) buildMeshInfo();
}

// Replacing the pointer frees the old record and its triangles. The distribution is copied in, so
// a later `setDistribution` reaches `chooseTriangle` and `pointOn` only after the next rebuild.
void PSMeshSurfaceEmitter::buildMeshInfo() {
  _meshInfo = std::make_unique<MeshInfo>();
  _meshInfo->distribution = _distribution;
}

// Expects a non-empty list, as its caller checks first; with a count of 0, the `count - 1` below
// would wrap around as an unsigned size.
size_t PSMeshSurfaceEmitter::chooseTriangle() const {
  const size_t count = _meshInfo->triangles.size();
  // Distributions above heterogeneous 1 pick uniformly: with 10 triangles a draw of 0.95 gives
  // 9.5, truncated to index 9, and the min keeps a product equal to the count at the last index.
  if (_meshInfo->distribution > MSD_HETEROGENEOUS_1) {
    // Every triangle equally likely, the last one included.
    return std::min(static_cast<size_t>(randomUnit() * count), count - 1);
  }
  // Half-normal around the first triangle.
  float s = 0.0f;
  float x = 0.0f;
  // Polar method for a normally distributed value: a pair is redrawn until it falls inside the
  // unit circle, and only the magnitude of the result is kept below.
  do {
    x = randomUnit();
    const float y = randomUnit();
    s = x * x + y * y;
  } while (s >= 1.0f);
  // s is 0 only when both draws are 0; the point then sits at the centre.
  double g = s > 0.0f ? std::fabs(x * std::sqrt(-2.0 * std::log(s) / s)) : 0.0;
  // Clamped at 4 so the index stays in range: with 9 triangles, g = 2 gives 8 × 0.25 × 2 = 4, and
  // g of 4 or more gives 8, the last triangle.
  g = std::min(g, 4.0);
  return static_cast<size_t>(static_cast<double>(count - 1) * 0.25 * g);
}

void PSMeshSurfaceEmitter::pointOn(const Triangle& t, Vec3* point, Vec3* normal) const {
  switch (_meshInfo->distribution) {
    case MSD_HOMOGENEOUS:
    case MSD_HETEROGENEOUS_1:
    case MSD_HETEROGENEOUS_2: {
      float a = randomUnit();
      float b = randomUnit();
      // Folds a pair that lies outside the triangle back in: a = 0.7 and b = 0.6 sum to 1.3 and
      // become 0.3 and 0.4, leaving weight 0.3 for v3.
      if (a + b > 1.0f) {
        a = 1.0f - a;
        b = 1.0f - b;
      }
      *point = t.v1 * a + t.v2 * b + t.v3 * (1.0f - a - b);
      *normal = t.surfaceNormal;
      return;
    }
    case MSD_VERTEX: {
      // Each third of the range from 0 to 3 picks one vertex together with the normal stored for
      // that vertex.
      const float r = randomUnit() * 3.0f;
      *point = r < 1.0f ? t.v1 : r < 2.0f ? t.v2 : t.v3;
      *normal = r < 1.0f ? t.vertexNormal1 : r < 2.0f ? t.vertexNormal2 : t.vertexNormal3;
      return;
    }
    case MSD_EDGE: {
      const float f = randomUnit();
      // `f` is the place along the chosen edge, and `r` picks which of the three edges, each with
      // its own edge normal.
      const float r = randomUnit() * 3.0f;
      if (r < 1.0f) {
        *point = t.v2 + (t.v1 - t.v2) * f;
        *normal = t.edgeNormal1;
      } else if (r < 2.0f) {
        *point = t.v3 + (t.v2 - t.v3) * f;
        *normal = t.edgeNormal2;
      } else {
        *point = t.v1 + (t.v3 - t.v1) * f;
        *normal = t.edgeNormal3;
      }
      return;
    }
    // An unknown distribution gives the origin and a zero normal; under auto direction, that
    // leaves the particle where it already was.
    default:
      *point = Vec3();
      *normal = Vec3();
  }
}

void PSMeshSurfaceEmitter::initParticlePosition(PSParticle3D* particle) {
  // Cleared first, so any early return leaves the direction to the base emitter.
  _directionSet = false;
  if (_meshInfo == nullptr || _meshInfo->triangles.empty()) return;
  const Vec3 derived = getDerivedPosition();
  _triangleIndex = chooseTriangle();
  // The index is kept for `getTriangleIndex`, and the triangle is read by value.
  const Triangle triangle = _meshInfo->triangles[_triangleIndex];
  Vec3 point;
  Vec3 normal;
  pointOn(triangle, &point, &normal);
  // A zero normal under auto direction gives no usable direction, so the position is left
  // unchanged as well and only copied to `initialPosition`.
  if (_autoDirection && normal.isZero()) {
    particle->initialPosition = particle->position;
    return;
  }
  Mat4 rotation;
  systemRotation(&rotation);
  const Vec3& scale = _emitterScale;
  // The point is scaled per axis by the emitter scale, rotated by the system rotation and offset
  // by the derived position.
  particle->position = derived + rotation * Vec3(scale.x * point.x, scale.y * point.y, scale.z * point.z);
  if (_autoDirection) {
    // The angle is taken in radians here, unscaled.
    const float angle = PSDynamicAttributeHelper::calculate(_dynAngle, systemTime());
    // A nonzero angle spreads the direction randomly around the normal, using the up vector; a
    // zero angle keeps the normal itself.
    particle->direction = angle != 0.0f ? randomDeviant(normal, angle, _upVector) : normal;
    particle->initialDirection = particle->direction;
    _directionSet = true;
  }
  particle->initialPosition = particle->position;
}

void PSMeshSurfaceEmitter::initParticleDirection(PSParticle3D* particle) {
  // `initParticleDirection` reads the flag left by the latest `initParticlePosition`, so only a
  // particle placed there with auto direction keeps its surface direction.
  if (!_directionSet) PSEmitter::initParticleDirection(particle);
}

}  // namespace kite

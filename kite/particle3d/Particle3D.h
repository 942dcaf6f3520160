#pragma once
// The part of a 3D particle every renderer reads: where it is, how it is
// turned, its colour, its texture rectangle and its size.
//
// Particles are not reference counted: a system builds them once with its
// pools and the pool that holds them deletes them. The two pool links are
// the pool's own bookkeeping, so moving a particle between the active and
// free lists never allocates.
#include "math/Quaternion.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace kite {

class Particle3D {
 public:
  Particle3D() = default;
  Particle3D(const Particle3D&) = delete;
  Particle3D& operator=(const Particle3D&) = delete;
  virtual ~Particle3D() = default;

  Vec3 position;
  Quaternion orientation;
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  Vec2 textureCorner1{0.0f, 0.0f};
  Vec2 textureCorner2{1.0f, 1.0f};
  float width = 1.0f;
  float height = 1.0f;
  float depth = 1.0f;

 private:
  friend class ParticlePool;
  // Neighbours in whichever list of its pool the particle is in.
  Particle3D* _poolPrevious = nullptr;
  Particle3D* _poolNext = nullptr;
  // Part of an array the pool deletes whole.
  bool _inBlock = false;
};

}  // namespace kite

#pragma once
// The particle of the script-driven system: what emitters, affectors,
// observers, event handlers, behaviours and renderers read and write while
// it lives. Built once with its pool and recycled: emission overwrites only
// what it sets, so a recycled particle keeps its other fields.
//
// A particle owns its behaviour copies (released at deletion) and holds
// one reference to `emittedObject`, which the owning system releases
// before it deletes the particle.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "particle3d/Particle3D.h"

namespace kite {

class PSBehaviour;
class PSEmitter;
class Ref;

class PSParticle3D : public Particle3D {
 public:
  enum ParticleType : uint32_t { PT_VISUAL = 0, PT_TECHNIQUE = 1, PT_EMITTER = 2 };
  enum EventFlags : uint32_t { PEF_EXPIRED = 1, PEF_EMITTED = 2, PEF_COLLIDED = 4 };

  PSParticle3D() = default;
  ~PSParticle3D() override;

  // The current speed: the emission speed scaled by how the direction's
  // length changed since emission.
  float calculateVelocity() const;
  // Stores each non-zero size and recomputes the radius.
  void setOwnDimensions(float newWidth, float newHeight, float newDepth) {
    ownDimensions = true;
    if (newWidth != 0.0f) width = newWidth;
    if (newHeight != 0.0f) height = newHeight;
    if (newDepth != 0.0f) depth = newDepth;
    calculateBoundingSphereRadius();
  }
  // Half the largest edge.
  void calculateBoundingSphereRadius() { radius = 0.5f * std::max({width, height, depth}); }
  // Updates the life fraction and runs the particle's behaviours.
  void process(float deltaTime) {
    timeFraction = (totalTimeToLive - timeToLive) / totalTimeToLive;
    if (!behaviours.empty()) processBehaviours(deltaTime);
  }
  // Appends a clone of each behaviour, retained.
  void copyBehaviours(const std::vector<PSBehaviour*>& templates);

  // The fields every frame reads or writes come first, so a particle's
  // frame touches as few cache lines as possible.
  float timeToLive = 10.0f;
  float totalTimeToLive = 10.0f;
  float timeFraction = 0.0f;
  uint32_t eventFlags = 0;
  uint32_t particleType = PT_VISUAL;
  bool frozen = false;
  bool ownDimensions = false;
  bool textureAnimationDirectionUp = true;
  uint16_t textureCoordsCurrent = 0;
  // The emitter that emitted the particle; not retained.
  PSEmitter* parentEmitter = nullptr;
  std::vector<PSBehaviour*> behaviours;
  // Velocity: direction times speed, units per second.
  Vec3 direction;
  // Position before this frame's motion.
  Vec3 latestPosition;
  Vec3 rotationAxis{0.0f, 0.0f, 1.0f};
  float rotationSpeed = 0.0f;
  float radius = 0.87f;
  float textureAnimationTimeStep = 0.1f;
  float textureAnimationTimeStepCount = 0.0f;
  float zRotation = 0.0f;
  float zRotationSpeed = 0.0f;
  float mass = 1.0f;

  // Set at emission, read by fewer components.
  Vec3 initialPosition;
  Vec3 initialDirection;
  float initialDirectionLength = 0.0f;
  float initialVelocity = 0.0f;
  float initialScaledDirectionLength = 0.0f;
  Vec4 initialColor{1.0f, 1.0f, 1.0f, 1.0f};
  Quaternion initialOrientation;
  // Not owned by the particle: the pool builder takes one reference.
  Ref* emittedObject = nullptr;
  // Attached by beam and ribbon-trail renderers between emission and expiry.
  Ref* visualData = nullptr;

 private:
  void processBehaviours(float deltaTime);
};

}  // namespace kite

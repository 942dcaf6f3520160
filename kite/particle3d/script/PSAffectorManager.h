/*
 * Declares a singleton that owns one translator object per affector type as plain members. Every
 * compilation therefore shares the same translator instances for the life of the program. The
 * translator headers are included in full because the translators are held by value, while the
 * affector classes are needed only where the factory is defined.
 */
#pragma once
// The registry of affector types: one translator per type name and the
// affectors made by name (the affector translator and technique copies use
// it). Names are matched exactly, in registration order.
#include <string>

#include "particle3d/script/PSBaseForceAffectorTranslator.h"
#include "particle3d/script/PSColorAffectorTranslator.h"
#include "particle3d/script/PSGeometryRotatorTranslator.h"
#include "particle3d/script/PSGravityAffectorTranslator.h"
#include "particle3d/script/PSJetAffectorTranslator.h"
#include "particle3d/script/PSLinearForceAffectorTranslator.h"
#include "particle3d/script/PSScaleAffectorTranslator.h"
#include "particle3d/script/PSScaleVelocityAffectorTranslator.h"
#include "particle3d/script/PSSineForceAffectorTranslator.h"
#include "particle3d/script/PSTextureAnimatorTranslator.h"
#include "particle3d/script/PSTextureRotatorTranslator.h"
#include "particle3d/script/PSVortexAffectorTranslator.h"
#include "particle3d/script/PSAlignAffectorTranslator.h"
#include "particle3d/script/PSBaseColliderTranslator.h"
#include "particle3d/script/PSBoxColliderTranslator.h"
#include "particle3d/script/PSCollisionAvoidanceAffectorTranslator.h"
#include "particle3d/script/PSFlockCenteringAffectorTranslator.h"
#include "particle3d/script/PSForceFieldAffectorTranslator.h"
#include "particle3d/script/PSInterParticleColliderTranslator.h"
#include "particle3d/script/PSLineAffectorTranslator.h"
#include "particle3d/script/PSParticleFollowerTranslator.h"
#include "particle3d/script/PSPathFollowerTranslator.h"
#include "particle3d/script/PSPlaneColliderTranslator.h"
#include "particle3d/script/PSRandomiserTranslator.h"
#include "particle3d/script/PSSphereColliderTranslator.h"
#include "particle3d/script/PSVelocityMatchingAffectorTranslator.h"

namespace kite {

// Only a pointer to the base affector is returned here, so a forward declaration suffices.
class PSAffector;

// The private constructor keeps other code from constructing one; use Instance.
class PSAffectorManager {
 public:
  // Returns the one shared instance, never null.
  static PSAffectorManager* Instance();

  // The type's translator, or null.
  PSScriptTranslator* getTranslator(const std::string& type);
  // A new autoreleased affector of the type, or null (also for the names
  // that only group common properties).
  PSAffector* createAffector(const std::string& type);

 private:
  // Default member construction builds all the translators at once, on the first call to Instance.
  PSAffectorManager() = default;

  // Serves the force placeholder name rather than an affector class.
  PSBaseForceAffectorTranslator _baseForceAffectorTranslator;
  PSColorAffectorTranslator _colorAffectorTranslator;
  PSGeometryRotatorTranslator _geometryRotatorTranslator;
  PSGravityAffectorTranslator _gravityAffectorTranslator;
  PSJetAffectorTranslator _jetAffectorTranslator;
  PSLinearForceAffectorTranslator _linearForceAffectorTranslator;
  PSScaleAffectorTranslator _scaleAffectorTranslator;
  PSScaleVelocityAffectorTranslator _scaleVelocityAffectorTranslator;
  PSSineForceAffectorTranslator _sineForceAffectorTranslator;
  PSTextureAnimatorTranslator _textureAnimatorTranslator;
  PSTextureRotatorTranslator _textureRotatorTranslator;
  PSVortexAffectorTranslator _vortexAffectorTranslator;
  PSAlignAffectorTranslator _alignAffectorTranslator;
  // Serves the collider placeholder name rather than an affector class.
  PSBaseColliderTranslator _baseColliderTranslator;
  PSBoxColliderTranslator _boxColliderTranslator;
  PSCollisionAvoidanceAffectorTranslator _collisionAvoidanceAffectorTranslator;
  PSFlockCenteringAffectorTranslator _flockCenteringAffectorTranslator;
  PSForceFieldAffectorTranslator _forceFieldAffectorTranslator;
  // Paired with the inter-particle collider's TYPE in getTranslator.
  PSInterParticleColliderTranslator _interParticleColliderTranslator;
  PSLineAffectorTranslator _lineAffectorTranslator;
  PSParticleFollowerTranslator _particleFollowerTranslator;
  PSPathFollowerTranslator _pathFollowerTranslator;
  PSPlaneColliderTranslator _planeColliderTranslator;
  PSRandomiserTranslator _randomiserTranslator;
  PSSphereColliderTranslator _sphereColliderTranslator;
  // Adding a type means a member here plus its include and a branch in each lookup of the manager.
  PSVelocityMatchingAffectorTranslator _velocityMatchingAffectorTranslator;
};

}  // namespace kite

/*
 * Maps affector type names to their translator and to a factory for each affector class. Both
 * lookups compare the name with each type's TYPE constant in turn and return the first match, so
 * order only matters if two constants were equal. The two placeholder names reach a translator for
 * the shared force or collider keywords but have no branch in createAffector, so asking it for
 * them yields null. The returned translator pointers point at members of the single instance and
 * stay valid for the program's life, while each createAffector call makes a new object.
 */
#include "particle3d/script/PSAffectorManager.h"

#include "particle3d/script/PSColorAffector.h"
#include "particle3d/script/PSGeometryRotator.h"
#include "particle3d/script/PSGravityAffector.h"
#include "particle3d/script/PSJetAffector.h"
#include "particle3d/script/PSLinearForceAffector.h"
#include "particle3d/script/PSScaleAffector.h"
#include "particle3d/script/PSScaleVelocityAffector.h"
#include "particle3d/script/PSSineForceAffector.h"
#include "particle3d/script/PSTextureAnimator.h"
#include "particle3d/script/PSTextureRotator.h"
#include "particle3d/script/PSVortexAffector.h"
#include "particle3d/script/PSAlignAffector.h"
#include "particle3d/script/PSBoxCollider.h"
#include "particle3d/script/PSCollisionAvoidanceAffector.h"
#include "particle3d/script/PSFlockCenteringAffector.h"
#include "particle3d/script/PSForceFieldAffector.h"
#include "particle3d/script/PSParticle3DInterParticleCollider.h"
#include "particle3d/script/PSLineAffector.h"
#include "particle3d/script/PSParticleFollower.h"
#include "particle3d/script/PSPathFollower.h"
#include "particle3d/script/PSPlaneCollider.h"
#include "particle3d/script/PSRandomiser.h"
#include "particle3d/script/PSSphereCollider.h"
#include "particle3d/script/PSVelocityMatchingAffector.h"

namespace kite {

namespace ps_affector_manager {

// Stands for the common force properties: it has a translator but no
// affector of its own.
constexpr const char* kBaseForceType = "Dummy01";
// Likewise for the common collider properties.
constexpr const char* kBaseColliderType = "Dummy02";

}  // namespace ps_affector_manager

// A function-local static: built on first use, with initialisation that C++ makes thread-safe, and
// destroyed at program exit along with its translators.
PSAffectorManager* PSAffectorManager::Instance() {
  static PSAffectorManager instance;
  return &instance;
}

// Called by the affector translator with the object's name word; null means the type is unknown,
// and that translator then builds nothing and reports nothing.
PSScriptTranslator* PSAffectorManager::getTranslator(const std::string& type) {
  // The force placeholder's translator handles properties shared by force affectors; it has no
  // matching branch in createAffector.
  if (type == ps_affector_manager::kBaseForceType) return &_baseForceAffectorTranslator;
  if (type == PSColorAffector::TYPE) return &_colorAffectorTranslator;
  if (type == PSGeometryRotator::TYPE) return &_geometryRotatorTranslator;
  if (type == PSGravityAffector::TYPE) return &_gravityAffectorTranslator;
  if (type == PSJetAffector::TYPE) return &_jetAffectorTranslator;
  if (type == PSLinearForceAffector::TYPE) return &_linearForceAffectorTranslator;
  if (type == PSScaleAffector::TYPE) return &_scaleAffectorTranslator;
  if (type == PSScaleVelocityAffector::TYPE) return &_scaleVelocityAffectorTranslator;
  if (type == PSSineForceAffector::TYPE) return &_sineForceAffectorTranslator;
  if (type == PSTextureAnimator::TYPE) return &_textureAnimatorTranslator;
  if (type == PSTextureRotator::TYPE) return &_textureRotatorTranslator;
  if (type == PSVortexAffector::TYPE) return &_vortexAffectorTranslator;
  if (type == PSAlignAffector::TYPE) return &_alignAffectorTranslator;
  // Same for the collider placeholder and the shared collider keywords (friction, bouncyness,
  // intersection, collision type).
  if (type == ps_affector_manager::kBaseColliderType) return &_baseColliderTranslator;
  if (type == PSBoxCollider::TYPE) return &_boxColliderTranslator;
  if (type == PSCollisionAvoidanceAffector::TYPE) return &_collisionAvoidanceAffectorTranslator;
  if (type == PSFlockCenteringAffector::TYPE) return &_flockCenteringAffectorTranslator;
  if (type == PSForceFieldAffector::TYPE) return &_forceFieldAffectorTranslator;
  // The translator member's name differs from the class name; the pairing rests on this branch
  // alone.
  if (type == PSParticle3DInterParticleCollider::TYPE) return &_interParticleColliderTranslator;
  if (type == PSLineAffector::TYPE) return &_lineAffectorTranslator;
  if (type == PSParticleFollower::TYPE) return &_particleFollowerTranslator;
  if (type == PSPathFollower::TYPE) return &_pathFollowerTranslator;
  if (type == PSPlaneCollider::TYPE) return &_planeColliderTranslator;
  if (type == PSRandomiser::TYPE) return &_randomiserTranslator;
  if (type == PSSphereCollider::TYPE) return &_sphereColliderTranslator;
  if (type == PSVelocityMatchingAffector::TYPE) return &_velocityMatchingAffectorTranslator;
  // Any other name, including an empty one, has no translator.
  return nullptr;
}

// Each branch calls the type's create, which, as Align's does, allocates without throwing and
// autoreleases, so a failed allocation also comes back as null.
PSAffector* PSAffectorManager::createAffector(const std::string& type) {
  // A type added here also needs a branch in getTranslator and a translator member, or its scripts
  // are dropped before this is reached.
  if (type == PSColorAffector::TYPE) return PSColorAffector::create();
  if (type == PSGeometryRotator::TYPE) return PSGeometryRotator::create();
  if (type == PSGravityAffector::TYPE) return PSGravityAffector::create();
  if (type == PSJetAffector::TYPE) return PSJetAffector::create();
  if (type == PSLinearForceAffector::TYPE) return PSLinearForceAffector::create();
  if (type == PSScaleAffector::TYPE) return PSScaleAffector::create();
  if (type == PSScaleVelocityAffector::TYPE) return PSScaleVelocityAffector::create();
  if (type == PSSineForceAffector::TYPE) return PSSineForceAffector::create();
  if (type == PSTextureAnimator::TYPE) return PSTextureAnimator::create();
  if (type == PSTextureRotator::TYPE) return PSTextureRotator::create();
  if (type == PSVortexAffector::TYPE) return PSVortexAffector::create();
  if (type == PSAlignAffector::TYPE) return PSAlignAffector::create();
  if (type == PSBoxCollider::TYPE) return PSBoxCollider::create();
  if (type == PSCollisionAvoidanceAffector::TYPE) return PSCollisionAvoidanceAffector::create();
  if (type == PSFlockCenteringAffector::TYPE) return PSFlockCenteringAffector::create();
  if (type == PSForceFieldAffector::TYPE) return PSForceFieldAffector::create();
  if (type == PSParticle3DInterParticleCollider::TYPE) return PSParticle3DInterParticleCollider::create();
  if (type == PSLineAffector::TYPE) return PSLineAffector::create();
  if (type == PSParticleFollower::TYPE) return PSParticleFollower::create();
  if (type == PSPathFollower::TYPE) return PSPathFollower::create();
  if (type == PSPlaneCollider::TYPE) return PSPlaneCollider::create();
  if (type == PSRandomiser::TYPE) return PSRandomiser::create();
  if (type == PSSphereCollider::TYPE) return PSSphereCollider::create();
  if (type == PSVelocityMatchingAffector::TYPE) return PSVelocityMatchingAffector::create();
  // Unknown names and the two placeholder names end here.
  return nullptr;
}

}  // namespace kite

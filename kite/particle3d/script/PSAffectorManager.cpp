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

namespace kite {

namespace ps_affector_manager {

// Stands for the common force properties: it has a translator but no
// affector of its own.
constexpr const char* kBaseForceType = "Dummy01";

}  // namespace ps_affector_manager

PSAffectorManager* PSAffectorManager::Instance() {
  static PSAffectorManager instance;
  return &instance;
}

PSScriptTranslator* PSAffectorManager::getTranslator(const std::string& type) {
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
  return nullptr;
}

PSAffector* PSAffectorManager::createAffector(const std::string& type) {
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
  return nullptr;
}

}  // namespace kite

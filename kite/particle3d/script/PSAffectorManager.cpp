#include "particle3d/script/PSAffectorManager.h"

#include "particle3d/script/PSColorAffector.h"
#include "particle3d/script/PSScaleAffector.h"
#include "particle3d/script/PSScaleVelocityAffector.h"

namespace kite {

PSAffectorManager* PSAffectorManager::Instance() {
  static PSAffectorManager instance;
  return &instance;
}

PSScriptTranslator* PSAffectorManager::getTranslator(const std::string& type) {
  if (type == PSColorAffector::TYPE) return &_colorAffectorTranslator;
  if (type == PSScaleAffector::TYPE) return &_scaleAffectorTranslator;
  if (type == PSScaleVelocityAffector::TYPE) return &_scaleVelocityAffectorTranslator;
  return nullptr;
}

PSAffector* PSAffectorManager::createAffector(const std::string& type) {
  if (type == PSColorAffector::TYPE) return PSColorAffector::create();
  if (type == PSScaleAffector::TYPE) return PSScaleAffector::create();
  if (type == PSScaleVelocityAffector::TYPE) return PSScaleVelocityAffector::create();
  return nullptr;
}

}  // namespace kite

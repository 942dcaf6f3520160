#include "particle3d/script/PSEmitterManager.h"

#include "particle3d/script/PSBoxEmitter.h"
#include "particle3d/script/PSCircleEmitter.h"
#include "particle3d/script/PSLineEmitter.h"
#include "particle3d/script/PSMeshSurfaceEmitter.h"
#include "particle3d/script/PSPointEmitter.h"
#include "particle3d/script/PSPositionEmitter.h"
#include "particle3d/script/PSSlaveEmitter.h"
#include "particle3d/script/PSSphereSurfaceEmitter.h"

namespace kite {

PSEmitterManager* PSEmitterManager::getInstance() {
  static PSEmitterManager instance;
  return &instance;
}

PSScriptTranslator* PSEmitterManager::getTranslator(const std::string& type) {
  if (type == PSBoxEmitter::TYPE) return &_boxEmitterTranslator;
  if (type == PSCircleEmitter::TYPE) return &_circleEmitterTranslator;
  if (type == PSLineEmitter::TYPE) return &_lineEmitterTranslator;
  if (type == PSMeshSurfaceEmitter::TYPE) return &_meshSurfaceEmitterTranslator;
  if (type == PSPointEmitter::TYPE) return &_pointEmitterTranslator;
  if (type == PSPositionEmitter::TYPE) return &_positionEmitterTranslator;
  if (type == PSSlaveEmitter::TYPE) return &_slaveEmitterTranslator;
  if (type == PSSphereSurfaceEmitter::TYPE) return &_sphereSurfaceEmitterTranslator;
  return nullptr;
}

PSEmitter* PSEmitterManager::createEmitter(const std::string& type) {
  if (type == PSBoxEmitter::TYPE) return PSBoxEmitter::create();
  if (type == PSCircleEmitter::TYPE) return PSCircleEmitter::create();
  if (type == PSLineEmitter::TYPE) return PSLineEmitter::create();
  if (type == PSMeshSurfaceEmitter::TYPE) return PSMeshSurfaceEmitter::create();
  if (type == PSPointEmitter::TYPE) return PSPointEmitter::create();
  if (type == PSPositionEmitter::TYPE) return PSPositionEmitter::create();
  if (type == PSSlaveEmitter::TYPE) return PSSlaveEmitter::create();
  if (type == PSSphereSurfaceEmitter::TYPE) return PSSphereSurfaceEmitter::create();
  return nullptr;
}

}  // namespace kite

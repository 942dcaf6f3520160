#pragma once
// The registry of emitter types: one translator per type name and the
// emitters made by name (the emitter translator and technique copies use
// it). "Vertex" and unknown names have neither.
#include <string>

#include "particle3d/script/PSBoxEmitterTranslator.h"
#include "particle3d/script/PSCircleEmitterTranslator.h"
#include "particle3d/script/PSLineEmitterTranslator.h"
#include "particle3d/script/PSMeshSurfaceEmitterTranslator.h"
#include "particle3d/script/PSPointEmitterTranslator.h"
#include "particle3d/script/PSPositionEmitterTranslator.h"
#include "particle3d/script/PSSlaveEmitterTranslator.h"
#include "particle3d/script/PSSphereSurfaceEmitterTranslator.h"

namespace kite {

class PSEmitter;

class PSEmitterManager {
 public:
  static PSEmitterManager* getInstance();

  // The type's translator, or null.
  PSScriptTranslator* getTranslator(const std::string& type);
  // A new autoreleased emitter of the type, or null.
  PSEmitter* createEmitter(const std::string& type);

 private:
  PSEmitterManager() = default;

  PSBoxEmitterTranslator _boxEmitterTranslator;
  PSCircleEmitterTranslator _circleEmitterTranslator;
  PSLineEmitterTranslator _lineEmitterTranslator;
  PSMeshSurfaceEmitterTranslator _meshSurfaceEmitterTranslator;
  PSPointEmitterTranslator _pointEmitterTranslator;
  PSPositionEmitterTranslator _positionEmitterTranslator;
  PSSlaveEmitterTranslator _slaveEmitterTranslator;
  PSSphereSurfaceEmitterTranslator _sphereSurfaceEmitterTranslator;
};

}  // namespace kite

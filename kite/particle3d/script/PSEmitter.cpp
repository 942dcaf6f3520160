#include "particle3d/script/PSEmitter.h"

#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

void PSEmitter::copyAttributesTo(PSEmitter* emitter) {
  if (emitter == nullptr || emitter == this) return;
  emitter->_name = _name;
  emitter->_emitterType = _emitterType;
  emitter->_emitsName = _emitsName;
  emitter->_emitsType = _emitsType;
  emitter->_emitsEntity = nullptr;
  emitter->_position = _position;
  emitter->_isEnabled = _isEnabled;
  emitter->_isMarkedForEmission = _isMarkedForEmission;
  emitter->_particleSystem = _particleSystem;
  emitter->_keepLocal = _keepLocal;
  emitter->_emitterScale = _emitterScale;
  emitter->_repeatDelaySet = _repeatDelaySet;
}

bool PSEmitter::makeParticleLocal(PSParticle3D* particle) {
  if (particle == nullptr) return true;
  if (!_keepLocal) return false;
  particle->position += _latestPositionDiff;
  return true;
}

PSParticleSystem3D* PSEmitter::getParticleSystem() const { return static_cast<PSParticleSystem3D*>(_particleSystem); }

}  // namespace kite

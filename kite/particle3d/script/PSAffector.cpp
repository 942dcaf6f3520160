#include "particle3d/script/PSAffector.h"

#include <algorithm>

#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

void PSAffector::copyAttributesTo(PSAffector* affector) {
  if (affector == nullptr || affector == this) return;
  affector->_name = _name;
  affector->_affectorType = _affectorType;
  affector->_position = _position;
  affector->_isEnabled = _isEnabled;
  affector->_particleSystem = _particleSystem;
  affector->_affectorScale = _affectorScale;
  affector->_affectSpecialisation = _affectSpecialisation;
  affector->_excludedEmitters = _excludedEmitters;
  affector->_mass = _mass;
}

void PSAffector::processParticle(PSParticle3D* particle, float deltaTime, bool firstParticle) {
  if (firstParticle) firstParticleUpdate(particle, deltaTime);
  if (!_excludedEmitters.empty() && particle->parentEmitter != nullptr) {
    const std::string& emitterName = particle->parentEmitter->getName();
    for (const std::string& excluded : _excludedEmitters)
      if (excluded == emitterName) return;
  }
  affectParticle(particle, deltaTime);
}

void PSAffector::addExcludedEmitter(const std::string& emitterName) {
  if (std::find(_excludedEmitters.begin(), _excludedEmitters.end(), emitterName) != _excludedEmitters.end()) return;
  _excludedEmitters.push_back(emitterName);
}

PSParticleSystem3D* PSAffector::getParticleSystem() const {
  return static_cast<PSParticleSystem3D*>(_particleSystem);
}

}  // namespace kite

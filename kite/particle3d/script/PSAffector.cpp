/*
 * Implements the non-inline parts of the script affector base. It copies the shared settings onto
 * another affector and keeps the emitter-exclusion list and test. It also computes the affector's
 * world position from the owning technique's derived position and orientation and the scale last
 * passed to notifyRescaled.
 */
#include "particle3d/script/PSAffector.h"

#include <algorithm>

#include "math/Mat4.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

void PSAffector::copyAttributesTo(PSAffector* affector) {
  // Copying onto null or onto itself does nothing; subclasses call this first and then copy their
  // own fields.
  if (affector == nullptr || affector == this) return;
  affector->_name = _name;
  affector->_affectorType = _affectorType;
  affector->_position = _position;
  affector->_isEnabled = _isEnabled;
  affector->_particleSystem = _particleSystem;
  affector->_affectorScale = _affectorScale;
  affector->_affectSpecialisation = _affectSpecialisation;
  affector->_excludedEmitters = _excludedEmitters;
  // Copies keep their gravity: a cloned technique must behave as its model.
  affector->_mass = _mass;
}

bool PSAffector::isExcluded(const PSParticle3D* particle) const {
  if (particle->parentEmitter == nullptr) return false;
  const std::string& emitterName = particle->parentEmitter->getName();
  // Exclusion is by emitter name, so every emitter sharing an excluded name is skipped; particles
  // with no parent emitter are never excluded.
  return std::find(_excludedEmitters.begin(), _excludedEmitters.end(), emitterName) != _excludedEmitters.end();
}

void PSAffector::addExcludedEmitter(const std::string& emitterName) {
  if (std::find(_excludedEmitters.begin(), _excludedEmitters.end(), emitterName) != _excludedEmitters.end()) return;
  _excludedEmitters.push_back(emitterName);
}

const Vec3& PSAffector::getDerivedPosition() {
  PSParticleSystem3D* system = getParticleSystem();
  if (system == nullptr) {
    _derivedPosition = _position;
    return _derivedPosition;
  }
  Mat4 rotation;
  Mat4::createRotation(system->getDerivedOrientation(), &rotation);
  // Example: position (1, 0, 0), scale (2, 2, 2) and a system at (0, 0, 5) with no rotation give a
  // derived position of (2, 0, 5).
  const Vec3 scaled(_position.x * _affectorScale.x, _position.y * _affectorScale.y, _position.z * _affectorScale.z);
  _derivedPosition = system->getDerivedPosition() + rotation * scaled;
  return _derivedPosition;
}

PSParticleSystem3D* PSAffector::getParticleSystem() const {
  return static_cast<PSParticleSystem3D*>(_particleSystem);
}

}  // namespace kite

/*
 * Emits particles at fixed offsets from the emitter's derived position, with each offset scaled
 * per axis by the emitter scale. In random mode the base rate decides how many particles come, and
 * each particle picks an offset at random. Otherwise each start walks the list once. Each frame's
 * request is capped at the offsets still unused, and particles are placed in list order.
 */
#include "particle3d/script/PSPositionEmitter.h"

#include <algorithm>
#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSPositionEmitter* PSPositionEmitter::create() {
  auto* emitter = new (std::nothrow) PSPositionEmitter();
  if (emitter != nullptr) emitter->autorelease();
  return emitter;
}

void PSPositionEmitter::notifyStart() {
  PSEmitter::notifyStart();
  // Restarts the sequential walk, so every start emits the whole list again.
  _index = 0;
}

unsigned int PSPositionEmitter::calculateRequestedParticles(float deltaTime) {
  if (_positionList.empty()) return 0;
  if (_randomized) return PSEmitter::calculateRequestedParticles(deltaTime);
  if (_index >= _positionList.size()) return 0;
  const size_t left = _positionList.size() - _index;
  // Example: with five positions, two already used and a base request of 10, the result is 3.
  const size_t count = std::min<size_t>(PSEmitter::calculateRequestedParticles(deltaTime), left);
  return static_cast<uint16_t>(count);
}

PSEmitter* PSPositionEmitter::clone() {
  PSPositionEmitter* copy = create();
  copyAttributesTo(copy);
  return copy;
}

void PSPositionEmitter::copyAttributesTo(PSEmitter* emitter) {
  PSEmitter::copyAttributesTo(emitter);
  auto* positions = dynamic_cast<PSPositionEmitter*>(emitter);
  // The base settings are copied first. The list and the flag are copied only to another position
  // emitter that is not this one.
  if (positions == nullptr || positions == this) return;
  positions->_positionList = _positionList;
  positions->_randomized = _randomized;
}

void PSPositionEmitter::initParticlePosition(PSParticle3D* particle) {
  if (_positionList.empty()) return;
  const Vec3& scale = _emitterScale;
  size_t index = 0;
  if (_randomized) {
    // Every position is equally likely, the last one included.
    index = std::min(static_cast<size_t>(randomUnit() * _positionList.size()), _positionList.size() - 1);
  } else if (_index < _positionList.size()) {
    index = _index++;
  } else {
    // Once the list is used up, extra particles keep their current position, which also becomes
    // their initial position.
    particle->initialPosition = particle->position;
    return;
  }
  const Vec3& offset = _positionList[index];
  particle->position = getDerivedPosition() + Vec3(offset.x * scale.x, offset.y * scale.y, offset.z * scale.z);
  particle->initialPosition = particle->position;
}

}  // namespace kite

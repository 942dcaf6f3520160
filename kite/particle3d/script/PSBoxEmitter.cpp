/*
 * Creates, clones and configures box emitters, and places each new particle at a random point
 * inside the box, turned with the system rotation and offset from the emitter.
 */
#include "particle3d/script/PSBoxEmitter.h"

#include <new>

#include "math/Mat4.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSBoxEmitter* PSBoxEmitter::create() {
  auto* emitter = new (std::nothrow) PSBoxEmitter();
  if (emitter != nullptr) emitter->autorelease();
  return emitter;
}

PSEmitter* PSBoxEmitter::clone() {
  PSBoxEmitter* copy = create();
  // The clone starts from defaults and takes every attribute through copyAttributesTo.
  copyAttributesTo(copy);
  return copy;
}

void PSBoxEmitter::copyAttributesTo(PSEmitter* emitter) {
  PSEmitter::copyAttributesTo(emitter);
  auto* box = dynamic_cast<PSBoxEmitter*>(emitter);
  if (box == nullptr || box == this) return;
  box->_height = _height;
  box->_width = _width;
  box->_depth = _depth;
  box->_xRange = _xRange;
  box->_yRange = _yRange;
  box->_zRange = _zRange;
}

void PSBoxEmitter::setWidth(float width) {
  _width = width;
  // The half-extent is what initParticlePosition samples, so it must follow every size change.
  _xRange = width * 0.5f;
}

void PSBoxEmitter::setHeight(float height) {
  _height = height;
  _yRange = height * 0.5f;
}

void PSBoxEmitter::setDepth(float depth) {
  _depth = depth;
  _zRange = depth * 0.5f;
}

void PSBoxEmitter::initParticlePosition(PSParticle3D* particle) {
  // 2u - 1 spreads u over -1 to 1 when u runs from 0 to 1; for example, u 0.75, range 50 and scale
  // 2 give x 50.
  const float x = (2.0f * randomUnit() - 1.0f) * _xRange * _emitterScale.x;
  const float y = (2.0f * randomUnit() - 1.0f) * _yRange * _emitterScale.y;
  const float z = (2.0f * randomUnit() - 1.0f) * _zRange * _emitterScale.z;
  Mat4 rotation;
  systemRotation(&rotation);
  particle->position = getDerivedPosition() + rotation * Vec3(x, y, z);
  particle->initialPosition = particle->position;
}

}  // namespace kite

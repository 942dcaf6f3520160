/*
 * Implements the base system's lifecycle, component ownership and per-frame walk. Start and stop
 * notify the renderer and switch scheduled updates on and off, while pause and resume only change
 * the state. update drives the emitter and then each affector over every active particle, using
 * the pool's cursor.
 */
#include "particle3d/ParticleSystem3D.h"

#include <algorithm>

#include "particle3d/Particle3DAffector.h"
#include "particle3d/Particle3DEmitter.h"
#include "particle3d/Particle3DRender.h"

namespace kite {

ParticleSystem3D::ParticleSystem3D() = default;

ParticleSystem3D::~ParticleSystem3D() {
  // Releases the components this system retained; particles in the pool are not deleted here.
  removeAllAffectors();
  if (_emitter != nullptr) _emitter->release();
  if (_render != nullptr) _render->release();
}

void ParticleSystem3D::startParticleSystem() {
  // Starting a running system does nothing; starting a paused one notifies the renderer and
  // schedules updates again.
  if (_state == State::RUNNING) return;
  if (_render != nullptr) _render->notifyStart();
  scheduleUpdate();
  _state = State::RUNNING;
}

void ParticleSystem3D::stopParticleSystem() {
  // Stopping a paused system also notifies the renderer and unschedules updates.
  if (_state == State::STOPPED) return;
  if (_render != nullptr) _render->notifyStop();
  unscheduleUpdate();
  _state = State::STOPPED;
}

void ParticleSystem3D::pauseParticleSystem() {
  // Updates stay scheduled while paused; update returns early instead.
  if (_state == State::RUNNING) _state = State::PAUSED;
}

void ParticleSystem3D::resumeParticleSystem() {
  if (_state == State::PAUSED) _state = State::RUNNING;
}

void ParticleSystem3D::setEmitter(Particle3DEmitter* emitter) { replaceComponent(_emitter, emitter); }

void ParticleSystem3D::setRender(Particle3DRender* render) { replaceComponent(_render, render); }

void ParticleSystem3D::addAffector(Particle3DAffector* affector) {
  if (affector == nullptr) return;
  // A linear search keeps each affector in the list at most once, so a duplicate is neither
  // retained twice nor run twice per particle.
  if (std::find(_affectors.begin(), _affectors.end(), affector) != _affectors.end()) return;
  // The affector is bound to this system before it is stored.
  affector->setParticleSystem3D(this);
  affector->retain();
  _affectors.push_back(affector);
}

void ParticleSystem3D::removeAllAffectors() {
  // Each affector was retained once, in addAffector.
  for (Particle3DAffector* affector : _affectors) affector->release();
  _affectors.clear();
}

void ParticleSystem3D::update(float delta) {
  if (_state != State::RUNNING) return;
  // Walks with the pool's cursor, so a retireCurrent during the walk leaves the next getNext on
  // the particle that followed.
  for (Particle3D* particle = _particlePool.getFirst(); particle != nullptr; particle = _particlePool.getNext()) {
    // For each particle, the emitter runs first and then the affectors, in the order they were
    // added.
    if (_emitter != nullptr) _emitter->updateEmitter(particle, delta);
    for (Particle3DAffector* affector : _affectors) affector->updateAffector(particle, delta);
  }
}

void ParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
  // The base count is always 0, so only a subclass that overrides getAliveParticleCount ever
  // draws; flags are ignored.
  if (getAliveParticleCount() > 0 && _render != nullptr) _render->render(renderer, transform, this);
}

}  // namespace kite

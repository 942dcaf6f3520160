// The frame step of a script-driven technique: emission into the pools,
// the components' per-frame hooks, the walk that ages, affects, observes,
// moves and retires every particle, and the carried techniques and
// emitters driven inside that walk.
#include "math/Mat4.h"
#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSBehaviour.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSListener.h"
#include "particle3d/script/PSObserver.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRender.h"

namespace kite {

namespace ps_particle_system_update {

Vec3 multiplyComponents(const Vec3& a, const Vec3& b) { return Vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

}  // namespace ps_particle_system_update

// A paused technique keeps its particles where they are; a stopped one is stepped while particles
// remain and stopped for good once none are alive.
void PSParticleSystem3D::update(float delta) {
  // An emitted technique is stepped by the technique that carries it.
  if (_isMarkedForEmission) return;
  if (_state == State::PAUSED) return;
  if (_state == State::RUNNING || getAliveParticleCount() > 0) {
    forceUpdate(delta);
  } else {
    forceStopParticleSystem();
  }
}

// Carried techniques enter here directly from their carrier's walk, which skips the
// marked-for-emission check in update.
void PSParticleSystem3D::forceUpdate(float delta) {
  if (isInert()) return;
  // This must run before the latest orientation is overwritten below, since the offset compares
  // against last step's orientation.
  if (!_emitters.empty()) calculateRotationOffset();
  prepare();
  if (!_emitters.empty()) {
    emitParticles(delta);
    preUpdateComponents(delta);
    processAllPools(delta);
    postUpdateComponents(delta);
  }
  // The position diff stored here is the one makeParticleLocal adds during the next step's pool
  // walk, so particles follow the previous step's movement.
  const Vec3 position = getDerivedPosition();
  _latestPositionDiff = position - _latestPosition;
  _latestPosition = position;
  _latestOrientation = getDerivedOrientation();
  _timeElapsedSinceStart += delta;
}

void PSParticleSystem3D::calculateRotationOffset() {
  if (_isMarkedForEmission && _parentParticleSystem != nullptr) {
    _rotationCentre = _parentParticleSystem->getDerivedPosition();
  } else {
    _rotationCentre = getDerivedPosition();
  }
  // The rotation made since the previous step; a constant orientation gives the identity.
  _rotationOffset = getDerivedOrientation() * _latestOrientation.getInversed();
}

void PSParticleSystem3D::emitParticles(float delta) {
  for (PSEmitter* emitter : _emitters) {
    // Emitters carried as particles emit from the pool walk at their particle's position instead.
    if (emitter->isMarkedForEmission()) continue;
    emitFromEmitter(emitter, emitter->calculateRequestedParticles(delta), delta);
  }
}

// Emits at once with no time spread; the emitter is not required to belong to this technique.
void PSParticleSystem3D::forceEmission(PSEmitter* emitter, unsigned int count) {
  if (_isEnabled) emitFromEmitter(emitter, count, 0.0f);
}

void PSParticleSystem3D::emitFromEmitter(PSEmitter* emitter, unsigned int count, float delta) {
  if (_state == State::STOPPED || emitter == nullptr) return;
  switch (emitter->getEmitsType()) {
    case PSEmitter::EMITS_VISUAL_PARTICLE:
      emitIntoPool(_particlePool, emitter, count, delta);
      break;
    case PSEmitter::EMITS_TECHNIQUE_PARTICLE:
      // Technique and emitter particles go to the pool named by the emitter's emits name.
      emitIntoPool(_emittedSystemPools[emitter->getEmitsName()], emitter, count, delta);
      break;
    case PSEmitter::EMITS_EMITTER_PARTICLE:
      emitIntoPool(_emittedEmitterPools[emitter->getEmitsName()], emitter, count, delta);
      break;
    default:
      break;
  }
}

void PSParticleSystem3D::emitIntoPool(ParticlePool& pool, PSEmitter* emitter, unsigned int count, float delta) {
  using ps_particle_system_update::multiplyComponents;
  if (count == 0) return;
  const Vec3 scale = getDerivedScale();
  Mat4 rotation;
  Mat4::createRotation(getDerivedOrientation(), &rotation);
  // Particles of one frame are spread along their paths, the k-th by
  // k × delta / count.
  float timePoint = 0.0f;
  // For 4 particles over delta 0.1 the interval is 0.025, so the particles are pushed 0, 0.025,
  // 0.05 and 0.075 seconds' worth along their scaled direction.
  const float timeInterval = delta / static_cast<float>(count);
  for (unsigned int i = 0; i < count; ++i) {
    auto* particle = static_cast<PSParticle3D*>(pool.activateFirstFree());
    // A full pool drops the rest of this frame's request.
    if (particle == nullptr) return;
    particle->timeFraction = 0.0f;
    particle->eventFlags = PSParticle3D::PEF_EMITTED;
    particle->frozen = false;
    for (PSBehaviour* behaviour : particle->behaviours) behaviour->initParticleForEmission(particle);
    emitter->initParticleForEmission(particle);
    // The emitter's direction is in the technique's frame; it is rotated before affectors and
    // listeners see it.
    rotation.transformVector(&particle->direction);
    rotation.transformVector(&particle->initialDirection);
    for (size_t a = 0; a < _affectors.size(); ++a)
      if (affectorAt(a)->isEnabled()) affectorAt(a)->initParticleForEmission(particle);
    for (PSListener* listener : _listeners) listener->particleEmitted(this, particle);
    particle->position += multiplyComponents(particle->direction, scale) * _scaleVelocity * timePoint;
    timePoint += timeInterval;
  }
}

void PSParticleSystem3D::preUpdateComponents(float delta) {
  for (PSEmitter* emitter : _emitters)
    if (!emitter->isEmitterDone()) emitter->preUpdateEmitter(delta);
  for (size_t i = 0; i < _affectors.size(); ++i)
    if (affectorAt(i)->isEnabled()) affectorAt(i)->preUpdateAffector(delta);
  for (PSObserver* observer : _observers)
    if (observer->isEnabled()) observer->preUpdateObserver(delta);
  forEachCarried(_emittedEmitterPools,
                 [delta](Ref* carried) { static_cast<PSEmitter*>(carried)->preUpdateEmitter(delta); });
  forEachCarried(_emittedSystemPools,
                 [delta](Ref* carried) { static_cast<PSParticleSystem3D*>(carried)->preUpdateComponents(delta); });
}

void PSParticleSystem3D::postUpdateComponents(float delta) {
  for (PSEmitter* emitter : _emitters)
    if (emitter->isEnabled()) emitter->postUpdateEmitter(delta);
  for (size_t i = 0; i < _affectors.size(); ++i)
    if (affectorAt(i)->isEnabled()) affectorAt(i)->postUpdateAffector(delta);
  for (PSObserver* observer : _observers)
    if (observer->isEnabled()) observer->postUpdateObserver(delta);
  forEachCarried(_emittedEmitterPools,
                 [delta](Ref* carried) { static_cast<PSEmitter*>(carried)->postUpdateEmitter(delta); });
  forEachCarried(_emittedSystemPools,
                 [delta](Ref* carried) { static_cast<PSParticleSystem3D*>(carried)->postUpdateComponents(delta); });
}

void PSParticleSystem3D::processAllPools(float delta) {
  _stepScale = getDerivedScale();
  // Shared by reference across all pools, so only the first particle of the whole step gets true,
  // not the first of each pool.
  bool firstActiveParticle = true;
  bool firstParticle = true;
  processParticles(_particlePool, firstActiveParticle, firstParticle, delta);
  for (auto& entry : _emittedEmitterPools) processParticles(entry.second, firstActiveParticle, firstParticle, delta);
  for (auto& entry : _emittedSystemPools) processParticles(entry.second, firstActiveParticle, firstParticle, delta);
}

// firstActiveParticle goes false after the first surviving particle; firstParticle goes false
// after the first particle of any kind, expired ones included.
void PSParticleSystem3D::processParticles(ParticlePool& pool, bool& firstActiveParticle, bool& firstParticle,
                                          float delta) {
  PSRender* render = getPSRender();
  for (auto* particle = static_cast<PSParticle3D*>(pool.getFirst()); particle != nullptr;
       particle = static_cast<PSParticle3D*>(pool.getNext())) {
    // For example, timeToLive 0.01 against delta 0.016 expires the particle this frame.
    if (particle->timeToLive < delta) {
      particle->eventFlags |= PSParticle3D::PEF_EXPIRED;
      initParticleForExpiration(particle, delta);
      pool.retireCurrent();
    } else {
      particle->process(delta);
      for (PSEmitter* emitter : _emitters)
        if (emitter->isEnabled() && !emitter->isMarkedForEmission()) emitter->updateEmitter(particle, delta);
      for (size_t i = 0; i < _affectors.size(); ++i)
        if (affectorAt(i)->isEnabled()) affectorAt(i)->processParticle(particle, delta, firstActiveParticle);
      if (render != nullptr) render->updateForParticle(particle, delta, firstActiveParticle);

      // The carried technique is placed at its particle's position and orientation before it
      // steps, so its own emission starts from there.
      if (_isEnabled && particle->particleType == PSParticle3D::PT_TECHNIQUE) {
        auto* technique = static_cast<PSParticleSystem3D*>(particle->emittedObject);
        technique->setPosition3D(particle->position);
        technique->setRotationQuat(particle->orientation);
        technique->forceUpdate(delta);
      } else if (_isEnabled && particle->particleType == PSParticle3D::PT_EMITTER) {
        auto* emitter = static_cast<PSEmitter*>(particle->emittedObject);
        emitter->setPosition(particle->position);
        // An emitted emitter fills this technique's pools during the walk, by its own emits type.
        emitFromEmitter(emitter, emitter->calculateRequestedParticles(delta), delta);
      }
      firstActiveParticle = false;
      // Recorded before the move, so it holds the position the particle had at the start of this
      // motion step.
      particle->latestPosition = particle->position;
      processMotion(particle, delta);
    }
    // Observers see expiring particles too.
    for (PSObserver* observer : _observers)
      if (observer->isEnabled()) observer->updateObserver(particle, delta, firstParticle);
    // Keeps only the expired bit, so the emitted flag lasts for a single walk after emission.
    particle->eventFlags &= PSParticle3D::PEF_EXPIRED;
    particle->timeToLive -= delta;
    firstParticle = false;
  }
}

// The object a particle carries is unprepared first, then behaviours and listeners are told.
void PSParticleSystem3D::initParticleForExpiration(PSParticle3D* particle, float delta) {
  if (particle->particleType == PSParticle3D::PT_TECHNIQUE) {
    static_cast<PSParticleSystem3D*>(particle->emittedObject)->unprepare();
  } else if (particle->particleType == PSParticle3D::PT_EMITTER) {
    static_cast<PSEmitter*>(particle->emittedObject)->unPrepare();
  }
  for (PSBehaviour* behaviour : particle->behaviours) behaviour->initParticleForExpiration(particle, delta);
  for (PSListener* listener : _listeners) listener->particleExpired(this, particle);
}

void PSParticleSystem3D::processMotion(PSParticle3D* particle, float delta) {
  using ps_particle_system_update::multiplyComponents;
  if (particle->frozen) return;
  // A particle emitted this step was already spread along its path at emission and is not moved
  // again.
  const bool emittedNow = (particle->eventFlags & PSParticle3D::PEF_EMITTED) != 0;
  if (!emittedNow) {
    // Only one local shift applies: the emitter's, else this technique's, else the parent
    // system's.
    const bool emitterMovedIt = particle->parentEmitter != nullptr && particle->parentEmitter->makeParticleLocal(particle);
    // A node without a system around it has no parent movement to add.
    if (!emitterMovedIt && !makeParticleLocal(particle) && _parentParticleSystem != nullptr)
      _parentParticleSystem->makeParticleLocal(particle);
  }
  // A non-local technique inside a local one turns with its parent about the parent's centre, even
  // on the emission step.
  if (_parentParticleSystem != nullptr && _parentParticleSystem->_keepLocal && !_keepLocal) {
    PSRender* render = getPSRender();
    if (render != nullptr && !render->skipsSystemRotation())
      _parentParticleSystem->applyRotationOffset(particle->position);
  }
  if (emittedNow) return;

  // For initialVelocity 10, direction length 4 and initialScaledDirectionLength 2, the speed is
  // 20; with a maximum of 15 the direction is scaled to length 15.
  if (_maxVelocitySet) {
    const float length = particle->direction.length();
    float speed = particle->initialVelocity * length;
    if (particle->initialScaledDirectionLength != 0.0f) speed /= particle->initialScaledDirectionLength;
    if (speed > _maxVelocity) particle->direction *= _maxVelocity / length;
  }
  // _stepScale was taken once per step in processAllPools, so all particles of the step use the
  // same scale.
  particle->position += multiplyComponents(particle->direction, _stepScale) * _scaleVelocity * delta;
}

bool PSParticleSystem3D::makeParticleLocal(PSParticle3D* particle) {
  if (!_keepLocal) return false;
  // A null particle only asks whether the technique keeps its particles local.
  if (particle != nullptr) particle->position += _latestPositionDiff;
  return true;
}

void PSParticleSystem3D::applyRotationOffset(Vec3& position) const {
  position = _rotationCentre + _rotationOffset * (position - _rotationCentre);
}

}  // namespace kite

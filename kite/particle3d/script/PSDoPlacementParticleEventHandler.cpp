/*
 * Spawns particles from a named emitter at each event and shapes them after the triggering
 * particle. On first use, handle finds the emitter and registers as a listener of the technique
 * that holds it. It then forces the emission while the triggering particle is held in
 * _baseParticle, and particleEmitted copies the selected attributes into each new particle.
 * listenerDropped and the destructor keep the registration and the stored pointers in step.
 */
#include "particle3d/script/PSDoPlacementParticleEventHandler.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSDoPlacementParticleEventHandler* PSDoPlacementParticleEventHandler::create() {
  auto* handler = new (std::nothrow) PSDoPlacementParticleEventHandler();
  if (handler != nullptr) handler->autorelease();
  return handler;
}

// Unregisters only if a search succeeded and the technique has not dropped the handler since.
PSDoPlacementParticleEventHandler::~PSDoPlacementParticleEventHandler() {
  if (_system != nullptr) _system->removeListener(this);
}

// Ignores any technique other than the one stored.
void PSDoPlacementParticleEventHandler::listenerDropped(PSParticleSystem3D* system) {
  if (system != _system) return;
  // The emitter belongs to that technique: search again at the next event.
  _system = nullptr;
  _emitter = nullptr;
  _found = false;
}

void PSDoPlacementParticleEventHandler::handle(PSParticleSystem3D* technique, PSParticle3D* particle,
                                               float /*deltaTime*/) {
  if (particle == nullptr) return;
  // The search repeats at each event until one succeeds; a failed search leaves the handler
  // unregistered.
  if (!_found) {
    PSParticleSystem3D* foundIn = nullptr;
    PSEmitter* emitter = findEmitter(technique, _forceEmitterName, &foundIn);
    if (emitter == nullptr) return;
    _system = foundIn;
    _emitter = emitter;
    _system->addListener(this);
    _found = true;
  }
  // The base particle is set only around forceEmission, so particleEmitted acts only while this
  // call runs and ignores emissions at any other time.
  _baseParticle = particle;
  _system->forceEmission(_emitter, _numberOfParticles);
  _baseParticle = nullptr;
}

void PSDoPlacementParticleEventHandler::particleEmitted(PSParticleSystem3D* /*system*/, PSParticle3D* particle) {
  // Particles from any other emitter of the technique are left as they were emitted.
  if (_baseParticle == nullptr || particle == nullptr || particle->parentEmitter != _emitter) return;
  const PSParticle3D& base = *_baseParticle;
  const bool bothVisual =
      base.particleType == PSParticle3D::PT_VISUAL && particle->particleType == PSParticle3D::PT_VISUAL;
  if (_inheritPosition) {
    particle->position = base.position;
    particle->initialPosition = base.position;
  }
  if (_inheritDirection) {
    particle->direction = base.direction;
    particle->initialDirection = base.direction;
    particle->initialDirectionLength = base.initialDirectionLength;
    particle->initialVelocity = base.initialVelocity;
    particle->initialScaledDirectionLength = base.initialScaledDirectionLength;
  }
  // Visual-only attributes need both particles to be visual. For example, a visual particle
  // placing a non-visual one passes on position but no colour.
  if (_inheritOrientation && bothVisual) {
    particle->orientation = base.orientation;
    particle->initialOrientation = base.initialOrientation;
  }
  if (_inheritTimeToLive) {
    particle->timeToLive = base.timeToLive;
    particle->totalTimeToLive = base.totalTimeToLive;
    particle->timeFraction = base.timeFraction;
  }
  if (_inheritMass) particle->mass = base.mass;
  if (_inheritTextureCoordinate && bothVisual) {
    particle->textureAnimationTimeStep = base.textureAnimationTimeStep;
    particle->textureAnimationTimeStepCount = base.textureAnimationTimeStepCount;
    particle->textureCoordsCurrent = base.textureCoordsCurrent;
    particle->textureAnimationDirectionUp = base.textureAnimationDirectionUp;
  }
  if (_inheritColour && bothVisual) {
    particle->color = base.color;
    particle->initialColor = base.initialColor;
  }
  // Each dimension call keeps the other two current values, so with all three flags set the three
  // calls together give the base's width, height and depth.
  if (_inheritParticleWidth && bothVisual) particle->setOwnDimensions(base.width, particle->height, particle->depth);
  if (_inheritParticleHeight && bothVisual) particle->setOwnDimensions(particle->width, base.height, particle->depth);
  if (_inheritParticleDepth && bothVisual) particle->setOwnDimensions(particle->width, particle->height, base.depth);
}

void PSDoPlacementParticleEventHandler::copyAttributesTo(PSEventHandler* handler) {
  PSEventHandler::copyAttributesTo(handler);
  auto* other = dynamic_cast<PSDoPlacementParticleEventHandler*>(handler);
  if (other == nullptr || other == this) return;
  other->_forceEmitterName = _forceEmitterName;
  other->_numberOfParticles = _numberOfParticles;
  other->_inheritPosition = _inheritPosition;
  other->_inheritDirection = _inheritDirection;
  other->_inheritOrientation = _inheritOrientation;
  other->_inheritTimeToLive = _inheritTimeToLive;
  other->_inheritMass = _inheritMass;
  other->_inheritTextureCoordinate = _inheritTextureCoordinate;
  other->_inheritColour = _inheritColour;
  other->_inheritParticleWidth = _inheritParticleWidth;
  other->_inheritParticleHeight = _inheritParticleHeight;
  other->_inheritParticleDepth = _inheritParticleDepth;
}

}  // namespace kite

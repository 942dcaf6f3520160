/*
 * Mirrors a sibling technique's emissions. prepare finds the master by name, keeps a weak link to
 * it and registers as its listener, while the emitter itself stays disabled. Each master emission
 * arrives in particleEmitted, which stores the master particle's position and direction and forces
 * one emission of its own; the init methods then give those values and the master to the new
 * particle. withdraw, run on unprepare and on destruction, unregisters only from a master that
 * still exists.
 */
#include "particle3d/script/PSSlaveEmitter.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSSlaveBehaviour.h"

namespace kite {

PSSlaveEmitter* PSSlaveEmitter::create() {
  auto* emitter = new (std::nothrow) PSSlaveEmitter();
  if (emitter != nullptr) emitter->autorelease();
  return emitter;
}

PSSlaveEmitter::~PSSlaveEmitter() { withdraw(); }

void PSSlaveEmitter::withdraw() {
  if (PSParticleSystem3D* master = getMaster()) master->removeListener(this);
  _master = nullptr;
  _masterLink.reset();
}

PSParticleSystem3D* PSSlaveEmitter::findMaster() const {
  PSParticleSystem3D* system = getParticleSystem();
  PSParticleSystem3D* parent = system != nullptr ? system->getParentParticleSystem() : nullptr;
  if (parent == nullptr) return nullptr;
  // The first sibling technique with the master name wins; without a parent system there are no
  // siblings.
  for (Node* child : parent->getChildren()) {
    auto* technique = dynamic_cast<PSParticleSystem3D*>(child);
    if (technique != nullptr && technique->getName() == _masterTechniqueName) return technique;
  }
  return nullptr;
}

void PSSlaveEmitter::notifyStart() {
  PSEmitter::notifyStart();
  setEnabled(false);
}

void PSSlaveEmitter::prepare() {
  PSEmitter::prepare();
  PSParticleSystem3D* system = getParticleSystem();
  if (system == nullptr || system->getParentParticleSystem() == nullptr) return;
  PSParticleSystem3D* master = findMaster();
  // Changing master withdraws from the old one before linking the new one.
  if (master != getMaster()) {
    withdraw();
    if (master != nullptr) {
      _master = master;
      _masterLink = master->getWeakLink();
    }
  }
  if (master != nullptr) master->addListener(this);
  _isEnabled = false;
}

void PSSlaveEmitter::unPrepare() {
  PSEmitter::unPrepare();
  withdraw();
}

PSEmitter* PSSlaveEmitter::clone() {
  PSSlaveEmitter* copy = create();
  copyAttributesTo(copy);
  return copy;
}

void PSSlaveEmitter::copyAttributesTo(PSEmitter* emitter) {
  PSEmitter::copyAttributesTo(emitter);
  auto* slave = dynamic_cast<PSSlaveEmitter*>(emitter);
  if (slave == nullptr || slave == this) return;
  slave->_masterTechniqueName = _masterTechniqueName;
  slave->_masterEmitterName = _masterEmitterName;
  slave->_masterEmitterNameSet = _masterEmitterNameSet;
}

void PSSlaveEmitter::particleEmitted(PSParticleSystem3D* /*system*/, PSParticle3D* particle) {
  // _emitting keeps a cycle of slaves that feed each other from recursing; with an emitter-name
  // filter, particles without a parent emitter are ignored.
  if (_emitting || particle == nullptr) return;
  if (_masterEmitterNameSet &&
      (particle->parentEmitter == nullptr || particle->parentEmitter->getName() != _masterEmitterName))
    return;
  _masterPosition = particle->position;
  _masterDirection = particle->direction;
  _masterParticle = particle;
  PSParticleSystem3D* system = getParticleSystem();
  if (system == nullptr) return;
  _emitting = true;
  // Enabled only around this forced emission of one particle, so the slave never emits on its own
  // schedule.
  _isEnabled = true;
  system->forceEmission(this, 1);
  _isEnabled = false;
  _emitting = false;
}

void PSSlaveEmitter::initParticlePosition(PSParticle3D* particle) {
  particle->position = _masterPosition;
  particle->initialPosition = _masterPosition;
}

void PSSlaveEmitter::initParticleDirection(PSParticle3D* particle) {
  particle->direction = _masterDirection;
  particle->initialDirection = _masterDirection;
  particle->initialDirectionLength = _masterDirection.length();
  for (PSBehaviour* behaviour : particle->behaviours) {
    // Only behaviours named as Slave are cast; the weak link lets the behaviour forget the
    // particle once the master technique is gone.
    if (behaviour->getBehaviourType() != PSSlaveBehaviour::TYPE) continue;
    if (auto* slave = dynamic_cast<PSSlaveBehaviour*>(behaviour)) slave->setMasterParticle(_masterParticle, _masterLink);
  }
}

}  // namespace kite

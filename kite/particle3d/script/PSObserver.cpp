/*
 * Runs the per-frame life of an observer. `notifyStart` reopens it, `preUpdateObserver` opens or
 * closes the interval window once per frame, and `updateObserver`, called per particle, passes the
 * particle through the type filter to `handleObserve`, which tests `observe` and runs the
 * handlers. Handlers are retained when added and released, unlinked from this observer, when all
 * are destroyed, which the destructor also does.
 */
#include "particle3d/script/PSObserver.h"

#include "particle3d/script/PSEventHandler.h"
#include "particle3d/script/PSEventHandlerManager.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSObserver::~PSObserver() { destroyAllEventHandlers(); }

void PSObserver::setEnabled(bool enabled) {
  _enabled = enabled;
  // Only the first call sets the value `notifyStart` restores, so later toggles do not change it.
  if (!_originalEnabledSet) {
    _originalEnabled = enabled;
    _originalEnabledSet = true;
  }
}

void PSObserver::notifyStart() {
  // Clears the until-event stop and reopens the window for the first frame.
  _eventHandlersExecuted = false;
  _observe = true;
  setEnabled(_originalEnabled);
}

void PSObserver::notifyRescaled(const Vec3& scale) {
  _observerScale = scale;
  for (PSEventHandler* handler : _eventHandlers) handler->notifyRescaled(scale);
}

void PSObserver::preUpdateObserver(float deltaTime) {
  // Without an interval, `_observe` keeps its last value, which is true after a start.
  if (!_enabled || !_observeIntervalSet) return;
  _observeIntervalRemainder -= deltaTime;
  // With interval 0.05, remainder 0 and frames of 0.016, the first frame opens a window (remainder
  // 0.034). The next frames stay closed at 0.018 and 0.002, then a window opens again at −0.014,
  // leaving 0.036.
  if (_observeIntervalRemainder < 0.0f) {
    _observeIntervalRemainder += _observeInterval;
    _observe = true;
  } else {
    _observe = false;
  }
}

void PSObserver::updateObserver(PSParticle3D* particle, float deltaTime, bool firstParticle) {
  if (!_enabled) return;
  // Runs before the type filter, so the hook sees the first particle whatever its type.
  if (firstParticle) firstParticleUpdate(particle, deltaTime);
  if (_particleTypeToObserveSet && (particle == nullptr || particle->particleType != _particleTypeToObserve)) return;
  handleObserve(particle, deltaTime);
}

void PSObserver::handleObserve(PSParticle3D* particle, float deltaTime) {
  if (!_enabled || !_observe) return;
  // Under observe-until-event, no particle is tested once the handlers have run, until the next
  // start clears the flag.
  if (_observeUntilEvent && _eventHandlersExecuted) return;
  if (observe(particle, deltaTime)) handleEvent(particle, deltaTime);
}

void PSObserver::handleEvent(PSParticle3D* particle, float deltaTime) {
  for (PSEventHandler* handler : _eventHandlers) handler->handle(_particleSystem, particle, deltaTime);
  // With no handlers the flag stays false, so observe-until-event keeps testing.
  if (!_eventHandlers.empty()) _eventHandlersExecuted = true;
}

void PSObserver::addEventHandler(PSEventHandler* handler) {
  if (handler == nullptr) return;
  handler->retain();
  _eventHandlers.push_back(handler);
  handler->setObserver(this);
  handler->notifyRescaled(_observerScale);
}

void PSObserver::destroyAllEventHandlers() {
  std::vector<PSEventHandler*> handlers;
  // The member list is emptied before any release, so it never holds a pointer that a release may
  // free.
  handlers.swap(_eventHandlers);
  for (PSEventHandler* handler : handlers) {
    // A handler kept alive elsewhere must not point at this observer.
    if (handler->getObserver() == this) handler->setObserver(nullptr);
    handler->release();
  }
}

void PSObserver::setObserveInterval(float interval) {
  _observeInterval = interval;
  _observeIntervalSet = true;
}

void PSObserver::setParticleTypeToObserve(uint32_t type) {
  _particleTypeToObserve = type;
  _particleTypeToObserveSet = true;
}

void PSObserver::copyAttributesTo(PSObserver* observer) {
  if (observer == nullptr || observer == this) return;
  observer->_name = _name;
  observer->_observerType = _observerType;
  observer->_particleTypeToObserve = _particleTypeToObserve;
  observer->_particleTypeToObserveSet = _particleTypeToObserveSet;
  observer->_particleSystem = _particleSystem;
  observer->_observerScale = _observerScale;
  observer->_observeInterval = _observeInterval;
  // The countdown and the executed flag are copied too, so the copy continues from the same point
  // of the window and of the until-event stop.
  observer->_observeIntervalRemainder = _observeIntervalRemainder;
  observer->_observeIntervalSet = _observeIntervalSet;
  observer->_observeUntilEvent = _observeUntilEvent;
  observer->_eventHandlersExecuted = _eventHandlersExecuted;
  observer->_enabled = _enabled;
  observer->_originalEnabled = _originalEnabled;
  observer->_originalEnabledSet = _originalEnabledSet;
  for (PSEventHandler* source : _eventHandlers) {
    PSEventHandler* copy = PSEventHandlerManager::Instance()->createEventHandler(source->getEventHandlerType());
    // A handler type the manager cannot create is skipped, so the copy may end up with fewer
    // handlers than the source.
    if (copy == nullptr) continue;
    source->copyAttributesTo(copy);
    observer->addEventHandler(copy);
  }
}

}  // namespace kite

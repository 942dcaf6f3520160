/*
 * Maps observer type names to their script translators and to their factory functions, through one
 * instance shared by the whole process. The observer translator asks getTranslator first and calls
 * createObserver only when a translator is found, so both chains must list the same names. Adding
 * a type needs a translator member, a line in each chain and the includes. Names are compared as
 * whole, case-sensitive strings.
 */
#include "particle3d/script/PSObserverManager.h"

#include "particle3d/script/PSOnClearObserver.h"
#include "particle3d/script/PSOnCollisionObserver.h"
#include "particle3d/script/PSOnCountObserver.h"
#include "particle3d/script/PSOnEmissionObserver.h"
#include "particle3d/script/PSOnEventFlagObserver.h"
#include "particle3d/script/PSOnExpireObserver.h"
#include "particle3d/script/PSOnPositionObserver.h"
#include "particle3d/script/PSOnQuotaObserver.h"
#include "particle3d/script/PSOnRandomObserver.h"
#include "particle3d/script/PSOnTimeObserver.h"
#include "particle3d/script/PSOnVelocityObserver.h"

namespace kite {

// The function-local static is built on the first call, and its translator members stay valid for
// the rest of the run.
PSObserverManager* PSObserverManager::Instance() {
  static PSObserverManager instance;
  return &instance;
}

// Returns the address of a member, so every object of one type is handled by the same translator
// instance.
PSScriptTranslator* PSObserverManager::getTranslator(const std::string& type) {
  if (type == PSOnClearObserver::TYPE) return &_onClearObserverTranslator;
  if (type == PSOnCollisionObserver::TYPE) return &_onCollisionObserverTranslator;
  if (type == PSOnCountObserver::TYPE) return &_onCountObserverTranslator;
  if (type == PSOnEmissionObserver::TYPE) return &_onEmissionObserverTranslator;
  if (type == PSOnEventFlagObserver::TYPE) return &_onEventFlagObserverTranslator;
  if (type == PSOnExpireObserver::TYPE) return &_onExpireObserverTranslator;
  if (type == PSOnPositionObserver::TYPE) return &_onPositionObserverTranslator;
  if (type == PSOnQuotaObserver::TYPE) return &_onQuotaObserverTranslator;
  if (type == PSOnRandomObserver::TYPE) return &_onRandomObserverTranslator;
  if (type == PSOnTimeObserver::TYPE) return &_onTimeObserverTranslator;
  if (type == PSOnVelocityObserver::TYPE) return &_onVelocityObserverTranslator;
  return nullptr;
}

// Null for an unknown name, and also when the type's nothrow allocation fails; translate stops in
// both cases.
PSObserver* PSObserverManager::createObserver(const std::string& type) {
  if (type == PSOnClearObserver::TYPE) return PSOnClearObserver::create();
  if (type == PSOnCollisionObserver::TYPE) return PSOnCollisionObserver::create();
  if (type == PSOnCountObserver::TYPE) return PSOnCountObserver::create();
  if (type == PSOnEmissionObserver::TYPE) return PSOnEmissionObserver::create();
  if (type == PSOnEventFlagObserver::TYPE) return PSOnEventFlagObserver::create();
  if (type == PSOnExpireObserver::TYPE) return PSOnExpireObserver::create();
  if (type == PSOnPositionObserver::TYPE) return PSOnPositionObserver::create();
  if (type == PSOnQuotaObserver::TYPE) return PSOnQuotaObserver::create();
  if (type == PSOnRandomObserver::TYPE) return PSOnRandomObserver::create();
  if (type == PSOnTimeObserver::TYPE) return PSOnTimeObserver::create();
  if (type == PSOnVelocityObserver::TYPE) return PSOnVelocityObserver::create();
  return nullptr;
}

}  // namespace kite

#pragma once
// The registry of observer types: one translator per type name and the
// observers made by name (the observer translator and technique copies use
// it). Names are matched exactly.
#include <string>

#include "particle3d/script/PSOnClearObserverTranslator.h"
#include "particle3d/script/PSOnCollisionObserverTranslator.h"
#include "particle3d/script/PSOnCountObserverTranslator.h"
#include "particle3d/script/PSOnEmissionObserverTranslator.h"
#include "particle3d/script/PSOnEventFlagObserverTranslator.h"
#include "particle3d/script/PSOnExpireObserverTranslator.h"
#include "particle3d/script/PSOnPositionObserverTranslator.h"
#include "particle3d/script/PSOnQuotaObserverTranslator.h"
#include "particle3d/script/PSOnRandomObserverTranslator.h"
#include "particle3d/script/PSOnTimeObserverTranslator.h"
#include "particle3d/script/PSOnVelocityObserverTranslator.h"

namespace kite {

class PSObserver;

class PSObserverManager {
 public:
  static PSObserverManager* Instance();

  // The type's translator, or null.
  PSScriptTranslator* getTranslator(const std::string& type);
  // A new autoreleased observer of the type, or null. Its type name is
  // left for the caller to set.
  PSObserver* createObserver(const std::string& type);

 private:
  PSObserverManager() = default;

  PSOnClearObserverTranslator _onClearObserverTranslator;
  PSOnCollisionObserverTranslator _onCollisionObserverTranslator;
  PSOnCountObserverTranslator _onCountObserverTranslator;
  PSOnEmissionObserverTranslator _onEmissionObserverTranslator;
  PSOnEventFlagObserverTranslator _onEventFlagObserverTranslator;
  PSOnExpireObserverTranslator _onExpireObserverTranslator;
  PSOnPositionObserverTranslator _onPositionObserverTranslator;
  PSOnQuotaObserverTranslator _onQuotaObserverTranslator;
  PSOnRandomObserverTranslator _onRandomObserverTranslator;
  PSOnTimeObserverTranslator _onTimeObserverTranslator;
  PSOnVelocityObserverTranslator _onVelocityObserverTranslator;
};

}  // namespace kite

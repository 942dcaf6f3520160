#pragma once
// The registry of event-handler types: one translator per type name and
// the handlers made by name (the handler translator and observer copies
// use it). Names are matched exactly.
#include <string>

#include "particle3d/script/PSDoAffectorEventHandlerTranslator.h"
#include "particle3d/script/PSDoEnableComponentEventHandlerTranslator.h"
#include "particle3d/script/PSDoExpireEventHandlerTranslator.h"
#include "particle3d/script/PSDoFreezeEventHandlerTranslator.h"
#include "particle3d/script/PSDoPlacementParticleEventHandlerTranslator.h"
#include "particle3d/script/PSDoScaleEventHandlerTranslator.h"
#include "particle3d/script/PSDoStopSystemEventHandlerTranslator.h"

namespace kite {

class PSEventHandler;

class PSEventHandlerManager {
 public:
  static PSEventHandlerManager* Instance();

  // The type's translator, or null.
  PSScriptTranslator* getTranslator(const std::string& type);
  // A new autoreleased handler of the type, or null. Its type name is left
  // for the caller to set.
  PSEventHandler* createEventHandler(const std::string& type);

 private:
  PSEventHandlerManager() = default;

  PSDoAffectorEventHandlerTranslator _doAffectorEventHandlerTranslator;
  PSDoEnableComponentEventHandlerTranslator _doEnableComponentEventHandlerTranslator;
  PSDoExpireEventHandlerTranslator _doExpireEventHandlerTranslator;
  PSDoFreezeEventHandlerTranslator _doFreezeEventHandlerTranslator;
  PSDoPlacementParticleEventHandlerTranslator _doPlacementParticleEventHandlerTranslator;
  PSDoScaleEventHandlerTranslator _doScaleEventHandlerTranslator;
  PSDoStopSystemEventHandlerTranslator _doStopSystemEventHandlerTranslator;
};

}  // namespace kite

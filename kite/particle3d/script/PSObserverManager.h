#pragma once
// The registry of observer types: one translator per type name and the
// observers made by name (the observer translator and technique copies use
// it). No type is registered yet: every look-up answers null.
#include <string>

namespace kite {

class PSObserver;
class PSScriptTranslator;

class PSObserverManager {
 public:
  static PSObserverManager* Instance();

  // The type's translator, or null.
  PSScriptTranslator* getTranslator(const std::string& type);
  // A new autoreleased observer of the type, or null.
  PSObserver* createObserver(const std::string& type);

 private:
  PSObserverManager() = default;
};

}  // namespace kite

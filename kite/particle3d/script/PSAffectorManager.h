#pragma once
// The registry of affector types: one translator per type name and the
// affectors made by name (the affector translator and technique copies use
// it). No type is registered yet: every look-up answers null.
#include <string>

namespace kite {

class PSAffector;
class PSScriptTranslator;

class PSAffectorManager {
 public:
  static PSAffectorManager* Instance();

  // The type's translator, or null.
  PSScriptTranslator* getTranslator(const std::string& type);
  // A new autoreleased affector of the type, or null.
  PSAffector* createAffector(const std::string& type);

 private:
  PSAffectorManager() = default;
};

}  // namespace kite

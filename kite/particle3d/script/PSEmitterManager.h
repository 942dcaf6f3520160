#pragma once
// The registry of emitter types: one translator per type name and the
// emitters made by name (the emitter translator and technique copies use
// it). No type is registered yet: every look-up answers null.
#include <string>

namespace kite {

class PSEmitter;
class PSScriptTranslator;

class PSEmitterManager {
 public:
  static PSEmitterManager* getInstance();

  // The type's translator, or null.
  PSScriptTranslator* getTranslator(const std::string& type);
  // A new autoreleased emitter of the type, or null.
  PSEmitter* createEmitter(const std::string& type);

 private:
  PSEmitterManager() = default;
};

}  // namespace kite

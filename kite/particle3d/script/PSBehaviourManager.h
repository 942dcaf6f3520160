#pragma once
// Knows the behaviour types by name: their translators and how to create
// them. The one type is "Slave".
#include <string>

#include "particle3d/script/PSSlaveBehaviourTranslator.h"

namespace kite {

class PSBehaviour;

class PSBehaviourManager {
 public:
  static PSBehaviourManager* Instance();

  // The translator of a type, or null for an unknown one.
  PSScriptTranslator* getTranslator(const std::string& type);
  // A new autoreleased behaviour of the type, or null for an unknown one.
  PSBehaviour* createBehaviour(const std::string& type);

 private:
  PSSlaveBehaviourTranslator _slaveBehaviourTranslator;
};

}  // namespace kite

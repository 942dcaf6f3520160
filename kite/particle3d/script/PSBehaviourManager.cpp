/*
 * One shared manager maps the slave type name to its translator and creator; any other name gets
 * null from both.
 */
#include "particle3d/script/PSBehaviourManager.h"

#include "particle3d/script/PSSlaveBehaviour.h"

namespace kite {

PSBehaviourManager* PSBehaviourManager::Instance() {
  // Built once, on the first call.
  static PSBehaviourManager instance;
  return &instance;
}

PSScriptTranslator* PSBehaviourManager::getTranslator(const std::string& type) {
  return type == PSSlaveBehaviour::TYPE ? &_slaveBehaviourTranslator : nullptr;
}

PSBehaviour* PSBehaviourManager::createBehaviour(const std::string& type) {
  return type == PSSlaveBehaviour::TYPE ? PSSlaveBehaviour::create() : nullptr;
}

}  // namespace kite

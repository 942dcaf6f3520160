#include "particle3d/script/PSObserverManager.h"

namespace kite {

PSObserverManager* PSObserverManager::Instance() {
  static PSObserverManager instance;
  return &instance;
}

PSScriptTranslator* PSObserverManager::getTranslator(const std::string& /*type*/) { return nullptr; }

PSObserver* PSObserverManager::createObserver(const std::string& /*type*/) { return nullptr; }

}  // namespace kite

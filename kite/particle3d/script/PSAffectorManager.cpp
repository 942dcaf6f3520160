#include "particle3d/script/PSAffectorManager.h"

namespace kite {

PSAffectorManager* PSAffectorManager::Instance() {
  static PSAffectorManager instance;
  return &instance;
}

PSScriptTranslator* PSAffectorManager::getTranslator(const std::string& /*type*/) { return nullptr; }

PSAffector* PSAffectorManager::createAffector(const std::string& /*type*/) { return nullptr; }

}  // namespace kite

/*
 * Keeps one emitter registry, made on first use, whose look-ups ignore the type name and always
 * answer null.
 */
#include "particle3d/script/PSEmitterManager.h"

namespace kite {

PSEmitterManager* PSEmitterManager::getInstance() {
  static PSEmitterManager instance;
  return &instance;
}

PSScriptTranslator* PSEmitterManager::getTranslator(const std::string& /*type*/) { return nullptr; }

PSEmitter* PSEmitterManager::createEmitter(const std::string& /*type*/) { return nullptr; }

}  // namespace kite

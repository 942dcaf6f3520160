#include "particle3d/script/PSTranslateManager.h"

#include <initializer_list>

#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_translate_manager {

// Whether the node's parent is an object of one of the given classes.
bool parentIsOneOf(const PSAbstractNode* node, std::initializer_list<PSScriptKeyword> classes) {
  const PSAbstractNode* parent = node->parent;
  if (parent == nullptr || parent->type != PSAbstractNodeType::OBJECT) return false;
  const std::string& cls = static_cast<const PSObjectAbstractNode*>(parent)->cls;
  for (const PSScriptKeyword keyword : classes)
    if (cls == PS_SCRIPT_KEYWORDS[keyword]) return true;
  return false;
}

}  // namespace ps_translate_manager

PSTranslateManager* PSTranslateManager::getInstance() {
  static PSTranslateManager instance;
  return &instance;
}

PSScriptTranslator* PSTranslateManager::getTranslator(PSAbstractNode* node) {
  using ps_translate_manager::parentIsOneOf;
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return nullptr;
  const std::string& cls = static_cast<const PSObjectAbstractNode*>(node)->cls;

  if (cls == PS_SCRIPT_KEYWORDS[PSK_SYSTEM]) return &_systemTranslator;
  if (cls == PS_SCRIPT_KEYWORDS[PSK_MATERIAL]) return &_materialTranslator;
  if (cls == PS_SCRIPT_KEYWORDS[PSK_TECHNIQUE])
    return parentIsOneOf(node, {PSK_SYSTEM, PSK_ALIAS}) ? &_techniqueTranslator : nullptr;

  // Components belong in a technique (or an alias of one).
  struct Component {
    PSScriptKeyword cls;
    PSScriptKeyword parent;
    PSScriptTranslator* translator;
  };
  const Component components[] = {
      {PSK_RENDERER, PSK_TECHNIQUE, &_rendererTranslator},
      {PSK_EMITTER, PSK_TECHNIQUE, &_emitterTranslator},
      {PSK_AFFECTOR, PSK_TECHNIQUE, &_affectorTranslator},
      {PSK_BEHAVIOUR, PSK_TECHNIQUE, &_behaviourTranslator},
      {PSK_OBSERVER, PSK_TECHNIQUE, &_observerTranslator},
      {PSK_HANDLER, PSK_OBSERVER, &_eventHandlerTranslator},
  };
  for (const Component& component : components) {
    if (cls != PS_SCRIPT_KEYWORDS[component.cls]) continue;
    return parentIsOneOf(node, {component.parent, PSK_ALIAS}) ? component.translator : nullptr;
  }
  return nullptr;
}

void PSTranslateManager::translateParticleSystem(PSParticleSystem3D* system, const PSAbstractNodeList* nodes) {
  if (nodes == nullptr) return;
  for (PSAbstractNode* node : *nodes) {
    _systemTranslator.setParticleSystem3D(system);
    _systemTranslator.translate(PSScriptCompiler::getInstance(), node);
  }
  // The node may be gone by the next translation.
  _systemTranslator.setParticleSystem3D(nullptr);
}

void PSTranslateManager::translateMaterialSystem(PSMaterialCache* cache, const PSAbstractNodeList* nodes) {
  if (nodes == nullptr) return;
  for (PSAbstractNode* node : *nodes) {
    _materialTranslator.setMaterialCache(cache);
    _materialTranslator.translate(PSScriptCompiler::getInstance(), node);
  }
  // The cache may be gone by the next translation (tests and fuzzing use
  // caches of their own); a material object met later keeps no cache.
  _materialTranslator.setMaterialCache(nullptr);
}

}  // namespace kite

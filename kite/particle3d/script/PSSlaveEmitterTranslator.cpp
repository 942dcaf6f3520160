/*
 * Sets the slave emitter's master technique name and master emitter name from string properties of
 * the parent node's context.
 */
#include "particle3d/script/PSSlaveEmitterTranslator.h"

#include <string>

#include "particle3d/script/PSSlaveEmitter.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSSlaveEmitterTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* emitter = dynamic_cast<PSSlaveEmitter*>(node->parent->context);
  if (emitter == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  std::string text;
  if (is(PSK_MASTER_TECHNIQUE_NAME)) {
    if (!readString(compiler, property, &text)) return false;
    emitter->setMasterTechniqueName(text);
  } else if (is(PSK_MASTER_EMITTER_NAME)) {
    if (!readString(compiler, property, &text)) return false;
    // setMasterEmitterName also turns on the emitter filter used in particleEmitted.
    emitter->setMasterEmitterName(text);
  } else {
    // Other names, and values that fail readString, return false with the emitter unchanged; there
    // is no fallback translator here.
    return false;
  }
  return true;
}

}  // namespace kite

/*
 * Sets the affector handler's affector name and pre/post flag from a property whose parent's
 * context is such a handler. Any other node, property name or unreadable value returns false and
 * leaves the handler unchanged.
 */
#include "particle3d/script/PSDoAffectorEventHandlerTranslator.h"

#include "particle3d/script/PSDoAffectorEventHandler.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSDoAffectorEventHandlerTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* handler = dynamic_cast<PSDoAffectorEventHandler*>(node->parent->context);
  if (handler == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_FORCE_AFFECTOR]) {
    std::string name;
    // On a failed read the name set earlier stays as it was.
    if (!readString(compiler, property, &name)) return false;
    handler->setAffectorName(name);
    return true;
  }
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_PRE_POST]) {
    bool prePost = false;
    if (!readBool(compiler, property, &prePost)) return false;
    handler->setPrePost(prePost);
    return true;
  }
  return false;
}

}  // namespace kite

/*
 * Reads the force vector and force application properties of a script node into the force affector
 * that its parent object built. Any other property or any child object returns false, so the
 * caller can report it or pass it on.
 */
#include "particle3d/script/PSBaseForceAffectorTranslator.h"

#include <string>

#include "particle3d/script/PSBaseForceAffector.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSBaseForceAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // Only a property whose parent object carries a force affector as its context can be read.
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSBaseForceAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  // Either of two keywords names each property.
  if (is(PSK_FORCE_VECTOR) || is(PSK_FORCE_AFF_VECTOR)) {
    Vec3 force;
    if (!readVector3(compiler, property, &force)) return false;
    affector->setForceVector(force);
  } else if (is(PSK_FORCE_APPLICATION) || is(PSK_FORCE_AFF_APPLICATION)) {
    std::string word;
    if (!readString(compiler, property, &word)) return false;
    if (word == PS_SCRIPT_KEYWORDS[PSK_ADD]) {
      affector->setForceApplication(PSBaseForceAffector::FA_ADD);
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_AVERAGE]) {
      affector->setForceApplication(PSBaseForceAffector::FA_AVERAGE);
    } else {
      // An unknown word leaves the application unchanged and fails.
      return false;
    }
  } else {
    return false;
  }
  return true;
}

bool PSBaseForceAffectorTranslator::translateChildObject(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) {
  return false;
}

}  // namespace kite

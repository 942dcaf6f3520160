/*
 * Reads the gravity property of a gravity affector block into the affector that its parent object
 * built. Child objects are never claimed.
 */
#include "particle3d/script/PSGravityAffectorTranslator.h"

#include "particle3d/script/PSGravityAffector.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSGravityAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSGravityAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  float real = 0.0f;
  // Any other name, or a value that is not a single real, returns false and leaves the affector as
  // it was.
  if (property->name != PS_SCRIPT_KEYWORDS[PSK_GRAVITY] || !readReal(compiler, property, &real)) return false;
  affector->setGravity(real);
  return true;
}

bool PSGravityAffectorTranslator::translateChildObject(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) {
  return false;
}

}  // namespace kite

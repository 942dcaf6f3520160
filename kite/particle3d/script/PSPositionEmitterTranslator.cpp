/*
 * Reads the position emitter's two script properties into the emitter held as the context of the
 * property's parent object: a position to append and the random flag.
 */
#include "particle3d/script/PSPositionEmitterTranslator.h"

#include <string>

#include "particle3d/script/PSPositionEmitter.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSPositionEmitterTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // Only a property node with a parent is handled. Anything else, or a parent whose context is not
  // a position emitter, returns false.
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* emitter = dynamic_cast<PSPositionEmitter*>(node->parent->context);
  if (emitter == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  bool flag = false;
  Vec3 vector;
  if (is(PSK_ADD_POSITION)) {
    // Each matching property appends, so repeated entries build the list in script order. A
    // malformed vector returns false and adds nothing.
    if (!readVector3(compiler, property, &vector)) return false;
    emitter->addPosition(vector);
  } else if (is(PSK_RANDOM_POSITION)) {
    if (!readBool(compiler, property, &flag)) return false;
    emitter->setRandomized(flag);
  } else {
    return false;
  }
  return true;
}

}  // namespace kite

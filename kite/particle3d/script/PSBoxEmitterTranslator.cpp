/*
 * Reads a box emitter's width, height and depth from script properties, each under either of two
 * keywords.
 */
#include "particle3d/script/PSBoxEmitterTranslator.h"

#include <string>

#include "particle3d/script/PSBoxEmitter.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSBoxEmitterTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // Only property nodes whose parent's context is a box emitter are accepted.
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* emitter = dynamic_cast<PSBoxEmitter*>(node->parent->context);
  if (emitter == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  float real = 0.0f;
  if (is(PSK_BOX_WIDTH) || is(PSK_BOX_EM_WIDTH)) {
    // Nothing is set when the value cannot be read.
    if (!readReal(compiler, property, &real)) return false;
    emitter->setWidth(real);
  } else if (is(PSK_BOX_HEIGHT) || is(PSK_BOX_EM_HEIGHT)) {
    if (!readReal(compiler, property, &real)) return false;
    emitter->setHeight(real);
  } else if (is(PSK_BOX_DEPTH) || is(PSK_BOX_EM_DEPTH)) {
    if (!readReal(compiler, property, &real)) return false;
    emitter->setDepth(real);
  } else {
    // Unlike the box collider translator, this one does not pass unknown names on; they simply
    // fail.
    return false;
  }
  return true;
}

}  // namespace kite

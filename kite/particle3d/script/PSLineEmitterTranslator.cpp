/*
 * Reads a line emitter's end, minimum and maximum increment and maximum deviation from script
 * properties into the emitter that the parent object built. Each is accepted under a short or a
 * prefixed keyword.
 */
#include "particle3d/script/PSLineEmitterTranslator.h"

#include <string>

#include "particle3d/script/PSLineEmitter.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSLineEmitterTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* emitter = dynamic_cast<PSLineEmitter*>(node->parent->context);
  if (emitter == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  // Compares the property name with the keyword's text exactly.
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  float real = 0.0f;
  Vec3 vector;
  // The values go through setters, which keep each scaled copy up to date with the current emitter
  // scale.
  if (is(PSK_END) || is(PSK_LINE_EM_END)) {
    if (!readVector3(compiler, property, &vector)) return false;
    emitter->setEnd(vector);
  } else if (is(PSK_MAX_INCREMENT) || is(PSK_LINE_EM_MAX_INCREMENT)) {
    if (!readReal(compiler, property, &real)) return false;
    emitter->setMaxIncrement(real);
  } else if (is(PSK_MIN_INCREMENT) || is(PSK_LINE_EM_MIN_INCREMENT)) {
    if (!readReal(compiler, property, &real)) return false;
    emitter->setMinIncrement(real);
  } else if (is(PSK_MAX_DEVIATION) || is(PSK_LINE_EM_MAX_DEVIATION)) {
    if (!readReal(compiler, property, &real)) return false;
    emitter->setMaxDeviation(real);
  } else {
    // A property this translator does not know, or a value of the wrong shape, returns false
    // without changing the emitter.
    return false;
  }
  return true;
}

}  // namespace kite

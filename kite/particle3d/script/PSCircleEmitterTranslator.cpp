/*
 * Reads a circle emitter's radius, step, start angle, random flag and normal from script
 * properties, each under either of two keywords; any other name fails.
 */
#include "particle3d/script/PSCircleEmitterTranslator.h"

#include <string>

#include "particle3d/script/PSCircleEmitter.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSCircleEmitterTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // Only property nodes whose parent's context is a circle emitter are accepted.
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* emitter = dynamic_cast<PSCircleEmitter*>(node->parent->context);
  if (emitter == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  float real = 0.0f;
  bool flag = false;
  Vec3 vector;
  if (is(PSK_RADIUS) || is(PSK_CIRCLE_EM_RADIUS)) {
    // A failed read returns false before any setter runs.
    if (!readReal(compiler, property, &real)) return false;
    emitter->setRadius(real);
  } else if (is(PSK_STEP) || is(PSK_CIRCLE_EM_STEP)) {
    if (!readReal(compiler, property, &real)) return false;
    emitter->setStep(real);
  } else if (is(PSK_ANGLE) || is(PSK_CIRCLE_EM_ANGLE)) {
    if (!readReal(compiler, property, &real)) return false;
    // setCircleAngle also sets the angle that each start returns to.
    emitter->setCircleAngle(real);
  } else if (is(PSK_EMIT_RANDOM) || is(PSK_CIRCLE_EM_RANDOM)) {
    if (!readBool(compiler, property, &flag)) return false;
    emitter->setRandom(flag);
  } else if (is(PSK_NORMAL) || is(PSK_CIRCLE_EM_NORMAL)) {
    // The normal is read from the property's values into a vector, and setNormal turns it into the
    // circle's orientation.
    if (!getVector3(property->values.begin(), property->values.end(), &vector)) return false;
    emitter->setNormal(vector);
  } else {
    return false;
  }
  return true;
}

}  // namespace kite

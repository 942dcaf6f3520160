/*
 * Reads the radius of the sphere-surface emitter that the enclosing object holds as its context.
 */
#include "particle3d/script/PSSphereSurfaceEmitterTranslator.h"

#include <string>

#include "particle3d/script/PSSphereSurfaceEmitter.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSSphereSurfaceEmitterTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* emitter = dynamic_cast<PSSphereSurfaceEmitter*>(node->parent->context);
  if (emitter == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  float real = 0.0f;
  // Either radius keyword is accepted. An unknown name or an unreadable number returns false,
  // leaves the radius as it was and marks the property as not translated.
  if (!(is(PSK_RADIUS) || is(PSK_SPHERE_SURFACE_EM_RADIUS)) || !readReal(compiler, property, &real)) return false;
  emitter->setRadius(real);
  return true;
}

}  // namespace kite

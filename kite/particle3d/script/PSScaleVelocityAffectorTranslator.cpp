/*
 * Reads a scale-velocity affector's script settings from abstract nodes. A property sets the
 * velocity scale as a fixed value or sets one of the two flags, and a velocity-scale child object
 * supplies a dynamic attribute instead. Each method first checks the node's kind and that its
 * parent's context is such an affector, and returns false for any node it does not handle.
 */
#include "particle3d/script/PSScaleVelocityAffectorTranslator.h"

#include <string>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSDynamicAttributeTranslator.h"
#include "particle3d/script/PSScaleVelocityAffector.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSScaleVelocityAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  // dynamic_cast yields null for any other affector type or a missing context, so the node is
  // declined rather than written into the wrong object.
  auto* affector = dynamic_cast<PSScaleVelocityAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  float real = 0.0f;
  bool flag = false;
  if (name == PS_SCRIPT_KEYWORDS[PSK_VELOCITY_SCALE]) {
    if (!readReal(compiler, property, &real)) return false;
    // A value of 2.5 becomes a fixed attribute of 2.5, and ownership passes to the affector.
    affector->setDynScaleVelocity(new PSDynamicAttributeFixed(real));
  } else if (name == PS_SCRIPT_KEYWORDS[PSK_SINCE_START_SYSTEM]) {
    if (!readBool(compiler, property, &flag)) return false;
    affector->setSinceStartSystem(flag);
  } else if (name == PS_SCRIPT_KEYWORDS[PSK_STOP_AT_FLIP]) {
    if (!readBool(compiler, property, &flag)) return false;
    affector->setStopAtFlip(flag);
  } else {
    return false;
  }
  return true;
}

bool PSScaleVelocityAffectorTranslator::translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSScaleVelocityAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  if (object->cls != PS_SCRIPT_KEYWORDS[PSK_VELOCITY_SCALE]) return false;
  // A null attribute leaves the current one in place, yet the object still counts as handled.
  if (PSDynamicAttribute* attribute = PSDynamicAttributeTranslator::translateAndTake(compiler, object))
    affector->setDynScaleVelocity(attribute);
  return true;
}

}  // namespace kite

/*
 * Reads a vortex affector's script children into the affector that is the parent node's context.
 * An axis property is read as a 3-vector, a speed property as a fixed attribute, and a speed
 * object as a dynamic attribute. Each setting accepts either of two keywords. The speed goes
 * through setRotationSpeed, which releases the attribute it replaces.
 */
#include "particle3d/script/PSVortexAffectorTranslator.h"

#include <string>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSDynamicAttributeTranslator.h"
#include "particle3d/script/PSScriptKeywords.h"
#include "particle3d/script/PSVortexAffector.h"

namespace kite {

namespace ps_vortex_affector_translator {

// Checks both property names and object class names for the speed.
bool isSpeed(const std::string& word) {
  return word == PS_SCRIPT_KEYWORDS[PSK_ROTATION_SPEED] || word == PS_SCRIPT_KEYWORDS[PSK_VORTEX_AFF_SPEED];
}

}  // namespace ps_vortex_affector_translator

bool PSVortexAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // A property with no parent has no affector to set, so it is left unhandled.
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSVortexAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  if (name == PS_SCRIPT_KEYWORDS[PSK_ROTATION_AXIS] || name == PS_SCRIPT_KEYWORDS[PSK_VORTEX_AFF_VECTOR]) {
    Vec3 axis;
    // An axis that does not read as three numbers fails and keeps the old axis.
    if (!readVector3(compiler, property, &axis)) return false;
    affector->setRotationVector(axis);
  } else if (ps_vortex_affector_translator::isSpeed(name)) {
    float real = 0.0f;
    if (!readReal(compiler, property, &real)) return false;
    // A value of 3 becomes a fixed attribute of 3, which replaces and releases the previous speed.
    affector->setRotationSpeed(new PSDynamicAttributeFixed(real));
  } else {
    // Names other than the axis and speed keywords are left for other handling.
    return false;
  }
  return true;
}

bool PSVortexAffectorTranslator::translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSVortexAffector*>(node->parent->context);
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  if (affector == nullptr || !ps_vortex_affector_translator::isSpeed(object->cls)) return false;
  // An object that yields no attribute keeps the current speed, yet the object still counts as
  // handled.
  if (PSDynamicAttribute* attribute = PSDynamicAttributeTranslator::translateAndTake(compiler, object))
    affector->setRotationSpeed(attribute);
  return true;
}

}  // namespace kite

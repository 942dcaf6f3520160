/*
 * Reads the geometry rotator's script properties and objects, each accepting either of two keyword
 * spellings. A numeric speed becomes a fixed attribute. A speed object is translated into a
 * dynamic attribute. Both hand ownership to the rotator. A node of the wrong kind, one whose
 * parent's context is not a geometry rotator, or an unknown name returns false.
 */
#include "particle3d/script/PSGeometryRotatorTranslator.h"

#include <string>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSDynamicAttributeTranslator.h"
#include "particle3d/script/PSGeometryRotator.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_geometry_rotator_translator {

bool isSpeed(const std::string& word) {
  // Either speed keyword names the speed, whether it appears as a property name or as an object
  // class.
  return word == PS_SCRIPT_KEYWORDS[PSK_ROTATION_SPEED] || word == PS_SCRIPT_KEYWORDS[PSK_GEOM_ROT_ROTATION_SPEED];
}

}  // namespace ps_geometry_rotator_translator

bool PSGeometryRotatorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // The rotator is the context of the node's parent, so a node without a parent cannot be placed.
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* rotator = dynamic_cast<PSGeometryRotator*>(node->parent->context);
  if (rotator == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  if (is(PSK_USE_OWN_ROTATION) || is(PSK_GEOM_ROT_USE_OWN_ROTATION)) {
    bool flag = false;
    if (!readBool(compiler, property, &flag)) return false;
    rotator->setUseOwnRotationSpeed(flag);
  } else if (ps_geometry_rotator_translator::isSpeed(name)) {
    float real = 0.0f;
    if (!readReal(compiler, property, &real)) return false;
    // The rotator takes the new fixed attribute and releases the one it had.
    rotator->setRotationSpeed(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_ROTATION_AXIS) || is(PSK_GEOM_ROT_AXIS)) {
    Vec3 axis;
    if (!readVector3(compiler, property, &axis)) return false;
    rotator->setRotationAxis(axis);
  } else {
    return false;
  }
  return true;
}

bool PSGeometryRotatorTranslator::translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT || node->parent == nullptr) return false;
  auto* rotator = dynamic_cast<PSGeometryRotator*>(node->parent->context);
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  if (rotator == nullptr || !ps_geometry_rotator_translator::isSpeed(object->cls)) return false;
  // When translation yields no attribute the old speed stays, yet the object still counts as
  // handled.
  if (PSDynamicAttribute* attribute = PSDynamicAttributeTranslator::translateAndTake(compiler, object))
    rotator->setRotationSpeed(attribute);
  return true;
}

}  // namespace kite

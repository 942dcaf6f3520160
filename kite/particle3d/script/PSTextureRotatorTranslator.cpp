/*
 * Reads a texture rotator's script children into the rotator that is the parent node's context.
 * Properties set the own-speed flag or a fixed rotation or speed, and object children set a
 * dynamic attribute for rotation or speed. Both methods pick the rotator setter through setterFor,
 * and each setting accepts either of two keywords.
 */
#include "particle3d/script/PSTextureRotatorTranslator.h"

#include <string>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSDynamicAttributeTranslator.h"
#include "particle3d/script/PSScriptKeywords.h"
#include "particle3d/script/PSTextureRotator.h"

namespace kite {

namespace ps_texture_rotator_translator {

using RotationSetter = void (PSTextureRotator::*)(PSDynamicAttribute*);

// The setter of an attribute keyword, or null.
RotationSetter setterFor(const std::string& word) {
  // The same lookup serves property names and object class names, so both forms reach the same
  // setter.
  if (word == PS_SCRIPT_KEYWORDS[PSK_ROTATION_SPEED] || word == PS_SCRIPT_KEYWORDS[PSK_TEX_ROT_SPEED])
    return &PSTextureRotator::setRotationSpeed;
  if (word == PS_SCRIPT_KEYWORDS[PSK_ROTATION] || word == PS_SCRIPT_KEYWORDS[PSK_TEX_ROT_ROTATION])
    return &PSTextureRotator::setRotation;
  return nullptr;
}

}  // namespace ps_texture_rotator_translator

bool PSTextureRotatorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // A property with no parent has no rotator to set, so it is left unhandled.
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* rotator = dynamic_cast<PSTextureRotator*>(node->parent->context);
  if (rotator == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  if (name == PS_SCRIPT_KEYWORDS[PSK_USE_OWN_ROTATION] || name == PS_SCRIPT_KEYWORDS[PSK_TEX_ROT_USE_OWN_ROTATION]) {
    bool flag = false;
    // A value that does not read as a boolean fails the property and leaves the rotator's flag as
    // it was.
    if (!readBool(compiler, property, &flag)) return false;
    rotator->setUseOwnRotationSpeed(flag);
    return true;
  }
  const auto setter = ps_texture_rotator_translator::setterFor(name);
  float real = 0.0f;
  // Unknown names and values that are not numbers both return false; a value of 45 becomes a fixed
  // attribute of 45 for the chosen setter.
  if (setter == nullptr || !readReal(compiler, property, &real)) return false;
  (rotator->*setter)(new PSDynamicAttributeFixed(real));
  return true;
}

bool PSTextureRotatorTranslator::translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT || node->parent == nullptr) return false;
  auto* rotator = dynamic_cast<PSTextureRotator*>(node->parent->context);
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  const auto setter = ps_texture_rotator_translator::setterFor(object->cls);
  if (rotator == nullptr || setter == nullptr) return false;
  // An object that yields no attribute keeps the current setting, yet the object still counts as
  // handled.
  if (PSDynamicAttribute* attribute = PSDynamicAttributeTranslator::translateAndTake(compiler, object))
    (rotator->*setter)(attribute);
  return true;
}

}  // namespace kite

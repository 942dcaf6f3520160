/*
 * Turns one script object into a dynamic attribute. createForName picks the kind from the object's
 * name. translate then walks the children: nested objects go to processNode, and each property
 * goes to translateProperty, which applies only the properties that fit the kind being built.
 * Finally translate stores the attribute in the object's context. translateAndTake runs a fresh
 * translator and clears that context, so the caller becomes the only holder.
 */
#include "particle3d/script/PSDynamicAttributeTranslator.h"

#include "math/Vec2.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_dynamic_attribute_translator {

// Unknown names, an empty one included, fall through to a fixed attribute, so this never returns
// null. The two curved keywords differ only in interpolation type.
PSDynamicAttribute* createForName(const std::string& name) {
  if (name == PS_SCRIPT_KEYWORDS[PSK_DYN_RANDOM]) return new PSDynamicAttributeRandom();
  if (name == PS_SCRIPT_KEYWORDS[PSK_DYN_CURVED_LINEAR]) return new PSDynamicAttributeCurved(IT_LINEAR);
  if (name == PS_SCRIPT_KEYWORDS[PSK_DYN_CURVED_SPLINE]) return new PSDynamicAttributeCurved(IT_SPLINE);
  if (name == PS_SCRIPT_KEYWORDS[PSK_DYN_OSCILLATE]) return new PSDynamicAttributeOscillate();
  return new PSDynamicAttributeFixed();
}

}  // namespace ps_dynamic_attribute_translator

void PSDynamicAttributeTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // A non-object node creates nothing and leaves _dynamicAttribute as it was.
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  // The new attribute has count 1 and the translator does not own it, so it must end up in the
  // object's context.
  _dynamicAttribute = ps_dynamic_attribute_translator::createForName(object->name);

  for (PSAbstractNode* child : object->children) {
    if (child->type == PSAbstractNodeType::OBJECT) {
      processNode(compiler, child);
    } else if (child->type == PSAbstractNodeType::PROPERTY) {
      translateProperty(compiler, static_cast<PSPropertyAbstractNode*>(child));
    } else {
      // Children that are neither objects nor properties are reported, but the loop goes on with
      // the rest.
      errorUnexpectedToken(compiler, child);
    }
  }

  // Sorted points and a range from the start, so the attribute and its
  // clones (which sort on copy) evaluate alike.
  if (_dynamicAttribute->getType() == DAT_CURVED)
    static_cast<PSDynamicAttributeCurved*>(_dynamicAttribute)->processControlPoints();
  // translateAndTake reads the attribute back from here.
  object->context = _dynamicAttribute;
}

void PSDynamicAttributeTranslator::translateProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property) {
  const std::string& name = property->name;
  const PSDynamicAttributeType type = _dynamicAttribute->getType();
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  // A real-valued property of `kind`; false when the name or kind differs
  // or the value fails.
  const auto readReal = [&](PSScriptKeyword keyword, PSDynamicAttributeType kind, float* value) {
    // A keyword mismatch returns false without reporting, so the callers below can try each
    // keyword in turn. Only the keyword that matches the name reads a value.
    if (!is(keyword) || type != kind) return false;
    // front() is read only after validation accepted a real value. A failed read leaves the setter
    // uncalled and the attribute's default in place.
    return passValidateProperty(compiler, property, name, VAL_REAL) && getFloat(property->values.front(), value);
  };

  float value = 0.0f;
  if (is(PSK_MIN) || is(PSK_MAX)) {
    // min and max on any other kind are dropped without an error, unlike unknown names.
    if (type != DAT_RANDOM) return;
    auto* random = static_cast<PSDynamicAttributeRandom*>(_dynamicAttribute);
    if (readReal(PSK_MIN, DAT_RANDOM, &value)) random->setMin(value);
    if (readReal(PSK_MAX, DAT_RANDOM, &value)) random->setMax(value);
  } else if (is(PSK_CONTROL_POINT)) {
    // Points are appended unsorted. translate sorts them and computes the range once all children
    // are read.
    if (type != DAT_CURVED || !passValidateProperty(compiler, property, name, VAL_VECTOR2)) return;
    Vec2 point;
    // A point is added only when getVector2 reports success.
    if (getVector2(property->values.begin(), property->values.end(), &point, 2))
      static_cast<PSDynamicAttributeCurved*>(_dynamicAttribute)->addControlPoint(point.x, point.y);
  } else if (is(PSK_OSCILLATE_FREQUENCY) || is(PSK_OSCILLATE_PHASE) || is(PSK_OSCILLATE_BASE) ||
             is(PSK_OSCILLATE_AMPLITUDE)) {
    if (type != DAT_OSCILLATE) return;
    auto* oscillate = static_cast<PSDynamicAttributeOscillate*>(_dynamicAttribute);
    if (readReal(PSK_OSCILLATE_FREQUENCY, DAT_OSCILLATE, &value)) oscillate->setFrequency(value);
    if (readReal(PSK_OSCILLATE_PHASE, DAT_OSCILLATE, &value)) oscillate->setPhase(value);
    if (readReal(PSK_OSCILLATE_BASE, DAT_OSCILLATE, &value)) oscillate->setBase(value);
    if (readReal(PSK_OSCILLATE_AMPLITUDE, DAT_OSCILLATE, &value)) oscillate->setAmplitude(value);
  } else if (is(PSK_OSCILLATE_TYPE)) {
    std::string text;
    if (type != DAT_OSCILLATE || !passValidateProperty(compiler, property, name, VAL_STRING) ||
        !getString(property->values.front(), &text))
      return;
    auto* oscillate = static_cast<PSDynamicAttributeOscillate*>(_dynamicAttribute);
    // Any text other than the sine or square keyword leaves the current oscillation type unchanged
    // (sine unless set).
    if (text == PS_SCRIPT_KEYWORDS[PSK_SINE]) oscillate->setOscillationType(OSCT_SINE);
    if (text == PS_SCRIPT_KEYWORDS[PSK_SQUARE]) oscillate->setOscillationType(OSCT_SQUARE);
  } else {
    errorUnexpectedProperty(compiler, property);
  }
}

PSDynamicAttribute* PSDynamicAttributeTranslator::translateAndTake(PSScriptCompiler* compiler,
                                                                   PSObjectAbstractNode* object) {
  // The temporary translator does not own what it builds, so destroying it leaves the attribute
  // alive in the context.
  PSDynamicAttributeTranslator().translate(compiler, object);
  // Yields null when the context holds something other than a dynamic attribute.
  auto* attribute = dynamic_cast<PSDynamicAttribute*>(object->context);
  // The owner's setter takes it from here on.
  object->context = nullptr;
  // With the context cleared, the node no longer refers to the attribute, and its single count is
  // the caller's.
  return attribute;
}

}  // namespace kite

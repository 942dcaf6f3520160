/*
 * Reads the colour affector's properties: timed colour entries, which are added to the affector's
 * map, and the operation word, which chooses set or multiply. Any other property and any child
 * object are refused.
 */
#include "particle3d/script/PSColorAffectorTranslator.h"

#include <cmath>
#include <string>

#include "math/Vec4.h"
#include "particle3d/script/PSColorAffector.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSColorAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSColorAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  if (name == PS_SCRIPT_KEYWORDS[PSK_TIME_COLOUR] || name == PS_SCRIPT_KEYWORDS[PSK_COLOUR_AFF_TIME_COLOUR]) {
    // Four or five values are needed: a time, then three colour components and an optional alpha.
    if (!passValidatePropertyNumberOfValuesRange(compiler, property, name, 4, 5)) return false;
    auto value = property->values.begin();
    // Without a time the entry has no place in the map.
    float time = 0.0f;
    // Infinite or NaN times are refused; a NaN could not be ordered among the map's keys.
    if (!getFloat(*value, &time) || !std::isfinite(time)) return false;
    // Opaque unless an alpha is given, so four values make a visible colour.
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (float& component : rgba) {
      // The loop stops once the values run out, so four values leave alpha at 1; for example,
      // values 0.5 1 0 0 add opaque red at 0.5.
      if (++value == property->values.end()) break;
      getFloat(*value, &component);
    }
    affector->addColour(time, Vec4(rgba[0], rgba[1], rgba[2], rgba[3]));
  } else if (name == PS_SCRIPT_KEYWORDS[PSK_COLOUR_OPERATION]) {
    std::string word;
    if (!readString(compiler, property, &word)) return false;
    if (word == PS_SCRIPT_KEYWORDS[PSK_SET]) {
      affector->setColourOperation(PSColorAffector::CAO_SET);
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_MULTIPLY]) {
      affector->setColourOperation(PSColorAffector::CAO_MULTIPLY);
    } else {
      // Any other word fails and leaves the operation unchanged.
      return false;
    }
  } else {
    return false;
  }
  return true;
}

bool PSColorAffectorTranslator::translateChildObject(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) {
  return false;
}

}  // namespace kite

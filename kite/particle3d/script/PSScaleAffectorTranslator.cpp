/*
 * Compiles a scale affector's script entries. A table maps each scale keyword to the affector
 * setter for that axis. A bare number becomes a fixed attribute, and a nested object becomes
 * whatever dynamic attribute its translator builds. The since-start flag is read as a boolean.
 * Both methods return false for a node of the wrong kind, one with no scale-affector parent
 * context, or an unknown name.
 */
#include "particle3d/script/PSScaleAffectorTranslator.h"

#include <string>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSDynamicAttributeTranslator.h"
#include "particle3d/script/PSScaleAffector.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_scale_affector_translator {

using ScaleSetter = void (PSScaleAffector::*)(PSDynamicAttribute*);

struct ScaleKeyword {
  PSScriptKeyword keyword;
  ScaleSetter setter;
};

constexpr ScaleKeyword kScaleKeywords[] = {
    {PSK_XYZ_SCALE, &PSScaleAffector::setDynScaleXYZ},
    {PSK_X_SCALE, &PSScaleAffector::setDynScaleX},
    {PSK_Y_SCALE, &PSScaleAffector::setDynScaleY},
    {PSK_Z_SCALE, &PSScaleAffector::setDynScaleZ},
};

// A linear search comparing against each keyword's script text; null when the word names no scale
// axis.
const ScaleKeyword* findScaleKeyword(const std::string& word) {
  for (const ScaleKeyword& entry : kScaleKeywords)
    if (word == PS_SCRIPT_KEYWORDS[entry.keyword]) return &entry;
  return nullptr;
}

}  // namespace ps_scale_affector_translator

bool PSScaleAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  using namespace ps_scale_affector_translator;
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSScaleAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (const ScaleKeyword* entry = findScaleKeyword(property->name)) {
    float real = 0.0f;
    // A value that cannot be read fails the property and leaves the affector unchanged.
    if (!readReal(compiler, property, &real)) return false;
    (affector->*entry->setter)(new PSDynamicAttributeFixed(real));
    return true;
  }
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_SINCE_START_SYSTEM]) {
    bool flag = false;
    if (!readBool(compiler, property, &flag)) return false;
    affector->setSinceStartSystem(flag);
    return true;
  }
  return false;
}

bool PSScaleAffectorTranslator::translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) {
  using namespace ps_scale_affector_translator;
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSScaleAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  const ScaleKeyword* entry = findScaleKeyword(object->cls);
  if (entry == nullptr) return false;
  // When no attribute comes back, the object still counts as handled and the affector keeps its
  // previous attribute and flag.
  if (PSDynamicAttribute* attribute = PSDynamicAttributeTranslator::translateAndTake(compiler, object))
    (affector->*entry->setter)(attribute);
  return true;
}

}  // namespace kite

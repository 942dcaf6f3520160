/*
 * Reads a jet affector's acceleration from script in one of two forms. A plain real property
 * becomes a fixed attribute. A child object is turned by the dynamic attribute translator into an
 * attribute of its own kind. Both forms accept the short and the prefixed keyword, tested by one
 * helper.
 */
#include "particle3d/script/PSJetAffectorTranslator.h"

#include <string>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSDynamicAttributeTranslator.h"
#include "particle3d/script/PSJetAffector.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_jet_affector_translator {

bool isAcceleration(const std::string& word) {
  return word == PS_SCRIPT_KEYWORDS[PSK_ACCELERATION] || word == PS_SCRIPT_KEYWORDS[PSK_JET_AFF_ACCEL];
}

}  // namespace ps_jet_affector_translator

bool PSJetAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSJetAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  float real = 0.0f;
  if (!ps_jet_affector_translator::isAcceleration(property->name) || !readReal(compiler, property, &real))
    return false;
  // Replaces and releases any attribute set before, so the last acceleration in the block wins.
  affector->setDynAcceleration(new PSDynamicAttributeFixed(real));
  return true;
}

bool PSJetAffectorTranslator::translateChildObject(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSJetAffector*>(node->parent->context);
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  if (affector == nullptr || !ps_jet_affector_translator::isAcceleration(object->cls)) return false;
  // An acceleration object is claimed even when no attribute comes out of it; the affector then
  // keeps its previous acceleration.
  if (PSDynamicAttribute* attribute = PSDynamicAttributeTranslator::translateAndTake(compiler, object))
    affector->setDynAcceleration(attribute);
  return true;
}

}  // namespace kite

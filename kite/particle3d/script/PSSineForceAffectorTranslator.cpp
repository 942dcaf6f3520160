/*
 * Reads the sine force's frequency properties into the affector that is the parent node's context,
 * and passes every other property to a temporary base force translator. Each frequency accepts two
 * keywords.
 */
#include "particle3d/script/PSSineForceAffectorTranslator.h"

#include <string>

#include "particle3d/script/PSBaseForceAffectorTranslator.h"
#include "particle3d/script/PSScriptKeywords.h"
#include "particle3d/script/PSSineForceAffector.h"

namespace kite {

bool PSSineForceAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* affector = dynamic_cast<PSSineForceAffector*>(node->parent->context);
  if (affector == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  float real = 0.0f;
  if (is(PSK_MIN_FREQUENCY) || is(PSK_SINEF_AFF_FREQUENCY_MIN)) {
    // A value that fails the check or the read leaves the affector unchanged; setFrequencyMax also
    // resets the current frequency, so the order of the properties in the script matters.
    if (!readReal(compiler, property, &real)) return false;
    affector->setFrequencyMin(real);
  } else if (is(PSK_MAX_FREQUENCY) || is(PSK_SINEF_AFF_FREQUENCY_MAX)) {
    if (!readReal(compiler, property, &real)) return false;
    affector->setFrequencyMax(real);
  } else {
    return PSBaseForceAffectorTranslator().translateChildProperty(compiler, node);
  }
  return true;
}

bool PSSineForceAffectorTranslator::translateChildObject(PSScriptCompiler* /*compiler*/, PSAbstractNode* /*node*/) {
  // No child objects are accepted.
  return false;
}

}  // namespace kite

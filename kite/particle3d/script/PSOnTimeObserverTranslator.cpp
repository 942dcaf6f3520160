/*
 * Turns the time observer's two script properties into its settings. It rejects any node that is
 * not a property of an OnTime observer's context. Any other property name returns false, so
 * another translator can claim it.
 */
#include "particle3d/script/PSOnTimeObserverTranslator.h"

#include "particle3d/script/PSObserverTranslator.h"
#include "particle3d/script/PSOnTimeObserver.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSOnTimeObserverTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* observer = dynamic_cast<PSOnTimeObserver*>(node->parent->context);
  if (observer == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_ON_TIME]) {
    // The current comparison is the default, so a property that gives only the seconds keeps the
    // operator already set.
    uint32_t comparison = observer->getCompare();
    const PSAbstractNode* threshold = PSObserverTranslator::readComparison(property, &comparison);
    if (threshold == nullptr) return false;
    // The operator is stored before the seconds are parsed. A failing float therefore still leaves
    // the new operator in place, with the threshold unchanged.
    observer->setCompare(comparison);
    float seconds = 0.0f;
    if (!getFloat(threshold, &seconds)) return false;
    observer->setThreshold(seconds);
    return true;
  }
  if (property->name == PS_SCRIPT_KEYWORDS[PSK_SINCE_START_SYSTEM]) {
    bool sinceStart = false;
    if (!readBool(compiler, property, &sinceStart)) return false;
    observer->setSinceStartSystem(sinceStart);
    return true;
  }
  return false;
}

}  // namespace kite

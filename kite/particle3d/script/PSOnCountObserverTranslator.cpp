/*
 * Reads count_threshold, a comparison word and a whole-number count, into the count observer found
 * through the parent node's context. A false return makes the observer translator report the
 * property as unexpected.
 */
#include "particle3d/script/PSOnCountObserverTranslator.h"

#include "particle3d/script/PSObserverTranslator.h"
#include "particle3d/script/PSOnCountObserver.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSOnCountObserverTranslator::translateChildProperty(PSScriptCompiler* /*compiler*/, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* observer = dynamic_cast<PSOnCountObserver*>(node->parent->context);
  if (observer == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name != PS_SCRIPT_KEYWORDS[PSK_COUNT_THRESHOLD]) return false;
  // Seeded with the current comparison, so an unrecognised word keeps it.
  uint32_t comparison = observer->getCompare();
  const PSAbstractNode* threshold = PSObserverTranslator::readComparison(property, &comparison);
  if (threshold == nullptr) return false;
  // Stored before the count is read, so a bad count still leaves the new comparison in place.
  observer->setCompare(comparison);
  unsigned int count = 0;
  if (!getUInt(threshold, &count)) return false;
  observer->setThreshold(count);
  return true;
}

}  // namespace kite

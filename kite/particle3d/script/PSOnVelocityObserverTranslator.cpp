/*
 * Reads the velocity observer's threshold property. The compiler argument goes unused, because the
 * comparison word and the speed come straight from the node's children.
 */
#include "particle3d/script/PSOnVelocityObserverTranslator.h"

#include "particle3d/script/PSObserverTranslator.h"
#include "particle3d/script/PSOnVelocityObserver.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSOnVelocityObserverTranslator::translateChildProperty(PSScriptCompiler* /*compiler*/, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* observer = dynamic_cast<PSOnVelocityObserver*>(node->parent->context);
  if (observer == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name != PS_SCRIPT_KEYWORDS[PSK_VELOCITY_THRESHOLD]) return false;
  // The existing operator is the default when the property omits the comparison word.
  uint32_t comparison = observer->getCompare();
  const PSAbstractNode* threshold = PSObserverTranslator::readComparison(property, &comparison);
  if (threshold == nullptr) return false;
  // The operator is committed before the speed parses, so a bad speed still changes the operator
  // and leaves the threshold as it was.
  observer->setCompare(comparison);
  float speed = 0.0f;
  if (!getFloat(threshold, &speed)) return false;
  observer->setThreshold(speed);
  return true;
}

}  // namespace kite

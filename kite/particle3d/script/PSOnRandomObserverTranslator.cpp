/*
 * Reads the random observer's threshold from its script property. A node is taken only when it is
 * a property whose parent's context is an OnRandom observer and whose name is the threshold
 * keyword.
 */
#include "particle3d/script/PSOnRandomObserverTranslator.h"

#include "particle3d/script/PSOnRandomObserver.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSOnRandomObserverTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* observer = dynamic_cast<PSOnRandomObserver*>(node->parent->context);
  if (observer == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name != PS_SCRIPT_KEYWORDS[PSK_RANDOM_THRESHOLD]) return false;
  float threshold = 0.0f;
  // The threshold is set only after the real reads; a false return leaves the observer's current
  // threshold unchanged.
  if (!readReal(compiler, property, &threshold)) return false;
  observer->setThreshold(threshold);
  return true;
}

}  // namespace kite

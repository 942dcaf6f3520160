/*
 * Sets the event-flag observer's mask from an event_flag property read as one unsigned value.
 * Another name, a different observer type or an unreadable value returns false, which the observer
 * translator reports as unexpected.
 */
#include "particle3d/script/PSOnEventFlagObserverTranslator.h"

#include "particle3d/script/PSOnEventFlagObserver.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSOnEventFlagObserverTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* observer = dynamic_cast<PSOnEventFlagObserver*>(node->parent->context);
  if (observer == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name != PS_SCRIPT_KEYWORDS[PSK_EVENT_FLAG]) return false;
  unsigned int mask = 0;
  if (!readUInt(compiler, property, &mask)) return false;
  observer->setEventFlag(mask);
  return true;
}

}  // namespace kite

/*
 * Reads position_x, position_y and position_z, each a comparison word and a number, into the
 * position observer found through the parent node's context. A table of member pointers lets one
 * loop handle all three axes.
 */
#include "particle3d/script/PSOnPositionObserverTranslator.h"

#include "particle3d/script/PSObserverTranslator.h"
#include "particle3d/script/PSOnPositionObserver.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_on_position_observer_translator {

// Binds one keyword to its axis's comparison getter, comparison setter and threshold setter.
struct AxisKeyword {
  PSScriptKeyword keyword;
  uint32_t (PSOnPositionObserver::*getCompare)() const;
  void (PSOnPositionObserver::*setCompare)(uint32_t);
  void (PSOnPositionObserver::*setThreshold)(float);
};

constexpr AxisKeyword kAxisKeywords[] = {
    {PSK_POSITION_X, &PSOnPositionObserver::getComparePositionX, &PSOnPositionObserver::setComparePositionX,
     &PSOnPositionObserver::setPositionXThreshold},
    {PSK_POSITION_Y, &PSOnPositionObserver::getComparePositionY, &PSOnPositionObserver::setComparePositionY,
     &PSOnPositionObserver::setPositionYThreshold},
    {PSK_POSITION_Z, &PSOnPositionObserver::getComparePositionZ, &PSOnPositionObserver::setComparePositionZ,
     &PSOnPositionObserver::setPositionZThreshold},
};

}  // namespace ps_on_position_observer_translator

bool PSOnPositionObserverTranslator::translateChildProperty(PSScriptCompiler* /*compiler*/, PSAbstractNode* node) {
  using namespace ps_on_position_observer_translator;
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* observer = dynamic_cast<PSOnPositionObserver*>(node->parent->context);
  if (observer == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  for (const AxisKeyword& axis : kAxisKeywords) {
    if (property->name != PS_SCRIPT_KEYWORDS[axis.keyword]) continue;
    // Seeded with the axis's current comparison, so an unrecognised word keeps it.
    uint32_t comparison = (observer->*axis.getCompare)();
    const PSAbstractNode* threshold = PSObserverTranslator::readComparison(property, &comparison);
    // With other than two values nothing changes, and the property is reported as unexpected.
    if (threshold == nullptr) return false;
    (observer->*axis.setCompare)(comparison);
    float value = 0.0f;
    // A non-numeric threshold returns false after the comparison is already stored, leaving the
    // axis as enabled or disabled as it was.
    if (!getFloat(threshold, &value)) return false;
    (observer->*axis.setThreshold)(value);
    return true;
  }
  // No axis keyword matched, so the property goes on to the unexpected-property error.
  return false;
}

}  // namespace kite

/*
 * Counts emitted particles from each start and decides for each one by comparing the count with
 * the threshold. Any comparison value other than less-than or greater-than acts as equals.
 */
#include "particle3d/script/PSOnCountObserver.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSOnCountObserver* PSOnCountObserver::create() {
  auto* observer = new (std::nothrow) PSOnCountObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

void PSOnCountObserver::notifyStart() {
  PSObserver::notifyStart();
  _count = 1;
}

bool PSOnCountObserver::observe(PSParticle3D* particle, float /*deltaTime*/) {
  if (particle == nullptr || (particle->eventFlags & PSParticle3D::PEF_EMITTED) == 0) return false;
  // Counting stops once the count reaches the threshold, so it fires threshold−1 times; a
  // threshold of 0 or 1 never fires.
  if (_compare == CO_LESS_THAN) {
    if (_count >= _countThreshold) return false;
    ++_count;
    return true;
  }
  // With threshold 3, counts 1, 2 and 3 pass without firing; from then on every emission fires and
  // the count stays at 4.
  if (_compare == CO_GREATER_THAN) {
    if (_count > _countThreshold) return true;
    ++_count;
    return false;
  }
  const bool equal = _count == _countThreshold;
  ++_count;
  return equal;
}

void PSOnCountObserver::copyAttributesTo(PSObserver* observer) {
  PSObserver::copyAttributesTo(observer);
  auto* other = dynamic_cast<PSOnCountObserver*>(observer);
  if (other == nullptr || other == this) return;
  // The running count is copied too, so a copy continues from the same point.
  other->_count = _count;
  other->_countThreshold = _countThreshold;
  other->_compare = _compare;
}

}  // namespace kite

#include "particle3d/script/PSObserver.h"

namespace kite {

void PSObserver::copyAttributesTo(PSObserver* observer) {
  if (observer == nullptr || observer == this) return;
  observer->_particleSystem = _particleSystem;
  observer->_observerType = _observerType;
  observer->_name = _name;
  observer->_enabled = _enabled;
  observer->_observerScale = _observerScale;
}

}  // namespace kite

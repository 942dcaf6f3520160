/*
 * Carries out an enable or disable event. The stored component kind selects where the named
 * component is looked for, and the first match found gets the stored flag. The kind, name and flag
 * are set by the translator, and copyAttributesTo copies all three together.
 */
#include "particle3d/script/PSDoEnableComponentEventHandler.h"

#include <new>

#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSObserver.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSDoEnableComponentEventHandler* PSDoEnableComponentEventHandler::create() {
  auto* handler = new (std::nothrow) PSDoEnableComponentEventHandler();
  if (handler != nullptr) handler->autorelease();
  return handler;
}

void PSDoEnableComponentEventHandler::handle(PSParticleSystem3D* technique, PSParticle3D* /*particle*/,
                                             float /*deltaTime*/) {
  // Every kind needs the technique as its starting point, so a null technique does nothing.
  if (technique == nullptr) return;
  switch (_componentType) {
    case CT_TECHNIQUE: {
      PSParticleSystem3D* system = technique->getParentParticleSystem();
      if (system == nullptr) return;
      // Scans the parent system's children in order and changes only the first technique whose
      // name matches, which can be this technique itself; children that are not techniques are
      // skipped.
      for (Node* child : system->getChildren()) {
        auto* sibling = dynamic_cast<PSParticleSystem3D*>(child);
        if (sibling != nullptr && sibling->getName() == _componentName) {
          sibling->setEnabled(_enabled);
          return;
        }
      }
      return;
    }
    case CT_EMITTER:
      if (PSEmitter* emitter = findEmitter(technique, _componentName)) emitter->setEnabled(_enabled);
      return;
    case CT_AFFECTOR:
      if (PSAffector* affector = findAffector(technique, _componentName)) affector->setEnabled(_enabled);
      return;
    case CT_OBSERVER:
      if (PSObserver* observer = findObserver(technique, _componentName)) observer->setEnabled(_enabled);
      return;
    // A kind outside the four values, which setComponentType allows, does nothing.
    default:
      return;
  }
}

void PSDoEnableComponentEventHandler::copyAttributesTo(PSEventHandler* handler) {
  PSEventHandler::copyAttributesTo(handler);
  auto* other = dynamic_cast<PSDoEnableComponentEventHandler*>(handler);
  if (other == nullptr || other == this) return;
  other->_componentName = _componentName;
  other->_componentType = _componentType;
  other->_enabled = _enabled;
}

}  // namespace kite

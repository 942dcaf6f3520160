/*
 * Copies the base handler settings and looks up sibling components by name. A look-up checks the
 * given technique first, then every technique child of that technique's parent system, returning
 * the first hit and optionally reporting which technique held it.
 */
#include "particle3d/script/PSEventHandler.h"

#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

namespace ps_event_handler {

// The component `lookUp` finds in the technique, else in its siblings.
template <typename LookUp>
auto searchComponent(PSParticleSystem3D* technique, LookUp lookUp, PSParticleSystem3D** foundIn)
    -> decltype(lookUp(technique)) {
  // A null technique finds nothing.
  if (technique == nullptr) return nullptr;
  if (auto* component = lookUp(technique)) {
    if (foundIn != nullptr) *foundIn = technique;
    return component;
  }
  // A technique with no parent system has no siblings to search.
  PSParticleSystem3D* parent = technique->getParentParticleSystem();
  if (parent == nullptr) return nullptr;
  for (Node* child : parent->getChildren()) {
    // Children that are not techniques are skipped.
    auto* sibling = dynamic_cast<PSParticleSystem3D*>(child);
    if (sibling == nullptr) continue;
    if (auto* component = lookUp(sibling)) {
      if (foundIn != nullptr) *foundIn = sibling;
      return component;
    }
  }
  return nullptr;
}

}  // namespace ps_event_handler

void PSEventHandler::copyAttributesTo(PSEventHandler* handler) {
  // A null target or a copy onto itself does nothing.
  if (handler == nullptr || handler == this) return;
  handler->_name = _name;
  handler->_eventHandlerType = _eventHandlerType;
  // The copy refers to the same observer until it is added to another.
  handler->_observer = _observer;
  handler->_eventHandlerScale = _eventHandlerScale;
}

PSEmitter* PSEventHandler::findEmitter(PSParticleSystem3D* technique, const std::string& name,
                                       PSParticleSystem3D** foundIn) {
  return ps_event_handler::searchComponent(
      technique, [&name](PSParticleSystem3D* t) { return t->getEmitter(name); }, foundIn);
}

PSAffector* PSEventHandler::findAffector(PSParticleSystem3D* technique, const std::string& name) {
  // The technique that held the component is not reported for affectors or observers.
  return ps_event_handler::searchComponent(
      technique, [&name](PSParticleSystem3D* t) { return t->getAffector(name); }, nullptr);
}

PSObserver* PSEventHandler::findObserver(PSParticleSystem3D* technique, const std::string& name) {
  return ps_event_handler::searchComponent(
      technique, [&name](PSParticleSystem3D* t) { return t->getObserver(name); }, nullptr);
}

}  // namespace kite

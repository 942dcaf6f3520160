/*
 * Looks the named affector up again at every event and runs it by hand on the triggering particle,
 * optionally wrapped in its per-frame pre and post hooks. Only the name and the flag are stored,
 * and copyAttributesTo carries both to another handler of the same kind.
 */
#include "particle3d/script/PSDoAffectorEventHandler.h"

#include <new>

#include "particle3d/script/PSAffector.h"

namespace kite {

PSDoAffectorEventHandler* PSDoAffectorEventHandler::create() {
  auto* handler = new (std::nothrow) PSDoAffectorEventHandler();
  if (handler != nullptr) handler->autorelease();
  return handler;
}

void PSDoAffectorEventHandler::handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) {
  PSAffector* affector = findAffector(technique, _affectorName);
  if (affector == nullptr) return;
  // Each hook runs once per event, the pre hook before the particle call and the post hook after
  // it.
  if (_prePost) affector->preUpdateAffector(deltaTime);
  if (particle != nullptr) affector->affectParticle(particle, deltaTime);
  if (_prePost) affector->postUpdateAffector(deltaTime);
}

void PSDoAffectorEventHandler::copyAttributesTo(PSEventHandler* handler) {
  PSEventHandler::copyAttributesTo(handler);
  auto* other = dynamic_cast<PSDoAffectorEventHandler*>(handler);
  if (other == nullptr || other == this) return;
  other->_affectorName = _affectorName;
  other->_prePost = _prePost;
}

}  // namespace kite

/*
 * Forwards Box2D's four contact callbacks to entities through one helper. The helper looks up both
 * fixtures' entities, filters each side by a flag and calls it with the other side's stage object.
 * Begin and end use the contact flag, pre- and post-solve the solve flag, and each side is checked
 * on its own.
 */
#include "ZQBox2dContactListener.h"

#include "ZQBox2dEntityInterface.h"

namespace {

// Calls `call` on A with B, then on B with A, for each that `enabled` lets in.
template <class Enabled, class Call>
void zqDispatchContact(b2Contact* contact, Enabled enabled, Call call) {
  ZQBox2dEntityInterface* a = box2d_compat::userPhysics(contact->GetFixtureA());
  ZQBox2dEntityInterface* b = box2d_compat::userPhysics(contact->GetFixtureB());
  // Both sides need an entity, since each one is told about the other; a single bare fixture
  // silences the contact for both.
  if (a == nullptr || b == nullptr) return;
  // E.g. with A's contacts on and B's off, only A hears beginContact, and it gets B's entity.
  if (enabled(a)) call(a, b->asEntity());
  if (enabled(b)) call(b, a->asEntity());
}

bool zqContactEnabled(ZQBox2dEntityInterface* entity) { return entity->isContactEnabled(); }
bool zqSolveEnabled(ZQBox2dEntityInterface* entity) { return entity->isSolveEnabled(); }

}  // namespace

void ZQBox2dContactListener::BeginContact(b2Contact* contact) {
  zqDispatchContact(contact, zqContactEnabled,
                    [contact](ZQBox2dEntityInterface* self, EntityBase* other) { self->beginContact(other, contact); });
}

void ZQBox2dContactListener::EndContact(b2Contact* contact) {
  zqDispatchContact(contact, zqContactEnabled,
                    [contact](ZQBox2dEntityInterface* self, EntityBase* other) { self->endContact(other, contact); });
}

void ZQBox2dContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
  zqDispatchContact(contact, zqSolveEnabled, [contact, oldManifold](ZQBox2dEntityInterface* self, EntityBase* other) {
    self->preSolve(other, contact, oldManifold);
  });
}

void ZQBox2dContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  zqDispatchContact(contact, zqSolveEnabled, [contact, impulse](ZQBox2dEntityInterface* self, EntityBase* other) {
    self->postSolve(other, contact, impulse);
  });
}

#include "ZQBox2dContactListener.h"

#include "EntityBase.h"

namespace {

// Calls `call` on A with B, then on B with A, for each that `enabled` lets in.
template <class Enabled, class Call>
void zqDispatchContact(b2Contact* contact, Enabled enabled, Call call) {
  EntityBase* a = box2d_compat::userEntity(contact->GetFixtureA());
  EntityBase* b = box2d_compat::userEntity(contact->GetFixtureB());
  if (a == nullptr || b == nullptr) return;
  if (enabled(a)) call(a, b);
  if (enabled(b)) call(b, a);
}

bool zqContactEnabled(EntityBase* entity) { return entity->isContactEnabled(); }
bool zqSolveEnabled(EntityBase* entity) { return entity->isSolveEnabled(); }

}  // namespace

void ZQBox2dContactListener::BeginContact(b2Contact* contact) {
  zqDispatchContact(contact, zqContactEnabled,
                    [contact](EntityBase* self, EntityBase* other) { self->beginContact(other, contact); });
}

void ZQBox2dContactListener::EndContact(b2Contact* contact) {
  zqDispatchContact(contact, zqContactEnabled,
                    [contact](EntityBase* self, EntityBase* other) { self->endContact(other, contact); });
}

void ZQBox2dContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
  zqDispatchContact(contact, zqSolveEnabled, [contact, oldManifold](EntityBase* self, EntityBase* other) {
    self->preSolve(other, contact, oldManifold);
  });
}

void ZQBox2dContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  zqDispatchContact(contact, zqSolveEnabled, [contact, impulse](EntityBase* self, EntityBase* other) {
    self->postSolve(other, contact, impulse);
  });
}

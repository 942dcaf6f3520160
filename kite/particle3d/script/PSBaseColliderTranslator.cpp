/*
 * Reads the shared collider keywords into any collider: friction and bouncyness as reals,
 * intersection as point or box, collision type as bounce or flow.
 */
#include "particle3d/script/PSBaseColliderTranslator.h"

#include "particle3d/script/PSBaseCollider.h"
#include "particle3d/script/PSComponentProperty.h"

namespace kite {

bool PSBaseColliderTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSBaseCollider> p(node);
  if (!p) return false;
  using C = PSBaseCollider;
  float real = 0.0f;
  uint32_t choice = 0;
  if (p.is(PSK_FRICTION, PSK_COLLISION_FRICTION)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setFriction(real);
  } else if (p.is(PSK_BOUNCYNESS, PSK_COLLISION_BOUNCYNESS)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setBouncyness(real);
  } else if (p.is(PSK_INTERSECTION, PSK_COLLISION_INTERSECTION)) {
    // readChoice maps the keyword to its enum value; a failed read returns false, so the caller
    // reports the property as unexpected.
    if (!p.readChoice(*this, compiler, {{PSK_INTERSECTION_POINT, C::IT_POINT}, {PSK_BOX, C::IT_BOX}}, &choice))
      return false;
    p.target->setIntersectionType(choice);
  } else if (p.is(PSK_COLLISION_TYPE)) {
    // No keyword maps to CT_NONE here, so a script cannot set it.
    if (!p.readChoice(*this, compiler, {{PSK_BOUNCE, C::CT_BOUNCE}, {PSK_FLOW, C::CT_FLOW}}, &choice)) return false;
    p.target->setCollisionType(choice);
  } else {
    return false;
  }
  return true;
}

}  // namespace kite

#include "particle3d/script/PSBaseColliderTranslator.h"

#include <string>

#include "particle3d/script/PSBaseCollider.h"
#include "particle3d/script/PSComponentProperty.h"

namespace kite {

bool PSBaseColliderTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSBaseCollider> p(node);
  if (!p) return false;
  float real = 0.0f;
  std::string word;
  if (p.is(PSK_FRICTION, PSK_COLLISION_FRICTION)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setFriction(real);
  } else if (p.is(PSK_BOUNCYNESS, PSK_COLLISION_BOUNCYNESS)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setBouncyness(real);
  } else if (p.is(PSK_INTERSECTION, PSK_COLLISION_INTERSECTION)) {
    if (!readString(compiler, p.property, &word)) return false;
    if (word == PS_SCRIPT_KEYWORDS[PSK_INTERSECTION_POINT]) {
      p.target->setIntersectionType(PSBaseCollider::IT_POINT);
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_BOX]) {
      p.target->setIntersectionType(PSBaseCollider::IT_BOX);
    } else {
      return false;
    }
  } else if (p.is(PSK_COLLISION_TYPE)) {
    if (!readString(compiler, p.property, &word)) return false;
    if (word == PS_SCRIPT_KEYWORDS[PSK_BOUNCE]) {
      p.target->setCollisionType(PSBaseCollider::CT_BOUNCE);
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_FLOW]) {
      p.target->setCollisionType(PSBaseCollider::CT_FLOW);
    } else {
      return false;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace kite

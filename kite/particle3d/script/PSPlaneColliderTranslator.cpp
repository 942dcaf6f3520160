/*
 * Sets the plane collider's normal from either normal keyword, and hands every other property to
 * the base collider translator.
 */
#include "particle3d/script/PSPlaneColliderTranslator.h"

#include "particle3d/script/PSBaseColliderTranslator.h"
#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSPlaneCollider.h"

namespace kite {

bool PSPlaneColliderTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSPlaneCollider> p(node);
  if (!p) return false;
  if (p.is(PSK_NORMAL, PSK_PLANE_COLLIDER_NORMAL)) {
    Vec3 normal;
    if (!readVector3(compiler, p.property, &normal)) return false;
    p.target->setNormal(normal);
    return true;
  }
  // Shared collider properties such as friction or bounce are handled by a temporary base
  // translator.
  return PSBaseColliderTranslator().translateChildProperty(compiler, node);
}

}  // namespace kite

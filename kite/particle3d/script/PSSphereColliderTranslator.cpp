/*
 * Applies one sphere collider script property to the collider that the enclosing object holds,
 * found through PSComponentProperty. Radius and inner collision are handled here; any other
 * property goes to the shared collider translator.
 */
#include "particle3d/script/PSSphereColliderTranslator.h"

#include "particle3d/script/PSBaseColliderTranslator.h"
#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSSphereCollider.h"

namespace kite {

bool PSSphereColliderTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSSphereCollider> p(node);
  if (!p) return false;
  float real = 0.0f;
  bool flag = false;
  // Either keyword sets the radius. A value that does not read as a number fails the property and
  // leaves the radius unchanged.
  if (p.is(PSK_RADIUS, PSK_SPHERE_COLLIDER_RADIUS)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setRadius(real);
  } else if (p.is(PSK_INNER_COLLISION)) {
    if (!readBool(compiler, p.property, &flag)) return false;
    p.target->setInnerCollision(flag);
  } else {
    return PSBaseColliderTranslator().translateChildProperty(compiler, node);
  }
  return true;
}

}  // namespace kite

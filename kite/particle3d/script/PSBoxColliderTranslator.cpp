/*
 * Reads a box collider's width, height, depth and inner-collision flag from script properties into
 * the collider, and passes any other property name to the shared collider translator.
 */
#include "particle3d/script/PSBoxColliderTranslator.h"

#include "particle3d/script/PSBaseColliderTranslator.h"
#include "particle3d/script/PSBoxCollider.h"
#include "particle3d/script/PSComponentProperty.h"

namespace kite {

bool PSBoxColliderTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSBoxCollider> p(node);
  if (!p) return false;
  float real = 0.0f;
  bool flag = false;
  if (p.is(PSK_BOX_WIDTH, PSK_BOX_COLLIDER_WIDTH)) {
    // A value that fails to read returns false before the setter runs, leaving the collider
    // unchanged.
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setWidth(real);
  } else if (p.is(PSK_BOX_HEIGHT, PSK_BOX_COLLIDER_HEIGHT)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setHeight(real);
  } else if (p.is(PSK_BOX_DEPTH, PSK_BOX_COLLIDER_DEPTH)) {
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setDepth(real);
  } else if (p.is(PSK_INNER_COLLISION)) {
    if (!readBool(compiler, p.property, &flag)) return false;
    p.target->setInnerCollision(flag);
  } else {
    // A fresh base translator handles the shared collider properties for the same node.
    return PSBaseColliderTranslator().translateChildProperty(compiler, node);
  }
  return true;
}

}  // namespace kite

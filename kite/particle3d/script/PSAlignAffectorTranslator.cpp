/*
 * Sets the align affector's resize flag from either of its two keywords; anything else, or an
 * unreadable boolean, returns false so the caller reports an unexpected property.
 */
#include "particle3d/script/PSAlignAffectorTranslator.h"

#include "particle3d/script/PSAlignAffector.h"
#include "particle3d/script/PSComponentProperty.h"

namespace kite {

bool PSAlignAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSAlignAffector> p(node);
  if (!p || !p.is(PSK_RESIZE, PSK_ALIGN_AFF_RESIZE)) return false;
  bool flag = false;
  if (!readBool(compiler, p.property, &flag)) return false;
  p.target->setResize(flag);
  return true;
}

}  // namespace kite

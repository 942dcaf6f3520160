/*
 * Adds one path follower point for each valid point property.
 */
#include "particle3d/script/PSPathFollowerTranslator.h"

#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSPathFollower.h"

namespace kite {

bool PSPathFollowerTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  PSComponentProperty<PSPathFollower> p(node);
  if (!p || !p.is(PSK_PATH_FOLLOWER_POINT)) return false;
  Vec3 point;
  // An unreadable vector adds nothing and leaves the property unhandled.
  if (!readVector3(compiler, p.property, &point)) return false;
  p.target->addPoint(point);
  return true;
}

}  // namespace kite

/*
 * Keeps the trail's followed set in step with visibility; the attached flag makes repeated show or
 * hide calls do nothing.
 */
#include "particle3d/script/PSRibbonTrailVisualData.h"

#include "particle3d/script/PSRibbonTrail.h"

namespace kite {

void PSRibbonTrailVisualData::setVisible(bool visible) {
  if (visible && !attached) {
    trail->addNode(node);
    attached = true;
  } else if (!visible && attached) {
    trail->removeNode(node);
    attached = false;
  }
}

}  // namespace kite

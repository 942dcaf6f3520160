#pragma once
// Points given as fractions, so screens place things the same way on any
// window: of the director's visible area, or of a node's own size.
#include "math/Vec2.h"

namespace kite {
class Node;
}

// (visible width × fx + origin x, visible height × fy + origin y), in world
// coordinates.
kite::Vec2 getVisibleRatioPoint(float fx, float fy);

// (content width × fx, content height × fy), in the node's own space.
kite::Vec2 getNodeRatioPoint(kite::Node* node, float fx, float fy);

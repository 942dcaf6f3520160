#pragma once
// A scene that animates the change from an outgoing to an incoming scene.
#include "2d/Scene.h"

namespace kite {

class TransitionScene : public Scene {};

}  // namespace kite

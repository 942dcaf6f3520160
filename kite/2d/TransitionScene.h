#pragma once
// A scene that animates the change from an outgoing to an incoming scene.
#include "base/Scene.h"

namespace kite {

class TransitionScene : public Scene {};

}  // namespace kite

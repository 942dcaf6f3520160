#include "renderer/Camera.h"

namespace kite {

Camera* Camera::_visitingCamera = nullptr;

}  // namespace kite

#pragma once
// A node that renders the scene it belongs to. So far only what visiting
// needs: the camera flag and the camera currently being rendered.
#include <cstdint>

#include "base/Node.h"

namespace kite {

enum class CameraFlag : uint16_t {
  DEFAULT = 1,
  USER1 = 1 << 1,
  USER2 = 1 << 2,
  USER3 = 1 << 3,
  USER4 = 1 << 4,
  USER5 = 1 << 5,
  USER6 = 1 << 6,
  USER7 = 1 << 7,
  USER8 = 1 << 8,
};

class Camera : public Node {
 public:
  // While a scene renders its tree for one camera, that camera; otherwise null.
  static const Camera* getVisitingCamera() { return _visitingCamera; }

  CameraFlag getCameraFlag() const { return _cameraFlag; }
  void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }

 protected:
  friend class Scene;

  CameraFlag _cameraFlag = CameraFlag::DEFAULT;
  static Camera* _visitingCamera;
};

}  // namespace kite

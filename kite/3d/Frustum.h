#pragma once
// The six planes of a camera's view volume, every normal pointing out of it,
// and the test that tells whether a box lies wholly outside.
#include "3d/AABB.h"
#include "3d/Plane.h"

namespace kite {

class Camera;

class Frustum {
 public:
  enum PlaneIndex { LEFT = 0, RIGHT, BOTTOM, TOP, NEAR_PLANE, FAR_PLANE, PLANE_COUNT };

  Frustum() = default;

  // Builds the planes from the camera's view-projection matrix.
  bool initFrustum(const Camera* camera);

  // True only when some single plane has the whole box in front of it: a box
  // outside near a corner of the volume is kept. A frustum never built
  // culls nothing.
  bool isOutOfFrustum(const AABB& aabb) const;

  // Without clip-z only the four side planes take part.
  void setClipZ(bool clipZ) { _clipZ = clipZ; }
  bool isClipZ() const { return _clipZ; }
  bool isInitialized() const { return _initialized; }
  const Plane& getPlane(PlaneIndex index) const { return _planes[index]; }

 protected:
  void createPlane(const Camera* camera);

  Plane _planes[PLANE_COUNT];
  bool _clipZ = true;
  bool _initialized = false;
};

}  // namespace kite

#pragma once
// A scene-graph node whose world transform is the inverse of the view and
// which carries a projection. A scene renders its tree once per camera, in
// render order; while one camera renders it is the visiting camera that
// nodes test their camera mask against.
#include <cstdint>

#include "3d/Frustum.h"
#include "base/Node.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace kite {

class AABB;
class Scene;
namespace experimental {
class FrameBuffer;

// Left, bottom, width and height: fractions of a camera's frame buffer, or
// pixels for the default viewport.
struct Viewport {
  Viewport() = default;
  Viewport(float left, float bottom, float width, float height)
      : _left(left), _bottom(bottom), _width(width), _height(height) {}

  float _left = 0.0f;
  float _bottom = 0.0f;
  float _width = 1.0f;
  float _height = 1.0f;
};
}  // namespace experimental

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
  // Configured for the director's projection, depth 0 (autoreleased).
  static Camera* create();
  // A perspective camera at the origin with depth -1 (autoreleased).
  static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                   float farPlane);

  // While a scene renders its tree for one camera, that camera; otherwise null.
  static const Camera* getVisitingCamera() { return _visitingCamera; }

  Camera();
  ~Camera() override;

  // Follows the director's projection: 2D looks at the window from the
  // origin, 3D from the eye distance that shows the whole window height.
  // A custom projection leaves the camera alone. Always true.
  bool initDefault();

  // Turns the camera so that it faces the target.
  virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

  const Mat4& getProjectionMatrix() const { return _projection; }
  // Recomputed only when the node-to-world transform changed.
  const Mat4& getViewMatrix() const;
  // Projection · view, recomputed only when either changed.
  const Mat4& getViewProjectionMatrix() const;

  // The window point (origin bottom left, in points) of a world point.
  Vec2 projectGL(const Vec3& src) const;
  // Rebuilds the frustum first when the view or projection changed.
  bool isVisibleInFrustum(const AABB& aabb) const;
  // The distance in front of the camera of the transform's translation.
  float getDepthInView(const Mat4& transform) const;

  // Joins the scene's camera list, leaving the previous scene's.
  void setScene(Scene* scene);
  Scene* getCameraScene() const { return _scene; }

  void onEnter() override;
  void onExit() override;
  // A scene walks its whole tree once for every camera: a camera that a
  // file places draws every node of the tree it was loaded into from that
  // load once more, and every item the load renders each frame (cells,
  // particles, letters, vertices: LoadAllowance::drawRendered), so that
  // cameras cannot multiply a frame past the load's budgets.
  void prepareInLoad() override;

  // (frame buffer id, or 127 without one) × 256 + depth: lower renders first.
  int getRenderOrder() const;
  void setDepth(int8_t depth);
  int8_t getDepth() const { return _depth; }

  CameraFlag getCameraFlag() const { return _cameraFlag; }
  void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }

  // Retained; null draws into the default frame buffer.
  void setFrameBufferObject(experimental::FrameBuffer* fbo);
  experimental::FrameBuffer* getFrameBufferObject() const { return _fbo; }

  // Binds the camera's frame buffer (or the default one) and its viewport.
  void apply();
  void applyFrameBufferObject();
  void applyViewport();
  // Clears the depth of the current viewport to the given depth (the scene
  // passes the far plane) with a full-screen quad; colour and stencil stay.
  void clearBackground(float depth);

  void setViewport(const experimental::Viewport& viewport) { _viewport = viewport; }
  const experimental::Viewport& getViewport() const { return _viewport; }
  // Where cameras without a frame buffer draw, in pixels; the GL view sets
  // it whenever it sets its viewport.
  static void setDefaultViewport(const experimental::Viewport& viewport) { _defaultViewport = viewport; }
  static const experimental::Viewport& getDefaultViewport() { return _defaultViewport; }

  float getFOV() const { return _fieldOfView; }
  float getAspectRatio() const { return _aspectRatio; }
  float getNearPlane() const { return _nearPlane; }
  float getFarPlane() const { return _farPlane; }

 protected:
  friend class Scene;

  void markCameraOrderDirty();

  Scene* _scene = nullptr;  // not retained; set while on its camera list
  Mat4 _projection;
  // The cached matrices follow the node transform lazily, also from const
  // readers such as the visiting camera's users.
  mutable Mat4 _view;
  mutable Mat4 _viewSource;
  mutable Mat4 _viewProjection;
  float _fieldOfView = 0.0f;
  float _orthographicWidth = 0.0f;
  float _orthographicHeight = 0.0f;
  float _aspectRatio = 0.0f;
  float _nearPlane = 0.0f;
  float _farPlane = 0.0f;
  mutable bool _viewProjectionDirty = true;
  CameraFlag _cameraFlag = CameraFlag::DEFAULT;
  mutable Frustum _frustum;
  mutable bool _frustumDirty = true;
  int8_t _depth = -1;
  experimental::Viewport _viewport;
  experimental::FrameBuffer* _fbo = nullptr;

  static Camera* _visitingCamera;
  static experimental::Viewport _defaultViewport;
};

}  // namespace kite

#include "renderer/Camera.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "3d/AABB.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "math/MathUtil.h"
#include "math/Quaternion.h"
#include "math/Vec4.h"
#include "renderer/FrameBuffer.h"

namespace kite {

Camera* Camera::_visitingCamera = nullptr;

Camera* Camera::create() {
  auto* camera = new (std::nothrow) Camera();
  if (camera == nullptr) return nullptr;
  camera->initDefault();
  camera->autorelease();
  camera->setDepth(0);
  return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                  float farPlane) {
  auto* camera = new (std::nothrow) Camera();
  if (camera == nullptr) return nullptr;
  camera->_fieldOfView = fieldOfView;
  camera->_aspectRatio = aspectRatio;
  camera->_nearPlane = nearPlane;
  camera->_farPlane = farPlane;
  Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &camera->_projection);
  camera->_viewProjectionDirty = true;
  camera->_frustumDirty = true;
  camera->autorelease();
  return camera;
}

Camera::Camera() = default;

Camera::~Camera() { KT_SAFE_RELEASE(_fbo); }

bool Camera::initDefault() {
  Director* director = Director::getInstance();
  const Size& size = director->getWinSize();
  switch (director->getProjection()) {
    case Director::Projection::_2D:
      _orthographicWidth = size.width;
      _orthographicHeight = size.height;
      _nearPlane = -1024;
      _farPlane = 1024;
      Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &_projection);
      _viewProjectionDirty = true;
      _frustumDirty = true;
      setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
      setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
      break;
    case Director::Projection::_3D: {
      const float zEye = director->getZEye();
      _fieldOfView = 60;
      _aspectRatio = size.width / size.height;
      _nearPlane = 10;
      _farPlane = zEye + size.height * 0.5f;
      Mat4::createPerspective(_fieldOfView, _aspectRatio, _nearPlane, _farPlane, &_projection);
      _viewProjectionDirty = true;
      _frustumDirty = true;
      setPosition3D(Vec3(size.width * 0.5f, size.height * 0.5f, zEye));
      lookAt(Vec3(size.width * 0.5f, size.height * 0.5f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
      break;
    }
    case Director::Projection::CUSTOM:
      // Whoever chose a custom projection sets its cameras up too.
      break;
  }
  return true;
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 upAxis = up;
  upAxis.normalize();
  Vec3 zAxis = getPosition3D() - target;
  zAxis.normalize();
  Vec3 xAxis;
  Vec3::cross(upAxis, zAxis, &xAxis);
  xAxis.normalize();
  Vec3 yAxis;
  Vec3::cross(zAxis, xAxis, &yAxis);
  yAxis.normalize();

  Mat4 rotation;
  rotation.m[0] = xAxis.x;
  rotation.m[1] = xAxis.y;
  rotation.m[2] = xAxis.z;
  rotation.m[4] = yAxis.x;
  rotation.m[5] = yAxis.y;
  rotation.m[6] = yAxis.z;
  rotation.m[8] = zAxis.x;
  rotation.m[9] = zAxis.y;
  rotation.m[10] = zAxis.z;

  Quaternion quaternion;  // identity
  rotation.getRotation(&quaternion);
  quaternion.normalize();
  setRotationQuat(quaternion);
}

const Mat4& Camera::getViewMatrix() const {
  const Mat4 world = getNodeToWorldTransform();
  if (std::memcmp(world.m, _viewSource.m, sizeof(world.m)) != 0) {
    _viewProjectionDirty = true;
    _frustumDirty = true;
    _viewSource = world;
    _view = world.getInversed();
  }
  return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
  getViewMatrix();
  if (_viewProjectionDirty) {
    _viewProjectionDirty = false;
    MathUtil::multiplyMatrix(_projection.m, _view.m, _viewProjection.m);
  }
  return _viewProjection;
}

Vec2 Camera::projectGL(const Vec3& src) const {
  const Size& size = Director::getInstance()->getWinSize();
  Vec4 clip;
  getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f), &clip);
  return Vec2((clip.x / clip.w + 1.0f) * 0.5f * size.width,
              (clip.y / clip.w + 1.0f) * 0.5f * size.height);
}

bool Camera::isVisibleInFrustum(const AABB& aabb) const {
  // Brings the view, and with it the frustum flag, up to date first.
  getViewProjectionMatrix();
  if (_frustumDirty) {
    _frustum.initFrustum(this);
    _frustumDirty = false;
  }
  return !_frustum.isOutOfFrustum(aabb);
}

float Camera::getDepthInView(const Mat4& transform) const {
  // Not the cached view: it may lag behind a move made since the last read.
  const Mat4 view = getNodeToWorldTransform().getInversed();
  const float* v = view.m;
  const float* t = transform.m;
  return -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
}

void Camera::setScene(Scene* scene) {
  if (_scene == scene) return;
  if (_scene != nullptr) {
    std::vector<Camera*>& cameras = _scene->_cameras;
    auto found = std::find(cameras.begin(), cameras.end(), this);
    if (found != cameras.end()) cameras.erase(found);
    _scene = nullptr;
  }
  if (scene != nullptr) {
    _scene = scene;
    std::vector<Camera*>& cameras = scene->_cameras;
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
      cameras.push_back(this);
      scene->_cameraOrderDirty = true;
    }
  }
}

void Camera::onEnter() {
  if (_scene == nullptr) {
    if (Scene* scene = getScene()) setScene(scene);
  }
  Node::onEnter();
}

void Camera::onExit() {
  setScene(nullptr);
  Node::onExit();
}

int Camera::getRenderOrder() const {
  const int frameBufferOrder = _fbo != nullptr ? _fbo->getFID() : 127;
  return frameBufferOrder * 256 + _depth;
}

void Camera::setDepth(int8_t depth) {
  if (_depth == depth) return;
  _depth = depth;
  markCameraOrderDirty();
}

void Camera::setFrameBufferObject(experimental::FrameBuffer* fbo) {
  if (_fbo == fbo) return;
  KT_SAFE_RETAIN(fbo);
  KT_SAFE_RELEASE(_fbo);
  _fbo = fbo;
  // The frame buffer's id is part of the render order.
  markCameraOrderDirty();
}

void Camera::markCameraOrderDirty() {
  if (_scene != nullptr) _scene->_cameraOrderDirty = true;
}

}  // namespace kite

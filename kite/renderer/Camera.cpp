/*
 * Keeps a camera node's view matrix, view-projection matrix and frustum cached, and rebuilds them
 * lazily when its world transform or projection changes. It also keeps the camera's entry in its
 * scene's camera list, along with that scene's flag for re-sorting cameras. The factories and
 * initDefault set the projection and pose. getRenderOrder gives the scene its order, and apply and
 * clearBackground set up GL state for drawing. Reading the view is what raises the dirty flags
 * that the view-projection and frustum reads test, so those reads go through getViewMatrix before
 * checking them.
 */
#include "renderer/Camera.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "2d/ProtectedNode.h"
#include "3d/AABB.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Scene.h"
#include "math/MathUtil.h"
#include "math/Quaternion.h"
#include "math/Vec4.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

namespace kite {

Camera* Camera::_visitingCamera = nullptr;
experimental::Viewport Camera::_defaultViewport;

Camera* Camera::create() {
  auto* camera = new (std::nothrow) Camera();
  if (camera == nullptr) return nullptr;
  camera->initDefault();
  camera->autorelease();
  // The default depth is -1, so this changes it and marks the order dirty, though with no scene
  // yet that mark has no effect.
  camera->setDepth(0);
  return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                  float farPlane) {
  auto* camera = new (std::nothrow) Camera();
  if (camera == nullptr) return nullptr;
  // Unlike create, this leaves position, rotation and depth at their defaults and does not consult
  // the director.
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

namespace {

// The nodes a scene visits in the tree of `root`, protected children
// included; iterative, as trees from files may be deep.
uint64_t nodesInTree(Node* root) {
  // Counts the root itself and every descendant once; each popped node pushes its children and,
  // for protected nodes, its protected children.
  uint64_t count = 0;
  std::vector<Node*> stack{root};
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    ++count;
    stack.insert(stack.end(), node->getChildren().begin(), node->getChildren().end());
    if (auto* protectedNode = dynamic_cast<ProtectedNode*>(node)) {
      stack.insert(stack.end(), protectedNode->getProtectedChildren().begin(),
                   protectedNode->getProtectedChildren().end());
    }
  }
  return count;
}

}  // namespace

void Camera::prepareInLoad() {
  // Climbs to the topmost ancestor so the count covers the whole tree the camera sits in, the
  // camera included.
  Node* root = this;
  while (root->getParent() != nullptr) root = root->getParent();
  LoadAllowance::draw(LoadAllowance::Kind::NODES, nodesInTree(root));
  LoadAllowance::cameraPlaced();
}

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
      // An off-center orthographic box from (0,0) to the window size, with depth -1024..1024; with
      // the camera at the origin and unturned, world x and y span the window directly.
      Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &_projection);
      // The projection changed, so the cached view-projection and frustum must be rebuilt.
      _viewProjectionDirty = true;
      _frustumDirty = true;
      setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
      setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
      break;
    case Director::Projection::_3D: {
      const float zEye = director->getZEye();
      _fieldOfView = 60;
      // Example: a 960×640 window gives aspect 1.5, the camera at (480, 320, zEye) looking at
      // (480, 320, 0), and a far plane at zEye + 320, half the height past the window plane.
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
  // The z axis points from the target to the camera, so the camera looks down its own -z.
  Vec3 zAxis = getPosition3D() - target;
  zAxis.normalize();
  Vec3 xAxis;
  // x = up × z and y = z × x give an orthonormal basis even when up is not perpendicular to the
  // view direction; a camera at (0,0,10) looking at the origin with up (0,1,0) gets x (1,0,0), y
  // (0,1,0), z (0,0,1), no turn at all.
  Vec3::cross(upAxis, zAxis, &xAxis);
  xAxis.normalize();
  Vec3 yAxis;
  Vec3::cross(zAxis, xAxis, &yAxis);
  yAxis.normalize();

  Mat4 rotation;
  // The axes fill the columns of the rotation part, as the m array is column-major, and
  // getRotation turns that into a quaternion.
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
  // Compares the raw bytes of the transform with the one last inverted; any change marks the
  // view-projection and frustum dirty and inverts again.
  if (std::memcmp(world.m, _viewSource.m, sizeof(world.m)) != 0) {
    _viewProjectionDirty = true;
    _frustumDirty = true;
    _viewSource = world;
    _view = world.getInversed();
  }
  return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
  // Called for its side effect: it raises _viewProjectionDirty when the node has moved.
  getViewMatrix();
  if (_viewProjectionDirty) {
    _viewProjectionDirty = false;
    // Projection times view, so points go to view space first.
    MathUtil::multiplyMatrix(_projection.m, _view.m, _viewProjection.m);
  }
  return _viewProjection;
}

Vec2 Camera::projectGL(const Vec3& src) const {
  const Size& size = Director::getInstance()->getWinSize();
  Vec4 clip;
  getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f), &clip);
  // Dividing by w gives normalized device coordinates in -1..1, which are mapped to 0..size; for
  // example, x = 0 on a 960-point-wide window gives 480.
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
  // Row 2 of the column-major view (elements 2, 6, 10, 14) dotted with the transform's translation
  // (12, 13, 14) is the view-space z. It is negated because the camera looks down -z: an unturned
  // camera at the origin gives 5 for a point at z = -5.
  const float* v = view.m;
  const float* t = transform.m;
  return -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
}

void Camera::setScene(Scene* scene) {
  // Setting the same scene again, or null when none is set, does nothing.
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
    // The check keeps the camera from appearing twice; the order flag is raised only when it is
    // actually added.
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
      cameras.push_back(this);
      scene->_cameraOrderDirty = true;
    }
  }
}

void Camera::onEnter() {
  // A scene set through setScene is kept; otherwise the camera joins the one getScene finds, if
  // any.
  if (_scene == nullptr) {
    if (Scene* scene = getScene()) setScene(scene);
  }
  Node::onEnter();
}

void Camera::onExit() {
  // Leaves the camera list on exit, so the scene's list stops holding this unretained pointer.
  setScene(nullptr);
  Node::onExit();
}

int Camera::getRenderOrder() const {
  // Depth is -128..127, so each frame buffer id owns its own band of 256 orders. No frame buffer
  // with depth 0 gives 32512; id 1 with depth -1 gives 255.
  const int frameBufferOrder = _fbo != nullptr ? _fbo->getFID() : 127;
  return frameBufferOrder * 256 + _depth;
}

void Camera::setDepth(int8_t depth) {
  // An unchanged depth skips the order mark.
  if (_depth == depth) return;
  _depth = depth;
  markCameraOrderDirty();
}

void Camera::setFrameBufferObject(experimental::FrameBuffer* fbo) {
  if (_fbo == fbo) return;
  // Retains the new buffer before releasing the old one; the destructor releases whichever is held
  // last.
  KT_SAFE_RETAIN(fbo);
  KT_SAFE_RELEASE(_fbo);
  _fbo = fbo;
  // The frame buffer's id is part of the render order.
  markCameraOrderDirty();
}

void Camera::markCameraOrderDirty() {
  // Without a scene there is no list to re-sort; setScene raises the flag when the camera joins
  // one.
  if (_scene != nullptr) _scene->_cameraOrderDirty = true;
}

// Drawing: frame buffer, viewport and depth clear.

void Camera::apply() {
  applyFrameBufferObject();
  applyViewport();
}

void Camera::applyFrameBufferObject() {
  if (_fbo != nullptr) {
    _fbo->applyFBO();
  } else {
    experimental::FrameBuffer::applyDefaultFBO();
  }
}

void Camera::applyViewport() {
  // The default viewport is already in pixels.
  if (_fbo == nullptr) {
    gl.Viewport(static_cast<GLint>(_defaultViewport._left), static_cast<GLint>(_defaultViewport._bottom),
                static_cast<GLsizei>(_defaultViewport._width), static_cast<GLsizei>(_defaultViewport._height));
    return;
  }
  // Fractions are scaled by the buffer size; a 512×256 buffer with viewport (0, 0, 0.5, 1) gives a
  // 256×256 area at the origin.
  const auto width = static_cast<float>(_fbo->getWidth());
  const auto height = static_cast<float>(_fbo->getHeight());
  gl.Viewport(static_cast<GLint>(_viewport._left * width), static_cast<GLint>(_viewport._bottom * height),
              static_cast<GLsizei>(_viewport._width * width), static_cast<GLsizei>(_viewport._height * height));
}

void Camera::clearBackground(float depth) {
  // Colour and stencil writes are masked so the quad changes depth only.
  gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  gl.StencilMask(0);

  // Saved so the depth test, the depth function and the depth write mask can be put back
  // afterwards.
  const bool depthTestWasOn = gl.IsEnabled(GL_DEPTH_TEST) != GL_FALSE;
  GLint oldDepthFunction = GL_LESS;
  gl.GetIntegerv(GL_DEPTH_FUNC, &oldDepthFunction);
  GLboolean oldDepthWrite = GL_TRUE;
  gl.GetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthWrite);

  // Depth writes on and the test on with GL_ALWAYS: every fragment of the quad stores its depth
  // whatever the buffer held.
  gl.DepthMask(GL_TRUE);
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_ALWAYS);

  // Filled in place each time: the clip-space quad covering the viewport.
  static V3F_C4B_T2F_Quad quad;
  const Color4B colour(0, 0, 0, 1);
  // Corners are in clip space and drawn with an identity transform, so the quad covers the
  // viewport whatever the camera's matrices.
  quad.tl = {Vec3(-1, 1, 0), colour, Tex2F{0, 1}};
  quad.bl = {Vec3(-1, -1, 0), colour, Tex2F{0, 0}};
  quad.tr = {Vec3(1, 1, 0), colour, Tex2F{1, 1}};
  quad.br = {Vec3(1, -1, 0), colour, Tex2F{1, 0}};
  static const GLushort indices[6] = {0, 1, 2, 3, 2, 1};

  GLProgramCache* cache = GLProgramCache::getInstance();
  GLProgram* program = cache != nullptr ? cache->getGLProgram(GLProgramCache::getBuiltInKey(GLProgramCache::CAMERA_CLEAR))
                                        : nullptr;
  GLProgramState* state = program != nullptr ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr;
  // Without the cache, the program or its state, nothing is drawn, but the GL state below is still
  // restored.
  if (state != nullptr) {
    state->setUniformFloat("depth", depth);
    state->apply(Mat4::IDENTITY);

    // No VAO and no buffers are bound, so the attribute pointers and the indices are read from
    // client memory.
    GL::bindVAO(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, &quad.tl.vertices);
    gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &quad.tl.colors);
    gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride, &quad.tl.texCoords);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
  }

  // The depth test, function and write mask return to their saved values; the colour and stencil
  // masks are set open.
  if (!depthTestWasOn) gl.Disable(GL_DEPTH_TEST);
  gl.DepthFunc(static_cast<GLenum>(oldDepthFunction));
  if (oldDepthWrite == GL_FALSE) gl.DepthMask(GL_FALSE);
  gl.StencilMask(0xFFFFF);
  gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace kite

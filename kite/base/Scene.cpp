/*
 * Builds a scene around a default camera and a listener for projection changes. It renders by
 * sorting the cameras whenever their order is dirty. Then, for each visible camera, it loads that
 * camera's view-projection onto the director's projection stack, visits the whole tree and flushes
 * the renderer. An attached physics world is debug-drawn afterwards through a debug camera, and
 * the visiting camera and default framebuffer are reset at the end. Cameras put themselves in
 * _cameras, and the destructor clears their back pointers.
 */
#include "base/Scene.h"

#include <algorithm>
#include <new>

#include "3d/NavMesh.h"
#include "3d/Physics3DWorld.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/StringUtils.h"
#include "renderer/Camera.h"
#include "renderer/FrameBuffer.h"
#include "renderer/Renderer.h"

namespace kite {

Scene* Scene::create() {
  // With nothrow a failed allocation gives null, and the delete below is then a no-op; a failed
  // init frees the half-made scene.
  auto* scene = new (std::nothrow) Scene();
  if (scene != nullptr && scene->init()) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

Scene::Scene() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));

  _defaultCamera = Camera::create();
  // The scene holds the camera only as a child, so _defaultCamera stays valid while that child
  // reference lasts.
  addChild(_defaultCamera);

  // The lambda captures this, so the listener must be removed before the scene dies, as the
  // destructor does; the extra retain keeps _event valid for that removal.
  _event = _eventDispatcher->addCustomEventListener(
      Director::EVENT_PROJECTION_CHANGED, [this](EventCustom* event) { onProjectionChanged(event); });
  _event->retain();
}

Scene::~Scene() {
  KT_SAFE_RELEASE(_physics3DWorld);
  KT_SAFE_RELEASE(_physics3dDebugCamera);
  KT_SAFE_RELEASE(_navMesh);
  _eventDispatcher->removeEventListener(_event);
  KT_SAFE_RELEASE(_event);
  // A scene destroyed while running never saw its cameras exit; one of them
  // may live on elsewhere and must not point back here.
  for (Camera* camera : _cameras) camera->_scene = nullptr;
}

bool Scene::init() {
  // Uses the window size at the time of init; nothing here resizes the scene later.
  setContentSize(_director->getWinSize());
  return true;
}

std::string Scene::getDescription() const {
  return StringUtils::format("<Scene | tag = %d>", _tag);
}

void Scene::addChild(Node* child, int localZOrder, int tag) {
  Node::addChild(child, localZOrder, tag);
  addChildToPhysicsWorld(child);
}

void Scene::addChild(Node* child, int localZOrder, const std::string& name) {
  Node::addChild(child, localZOrder, name);
  addChildToPhysicsWorld(child);
}

void Scene::addChildToPhysicsWorld(Node*) {}

void Scene::removeAllChildren() {
  if (_defaultCamera == nullptr) {
    Node::removeAllChildren();
    return;
  }
  // The retain keeps the camera alive while removeAllChildren drops its child reference; without
  // it the camera could be destroyed before it is added back.
  _defaultCamera->retain();
  Node::removeAllChildren();
  addChild(_defaultCamera);
  _defaultCamera->release();
}

void Scene::onProjectionChanged(EventCustom*) {
  if (_defaultCamera != nullptr) _defaultCamera->initDefault();
}

void Scene::render(Renderer* renderer) {
  const Mat4 transform = getNodeToParentTransform();

  // Sorts only when flagged; for example, render orders 2, 0, 0 become 0, 0, 2.
  if (_cameraOrderDirty) {
    // Stable: cameras of equal order keep the order in which they joined.
    std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
      return a->getRenderOrder() < b->getRenderOrder();
    });
    _cameraOrderDirty = false;
  }

  const Camera* defaultCamera = nullptr;
  for (Camera* camera : _cameras) {
    if (!camera->isVisible()) continue;

    // Set for the length of this camera's pass; it is cleared after the last camera.
    Camera::_visitingCamera = camera;
    // With several visible default-flag cameras, the last one in render order wins; it serves the
    // physics debug draw below.
    if (camera->getCameraFlag() == CameraFlag::DEFAULT) defaultCamera = camera;

    // Push and pop bracket each pass, so every camera starts from the same projection and the
    // stack ends as it began.
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                          camera->getViewProjectionMatrix());
    camera->apply();
    camera->clearBackground(1.0f);

    // The whole tree is visited again for every camera, using the one transform computed above.
    visit(renderer, transform, 0);
    // The nav mesh is drawn only in the pass of its own debug camera.
    if (_navMesh != nullptr && _navMeshDebugCamera == camera) _navMesh->debugDraw(renderer);
    // Flushes this camera's commands before the next camera changes the projection.
    renderer->render();

    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  }

  if (_physics3DWorld != nullptr && _physics3DWorld->isDebugDrawEnabled()) {
    // Without a camera to look through there is nothing sound to draw.
    const Camera* debugCamera = _physics3dDebugCamera != nullptr ? _physics3dDebugCamera : defaultCamera;
    if (debugCamera != nullptr) {
      _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
      _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                            debugCamera->getViewProjectionMatrix());
      _physics3DWorld->debugDraw(renderer);
      renderer->render();
      _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
  }

  Camera::_visitingCamera = nullptr;
  // Rebinds the default framebuffer once all camera passes and the debug draw are done.
  experimental::FrameBuffer::applyDefaultFBO();
}

void Scene::stepPhysicsAndNavigation(float deltaTime) {
  if (_physics3DWorld != nullptr) _physics3DWorld->stepSimulate(deltaTime);
  if (_navMesh != nullptr) _navMesh->update(deltaTime);
}

}  // namespace kite

/*
 * Runs the engine's frames through a single director, which owns the scheduler, action manager,
 * event dispatcher, renderer, console and texture cache. Each mainLoop call does one thing: it
 * tears the director down, restarts it, or draws a frame. drawScene measures the time step, ticks
 * the scheduler, swaps in any pending scene and renders it, then adds the notification node and
 * optionally the statistics labels. replaceScene only records a scene change, and setNextScene
 * makes it happen at the next frame. reset drops the scenes and shared services in an order that
 * stops the texture loader before the services it decodes through.
 */
#include "base/Director.h"

#include <GLES2/gl2.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>

#include "2d/ActionManager.h"
#include "2d/AnimationCache.h"
#include "2d/FontFNT.h"
#include "2d/FontFreeType.h"
#include "2d/LabelAtlas.h"
#include "base/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TransitionScene.h"
#include "base/AsyncTaskPool.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/Console.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/Scheduler.h"
#include "base/StatsImageData.h"
#include "base/UserDefault.h"
#include "base/ScriptSupport.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/ApplicationProtocol.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {
namespace director_detail {

// Set on the first getInstance call and cleared by the destructor; getInstanceIfExists reads it
// without creating a director.
Director* sharedDirector = nullptr;
// Stays empty until setWallClock is called; readWallClock falls back to the monotonic clock while
// it is empty.
Director::WallClock wallClock;

// Room reserved up front so scene changes and nested visits rarely grow them.
constexpr size_t kSceneStackCapacity = 15;
constexpr size_t kMatrixStackCapacity = 32;
// A paused director still draws, but only four frames a second.
constexpr double kPausedAnimationInterval = 1.0 / 4;

// The statistics labels: cells of the built-in image, from "." on.
const char* const kStatsTextureKey = "/kt_fps_images";
constexpr int kStatsCellWidth = 12;
constexpr int kStatsCellHeight = 32;
constexpr float kStatsLineSpacing = 22.0f;

// Shared by every director and kept across label rebuilds.
struct StatsState {
  // Starts near one frame at 60 fps, so the smoothed frame rate begins around 1 / 0.016 = 62.5
  // rather than infinity.
  float prevDeltaTime = 0.016f;
  uint64_t prevCalls = 0;
  uint64_t prevVerts = 0;
  float prevSecondsPerFrame = 0.0f;
};
StatsState statsState;

// Fills in whole seconds plus the microseconds within that second. It returns false when the clock
// cannot be read, and callers then skip their timing work.
bool monotonicClock(long* seconds, long* microseconds) {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
  *seconds = static_cast<long>(now.tv_sec);
  *microseconds = static_cast<long>(now.tv_nsec / 1000);
  return true;
}

// Every stack begins with one identity matrix. popMatrix never removes it, and getMatrix relies on
// back() being valid.
void resetStack(std::vector<Mat4>& stack) {
  stack.clear();
  stack.reserve(kMatrixStackCapacity);
  stack.push_back(Mat4::IDENTITY);
}

}  // namespace director_detail

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";

// Creates a DisplayLinkDirector on the first call. Later calls return the same object until its
// destructor clears the pointer.
Director* Director::getInstance() {
  using director_detail::sharedDirector;
  if (sharedDirector == nullptr) {
    // Stored before init: services made by init may ask for the director.
    sharedDirector = new (std::nothrow) DisplayLinkDirector();
    KTASSERT(sharedDirector != nullptr, "could not allocate the director");
    sharedDirector->init();
  }
  return sharedDirector;
}

Director* Director::getInstanceIfExists() { return director_detail::sharedDirector; }

void Director::setWallClock(WallClock clock) { director_detail::wallClock = std::move(clock); }

// An installed clock replaces the monotonic clock for every timing read: the time step, the
// seconds per frame and the animation start.
bool Director::readWallClock(long* seconds, long* microseconds) {
  if (director_detail::wallClock) return director_detail::wallClock(seconds, microseconds);
  return director_detail::monotonicClock(seconds, microseconds);
}

Director::Director() = default;

bool Director::init() {
  // Runs first, because it reads the configuration for the animation interval, projection and
  // texture defaults that later steps use.
  setDefaultValues();

  _runningScene = nullptr;
  _nextScene = nullptr;
  _notificationNode = nullptr;
  _scenesStack.reserve(director_detail::kSceneStackCapacity);

  _accumDt = 0.0f;
  _frameRate = 0.0f;
  _FPSLabel = _drawnBatchesLabel = _drawnVerticesLabel = nullptr;
  _totalFrames = 0;
  _lastUpdate = new TimeValue();
  _secondsPerFrame = 1.0f;
  _paused = false;
  _purgeDirectorInNextLoop = false;
  _restartDirectorInNextLoop = false;
  _winSizeInPoints = Size::ZERO;
  _openGLView = nullptr;
  _defaultFBO = nullptr;
  _contentScaleFactor = 1.0f;

  _console = new (std::nothrow) Console();

  _scheduler = new (std::nothrow) Scheduler();
  _actionManager = new (std::nothrow) ActionManager();
  // The action manager is ticked by the scheduler's per-frame update at the smallest int priority.
  // restartDirector registers it again, because reset unschedules everything.
  _scheduler->scheduleUpdate(_actionManager, INT_MIN, false);

  _eventDispatcher = new (std::nothrow) EventDispatcher();

  _eventAfterDraw = new (std::nothrow) EventCustom(EVENT_AFTER_DRAW);
  // Each event carries the director as user data, so listeners can reach it from the event.
  _eventAfterDraw->setUserData(this);
  _eventAfterVisit = new (std::nothrow) EventCustom(EVENT_AFTER_VISIT);
  _eventAfterVisit->setUserData(this);
  _eventAfterUpdate = new (std::nothrow) EventCustom(EVENT_AFTER_UPDATE);
  _eventAfterUpdate->setUserData(this);
  _eventProjectionChanged = new (std::nothrow) EventCustom(EVENT_PROJECTION_CHANGED);
  _eventProjectionChanged->setUserData(this);

  initTextureCache();
  initMatrixStack();

  _renderer = new (std::nothrow) Renderer();
  // Paired with the finalize in reset; restartDirector initialises it again.
  RenderState::initialize();
  return true;
}

Director::~Director() {
  KT_SAFE_RELEASE(_FPSLabel);
  KT_SAFE_RELEASE(_drawnVerticesLabel);
  KT_SAFE_RELEASE(_drawnBatchesLabel);
  KT_SAFE_RELEASE(_runningScene);
  KT_SAFE_RELEASE(_notificationNode);
  KT_SAFE_RELEASE(_scheduler);
  KT_SAFE_RELEASE(_actionManager);
  KT_SAFE_RELEASE(_defaultFBO);

  KT_SAFE_RELEASE(_eventAfterUpdate);
  KT_SAFE_RELEASE(_eventAfterDraw);
  KT_SAFE_RELEASE(_eventAfterVisit);
  KT_SAFE_RELEASE(_eventProjectionChanged);

  KT_SAFE_DELETE(_renderer);
  // The log looks for the console until the singleton is cleared below.
  KT_SAFE_DELETE(_console);
  KT_SAFE_RELEASE(_eventDispatcher);
  // _lastUpdate is heap-allocated in init and owned only here.
  delete _lastUpdate;

  Configuration::destroyInstance();
  // Cleared only after the services are gone, so while they are torn down they can still find the
  // director.
  director_detail::sharedDirector = nullptr;

  // Each stack entry holds its own retain, taken in replaceScene and separate from the running
  // scene's retain released above.
  for (Scene* scene : _scenesStack) scene->release();
  _scenesStack.clear();
}

void Director::setDefaultValues() {
  Configuration* conf = Configuration::getInstance();

  // With the default of 60, the interval is 1/60 s, about 0.0167 s. The old interval matches it,
  // so a resume without an earlier pause restores the same rate.
  double fps = conf->getValue("kite.fps", Value(60)).asDouble();
  _oldAnimationInterval = _animationInterval = 1.0 / fps;

  _displayStats = conf->getValue("kite.display_fps", Value(false)).asBool();

  std::string projection = conf->getValue("kite.gl.projection", Value("3d")).asString();
  // An unknown string leaves _projection unchanged.
  if (projection == "3d") {
    _projection = Projection::_3D;
  } else if (projection == "2d") {
    _projection = Projection::_2D;
  } else if (projection == "custom") {
    _projection = Projection::CUSTOM;
  }

  std::string pixelFormat =
      conf->getValue("kite.texture.pixel_format_for_png", Value("rgba8888")).asString();
  // An unknown format name leaves the texture default unchanged.
  if (pixelFormat == "rgba8888") {
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
  } else if (pixelFormat == "rgba4444") {
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
  } else if (pixelFormat == "rgba5551") {
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
  }

  bool pvrAlphaPremultiplied =
      conf->getValue("kite.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool();
  Image::setPVRImagesHavePremultipliedAlpha(pvrAlphaPremultiplied);
}

void Director::setGLDefaultValues() {
  // Premultiplied-alpha blending: the source is taken as is and the destination is scaled by one
  // minus the source alpha.
  GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  _renderer->setDepthTest(false);
  setProjection(_projection);
}

void Director::drawScene() {
  calculateDeltaTime();

  // Input is polled before the scheduler runs, so this frame's updates see it.
  if (_openGLView != nullptr) _openGLView->pollInputEvents();

  // While paused, neither the scheduler nor the after-update listeners run, but the frame is still
  // drawn.
  if (!_paused) {
    _scheduler->update(_deltaTime);
    _eventDispatcher->dispatchEvent(_eventAfterUpdate);
  }

  _renderer->clear();
  experimental::FrameBuffer::clearAllFBOs();

  // The swap happens after the updates, so a scene replaced during an update is entered and drawn
  // in this same frame.
  if (_nextScene != nullptr) setNextScene();

  // This push is balanced by the pop after rendering, so matrices loaded during the frame are
  // dropped at its end.
  pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

  // Counted afresh each frame, also without a scene, so the statistics
  // never include the previous frame's own labels.
  _renderer->clearDrawStats();
  if (_runningScene != nullptr) {
    // Physics and navigation advance by the same time step as the scheduler, before the scene is
    // queued for rendering.
    _runningScene->stepPhysicsAndNavigation(_deltaTime);
    _runningScene->render(_renderer);
    _eventDispatcher->dispatchEvent(_eventAfterVisit);
  }

  // Drawn after the scene with an identity transform, so it sits on top and does not follow the
  // scene's matrices.
  if (_notificationNode != nullptr) _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);

  // The labels are queued before the renderer flushes, so they appear in this frame.
  if (_displayStats) showStats();

  _renderer->render();
  _eventDispatcher->dispatchEvent(_eventAfterDraw);

  popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

  _totalFrames++;

  if (_openGLView != nullptr) _openGLView->swapBuffers();

  // Runs after the swap, so the seconds per frame cover the whole frame from calculateDeltaTime
  // on, the swap included.
  if (_displayStats) calculateMPF();
}

// Example: the last update was at 10 s 900000 µs and now is 11 s 100000 µs. secondsPart is 1 and
// microsecondsPart is -800000, giving 1 - 0.8 = 0.2 s.
void Director::calculateDeltaTime() {
  long seconds = 0;
  long microseconds = 0;
  // An unreadable clock gives a zero step and leaves _lastUpdate as it was.
  if (!readWallClock(&seconds, &microseconds)) {
    _deltaTime = 0.0f;
    return;
  }

  // startAnimation and resume set this flag, so the first frame after a gap does not receive the
  // whole gap as its time step.
  if (_nextDeltaTimeZero) {
    _deltaTime = 0.0f;
    _nextDeltaTimeZero = false;
  } else {
    float secondsPart = static_cast<float>(seconds - _lastUpdate->seconds);
    int32_t microsecondsPart = static_cast<int32_t>(microseconds - _lastUpdate->microseconds);
    _deltaTime = secondsPart + static_cast<float>(microsecondsPart) / 1000000.0f;
    // A clock that went backwards must not run time in reverse.
    if (_deltaTime < 0.0f) _deltaTime = 0.0f;
  }

  _lastUpdate->seconds = seconds;
  _lastUpdate->microseconds = microseconds;
}

void Director::pause() {
  if (_paused) return;
  // Saved here so resume can restore the interval that was in use before pausing.
  _oldAnimationInterval = _animationInterval;
  // Keep drawing the last state, but at a rate that costs little.
  setAnimationInterval(director_detail::kPausedAnimationInterval);
  _paused = true;
}

void Director::resume() {
  if (!_paused) return;
  setAnimationInterval(_oldAnimationInterval);
  _paused = false;
  // The time spent paused must not arrive as one large step; the flag also makes the next measured
  // step zero.
  _deltaTime = 0.0f;
  _nextDeltaTimeZero = true;
}

void Director::setOpenGLView(GLView* openGLView) {
  // The same view returns early, so the GPU query and GL setup below run once for each distinct
  // view.
  if (_openGLView == openGLView) return;

  Configuration::getInstance()->gatherGPUInfo();

  KT_SAFE_RELEASE(_openGLView);
  _openGLView = openGLView;
  KT_SAFE_RETAIN(_openGLView);

  // A null view keeps the previous window size.
  if (_openGLView != nullptr) _winSizeInPoints = _openGLView->getDesignResolutionSize();
  // The statistics labels are rebuilt for the new view at the next showStats.
  _isStatusLabelUpdated = true;

  setGLDefaultValues();
  _renderer->initGLView();
  _eventDispatcher->setEnabled(true);

  experimental::FrameBuffer* fbo = experimental::FrameBuffer::getOrCreateDefaultFBO(_openGLView);
  if (fbo != _defaultFBO) {
    // The new buffer is retained before the old one is released.
    KT_SAFE_RETAIN(fbo);
    KT_SAFE_RELEASE(_defaultFBO);
    _defaultFBO = fbo;
  }
}

// Example: 480x320 points at a factor of 2 gives 960x640 pixels.
Size Director::getWinSizeInPixels() const {
  return Size(_winSizeInPoints.width * _contentScaleFactor,
              _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const {
  return _openGLView != nullptr ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
  return _openGLView != nullptr ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setContentScaleFactor(float scaleFactor) {
  if (scaleFactor == _contentScaleFactor) return;
  _contentScaleFactor = scaleFactor;
  // The statistics labels are sized by the factor.
  _isStatusLabelUpdated = true;
}

void Director::setViewport() {
  if (_openGLView != nullptr) {
    _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
  }
}

// Only sets a flag: mainLoop purges at its next call, so the current frame finishes with the
// director intact.
void Director::end() { _purgeDirectorInNextLoop = true; }

void Director::reset() {
  // The loader thread decodes through file access and the image services:
  // it stops (dropping its queue) before any of them goes.
  if (_textureCache != nullptr) _textureCache->waitForQuit();

  // The running scene gets its exit and cleanup calls before the director lets go of it.
  if (_runningScene != nullptr) {
    _runningScene->onExit();
    _runningScene->cleanup();
    _runningScene->release();
  }
  _runningScene = nullptr;
  _nextScene = nullptr;

  _scheduler->unscheduleAll();
  if (_eventDispatcher != nullptr) _eventDispatcher->removeAllEventListeners();

  // Released from a moved-out copy: a scene's destructor may look at the stack.
  std::vector<Scene*> scenes;
  scenes.swap(_scenesStack);
  for (Scene* scene : scenes) scene->release();
  _scenesStack.reserve(director_detail::kSceneStackCapacity);

  // Marks the animation invalid, so mainLoop draws nothing until startAnimation runs again.
  stopAnimation();

  KT_SAFE_RELEASE_NULL(_notificationNode);
  KT_SAFE_RELEASE_NULL(_FPSLabel);
  KT_SAFE_RELEASE_NULL(_drawnBatchesLabel);
  KT_SAFE_RELEASE_NULL(_drawnVerticesLabel);

  // The shared caches and services are destroyed here; restartDirector creates again only the
  // render state, the texture cache and the action manager's update.
  FNTConfigRemoveCache();
  FontFreeType::shutdownFreeType();
  DrawPrimitives::free();
  AnimationCache::destroyInstance();
  SpriteFrameCache::destroyInstance();
  GLProgramCache::destroyInstance();
  GLProgramStateCache::destroyInstance();
  FileUtils::destroyInstance();
  AsyncTaskPool::destroyInstance();
  UserDefault::destroyInstance();
  // The next director's records start from GL's defaults, so GL goes back
  // to them before the records are dropped: an attribute array left on would
  // feed a stale buffer to a program reading a constant there, and a cull
  // side or depth function left by a sky box would turn the next meshes
  // inside out.
  if (RenderState::isInitialized()) RenderState::StateBlock::restore(0);
  GL::enableVertexAttribs(0);
  GL::invalidateStateCache();
  RenderState::finalize();

  // Goes last, after the GL state has been put back; it waits for the loader before releasing the
  // cache.
  destroyTextureCache();
}

// The view is ended and forgotten before the director drops its own reference. That release may
// delete the director, so nothing follows it.
void Director::purgeDirector() {
  reset();
  if (_openGLView != nullptr) {
    _openGLView->end();
    _openGLView = nullptr;
  }
  release();
}

// Rebuilds what reset dropped, empties the current autorelease pool, then tells an installed
// script engine about the restart.
void Director::restartDirector() {
  reset();
  RenderState::initialize();
  initTextureCache();
  _scheduler->scheduleUpdate(_actionManager, INT_MIN, false);
  PoolManager::getInstance()->getCurrentPool()->clear();
  if (ScriptEngine* engine = ScriptEngineManager::getInstalledEngine()) {
    ScriptEvent event{kScriptRestartEvent, nullptr};
    engine->deliverEvent(event);
  }
}

void Director::initTextureCache() { _textureCache = new (std::nothrow) TextureCache(); }

void Director::destroyTextureCache() {
  if (_textureCache == nullptr) return;
  _textureCache->waitForQuit();
  KT_SAFE_RELEASE_NULL(_textureCache);
}

// Scenes

void Director::runWithScene(Scene* scene) {
  // Only valid for the very first scene. It takes the first-scene branch of replaceScene, which
  // also starts the animation.
  KTASSERT(scene != nullptr, "the first scene must not be null");
  KTASSERT(_runningScene == nullptr, "a scene is already running");
  replaceScene(scene);
}

// Only records the change; setNextScene performs it at the start of the next drawn frame. Each
// stack entry keeps one retain of its scene.
void Director::replaceScene(Scene* scene) {
  KTASSERT(scene != nullptr, "the scene must not be null");
  if (_runningScene == nullptr) {
    // The same scene already pending does nothing, which avoids taking a second retain.
    if (scene == _nextScene) return;
    // A first scene replaces nothing, so no cleanup will be sent.
    _sendCleanupToScene = false;
    scene->retain();
    if (_nextScene != nullptr) {
      // A second first scene replaces the pending one, which never entered:
      // it is cleaned up and let go rather than left on the stack for good.
      _nextScene->cleanup();
      _scenesStack.back()->release();
      _scenesStack.back() = scene;
    } else {
      _scenesStack.push_back(scene);
    }
    _nextScene = scene;
    // Starting the animation lets mainLoop begin drawing, and the first frame enters the scene.
    startAnimation();
    return;
  }

  if (scene == _nextScene) return;
  if (_nextScene != nullptr) {
    // Several replacements before a frame collapse into the last one.
    if (_nextScene->isRunning()) _nextScene->onExit();
    _nextScene->cleanup();
    _nextScene = nullptr;
  }

  // The running scene is cleaned up when the swap happens.
  _sendCleanupToScene = true;
  scene->retain();
  // The stack top changes hands. The running scene survives this release through the separate
  // retain held by _runningScene.
  _scenesStack.back()->release();
  _scenesStack.back() = scene;
  _nextScene = scene;
}

// Example: with A running and transition T pending, A gets no exit calls here and T is entered.
// When B later replaces T, T exits, but B is not entered again because T already entered it.
void Director::setNextScene() {
  bool runningIsTransition = dynamic_cast<TransitionScene*>(_runningScene) != nullptr;
  bool newIsTransition = dynamic_cast<TransitionScene*>(_nextScene) != nullptr;

  // A transition drives the exit of the scene it replaces itself.
  if (!newIsTransition && _runningScene != nullptr) {
    _runningScene->onExitTransitionDidStart();
    _runningScene->onExit();
    if (_sendCleanupToScene) _runningScene->cleanup();
  }

  if (_runningScene != nullptr) _runningScene->release();
  _runningScene = _nextScene;
  // The running scene's own retain, independent of the stack entry's.
  _runningScene->retain();
  _nextScene = nullptr;

  // Leaving a transition: it has entered the new scene already.
  if (!runningIsTransition) {
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
  }
}

void Director::setNotificationNode(Node* node) {
  if (node == _notificationNode) return;
  // The new node is retained before the old one is released; the equality check above keeps an
  // identical node from being dropped.
  KT_SAFE_RETAIN(node);
  KT_SAFE_RELEASE(_notificationNode);
  _notificationNode = node;
}

// Projection

float Director::getZEye() const { return _winSizeInPoints.height / 1.1566f; }

void Director::setProjection(Projection projection) {
  Size size = _winSizeInPoints;
  // The viewport is set from the window size before each projection.
  setViewport();

  switch (projection) {
    case Projection::_2D: {
      Mat4 orthographic;
      // One unit per point, origin at the bottom left, depth from -1024 to 1024.
      Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthographic);
      loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthographic);
      loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
      break;
    }
    case Projection::_3D: {
      float zEye = getZEye();
      Mat4 perspective;
      Mat4 lookAt;
      // A 60 degree field of view, near plane at 10 and far plane at zEye plus half the height.
      // For a height of 320 the far plane is about 276.67 + 160 = 436.67.
      Mat4::createPerspective(60, size.width / size.height, 10, zEye + size.height / 2,
                              &perspective);
      // The eye looks straight down the z axis at the window's centre.
      Vec3 eye(size.width / 2, size.height / 2, zEye);
      Vec3 center(size.width / 2, size.height / 2, 0.0f);
      Vec3 up(0.0f, 1.0f, 0.0f);
      Mat4::createLookAt(eye, center, up, &lookAt);
      loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * lookAt);
      loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
      break;
    }
    case Projection::CUSTOM:
      // Whoever chose a custom projection loads its own matrices.
      break;
  }

  _projection = projection;
  // Marked dirty so the next draw uploads the new projection matrix.
  GL::setProjectionMatrixDirty();
  _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

// Stores projection times model-view; a null target is ignored.
void Director::GLToClipTransform(Mat4* transform) const {
  if (transform == nullptr) return;
  Mat4::multiply(getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION),
                 getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), transform);
}

// Turns a point with y growing downwards in the design resolution into GL coordinates. Example: in
// a 480x320 design, (240, 160) maps to clip (0, 0). Without a view the result is (0, 0).
Vec2 Director::convertToGL(const Vec2& point) {
  if (_openGLView == nullptr) return Vec2(0, 0);
  Mat4 glToClip;
  GLToClipTransform(&glToClip);
  const Mat4 clipToGL = glToClip.getInversed();
  // Keep the depth of the plane z = 0 so the inverse lands on it.
  const float zClip = glToClip.m[14] / glToClip.m[15];
  const Size& size = _openGLView->getDesignResolutionSize();
  const Vec4 clip(2.0f * point.x / size.width - 1.0f, 1.0f - 2.0f * point.y / size.height, zClip, 1.0f);
  Vec4 glPoint;
  clipToGL.transformVector(clip, &glPoint);
  // Perspective divide back from homogeneous coordinates.
  return Vec2(glPoint.x / glPoint.w, glPoint.y / glPoint.w);
}

// Matrix stacks

void Director::initMatrixStack() {
  director_detail::resetStack(_modelViewMatrixStack);
  director_detail::resetStack(_projectionMatrixStack);
  director_detail::resetStack(_textureMatrixStack);
}

void Director::resetMatrixStack() { initMatrixStack(); }

// Returns null for an unknown type, and push, pop and the load calls then do nothing.
std::vector<Mat4>* Director::matrixStack(MATRIX_STACK_TYPE type) {
  switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
      return &_modelViewMatrixStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
      return &_projectionMatrixStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
      return &_textureMatrixStack;
  }
  return nullptr;
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
  if (std::vector<Mat4>* stack = matrixStack(type)) {
    Mat4 top = stack->back();  // push_back may move the storage it refers to
    stack->push_back(top);
  }
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
  std::vector<Mat4>* stack = matrixStack(type);
  // A stack keeps its base matrix; callers balance their pushes.
  if (stack != nullptr && stack->size() > 1) stack->pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
  if (std::vector<Mat4>* stack = matrixStack(type)) stack->back() = Mat4::IDENTITY;
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix) {
  if (std::vector<Mat4>* stack = matrixStack(type)) stack->back() = matrix;
}

// Any type other than projection or texture reads the model-view stack.
const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
  switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
      return _projectionMatrixStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
      return _textureMatrixStack.back();
    default:
      return _modelViewMatrixStack.back();
  }
}

// Statistics

void Director::createStatsLabel() {
  // Placeholder texts used when the labels are first created.
  std::string fpsText = "00.0";
  std::string drawCallsText = "000";
  std::string verticesText = "00000";
  if (_FPSLabel != nullptr) {
    // Rebuilt for a new view: keep the figures, drop the old glyph texture.
    fpsText = _FPSLabel->getString();
    drawCallsText = _drawnBatchesLabel->getString();
    verticesText = _drawnVerticesLabel->getString();
    KT_SAFE_RELEASE_NULL(_FPSLabel);
    KT_SAFE_RELEASE_NULL(_drawnBatchesLabel);
    KT_SAFE_RELEASE_NULL(_drawnVerticesLabel);
    if (_textureCache != nullptr) _textureCache->removeTextureForKey(director_detail::kStatsTextureKey);
    // Cached file entries are dropped along with the glyph texture.
    FileUtils::getInstance()->purgeCachedEntries();
  } else {
    // Fresh labels show no count yet: the next counts must be written even
    // when an earlier director showed the same.
    director_detail::statsState.prevCalls = 0;
    director_detail::statsState.prevVerts = 0;
  }

  // Without a texture cache the labels stay null, and showStats then skips every frame until the
  // next rebuild.
  if (_textureCache == nullptr) return;

  // The glyphs are white on clear: 16 bits a pixel are plenty.
  const Texture2D::PixelFormat savedFormat = Texture2D::getDefaultAlphaPixelFormat();
  Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);

  auto* image = new (std::nothrow) Image();
  // On failure the saved format is restored and no labels are made.
  if (image == nullptr || !image->initWithImageData(getStatsImageData(), getStatsImageDataLength())) {
    Texture2D::setDefaultAlphaPixelFormat(savedFormat);
    KT_SAFE_RELEASE(image);
    return;
  }
  Texture2D* texture = _textureCache->addImage(image, director_detail::kStatsTextureKey);
  image->release();

  const float scale = 1.0f / _contentScaleFactor;
  auto makeLabel = [texture, scale](const std::string& text) {
    LabelAtlas* label = LabelAtlas::create();
    // create returns an autoreleased label, so the director takes its own reference. That
    // reference is released on rebuild, in reset and in the destructor.
    label->retain();
    label->setIgnoreContentScaleFactor(true);
    label->initWithString(text, texture, director_detail::kStatsCellWidth, director_detail::kStatsCellHeight, '.');
    // Example: at a factor of 2 each label is drawn at half scale.
    label->setScale(scale);
    return label;
  };
  _FPSLabel = makeLabel(fpsText);
  _drawnBatchesLabel = makeLabel(drawCallsText);
  _drawnVerticesLabel = makeLabel(verticesText);

  Texture2D::setDefaultAlphaPixelFormat(savedFormat);

  // Example: at a factor of 2 the spacing is 22 / 2 = 11. The vertices label sits 22 above the
  // origin, the batches label 11 above it, and the frame rate label at the origin.
  const int spacing = static_cast<int>(director_detail::kStatsLineSpacing / _contentScaleFactor);
  const Vec2 origin = getVisibleOrigin();
  _drawnVerticesLabel->setPosition(origin + Vec2(0.0f, static_cast<float>(spacing * 2)));
  _drawnBatchesLabel->setPosition(origin + Vec2(0.0f, static_cast<float>(spacing)));
  _FPSLabel->setPosition(origin);
}

void Director::showStats() {
  if (_isStatusLabelUpdated) {
    createStatsLabel();
    _isStatusLabelUpdated = false;
  }
  // The time keeps accumulating even while the labels are missing.
  _accumDt += _deltaTime;
  if (!_displayStats || _FPSLabel == nullptr || _drawnBatchesLabel == nullptr || _drawnVerticesLabel == nullptr) {
    return;
  }

  director_detail::StatsState& stats = director_detail::statsState;
  // An exponential average. Example: with a previous 0.016 and a step of 0.033, the result is
  // 0.0033 + 0.0144 = 0.0177, a rate of about 56.5.
  stats.prevDeltaTime = 0.1f * _deltaTime + 0.9f * stats.prevDeltaTime;
  _frameRate = 1.0f / stats.prevDeltaTime;

  // Texts change only when their figures do, the frame rate ten times a
  // second at most, so the labels' quads are not rebuilt every frame.
  char buffer[30];
  if (_accumDt > 0.1f) {
    // snprintf truncates to the 30-byte buffer.
    snprintf(buffer, sizeof(buffer), "%.1f / %.3f", _frameRate, _secondsPerFrame);
    _FPSLabel->setString(buffer);
    _accumDt = 0.0f;
  }
  const uint64_t calls = _renderer->getDrawnBatches();
  const uint64_t verts = _renderer->getDrawnVertices();
  if (calls != stats.prevCalls) {
    snprintf(buffer, sizeof(buffer), "GL calls:%6lu", static_cast<unsigned long>(calls));
    _drawnBatchesLabel->setString(buffer);
    stats.prevCalls = calls;
  }
  if (verts != stats.prevVerts) {
    snprintf(buffer, sizeof(buffer), "GL verts:%6lu", static_cast<unsigned long>(verts));
    _drawnVerticesLabel->setString(buffer);
    stats.prevVerts = verts;
  }

  // Visited with the identity transform, so the labels stay fixed on screen whatever the scene's
  // matrices are.
  _drawnVerticesLabel->visit(_renderer, Mat4::IDENTITY, 0);
  _drawnBatchesLabel->visit(_renderer, Mat4::IDENTITY, 0);
  _FPSLabel->visit(_renderer, Mat4::IDENTITY, 0);
}

void Director::calculateMPF() {
  long seconds = 0;
  long microseconds = 0;
  if (!readWallClock(&seconds, &microseconds)) return;
  // Measured from _lastUpdate, which calculateDeltaTime set at the frame's start, so it times this
  // frame's work.
  const float elapsed = static_cast<float>(seconds - _lastUpdate->seconds) +
                        static_cast<float>(microseconds - _lastUpdate->microseconds) / 1000000.0f;
  director_detail::StatsState& stats = director_detail::statsState;
  // The same 0.1 / 0.9 smoothing as the frame rate, kept in the shared statistics state.
  _secondsPerFrame = 0.1f * elapsed + 0.9f * stats.prevSecondsPerFrame;
  stats.prevSecondsPerFrame = _secondsPerFrame;
}

// DisplayLinkDirector

void DisplayLinkDirector::startAnimation() {
  long seconds = 0;
  long microseconds = 0;
  // Restarting the clock here, together with the zero-step flag, keeps the time spent stopped out
  // of the next step.
  if (readWallClock(&seconds, &microseconds)) {
    _lastUpdate->seconds = seconds;
    _lastUpdate->microseconds = microseconds;
  }
  _invalid = false;
  // The application, when there is one, is told the interval it should call mainLoop at.
  if (ApplicationProtocol* application = ApplicationProtocol::getInstance()) {
    application->setAnimationInterval(_animationInterval);
  }
  _nextDeltaTimeZero = true;
}

void DisplayLinkDirector::stopAnimation() { _invalid = true; }

void DisplayLinkDirector::setAnimationInterval(double interval) {
  _animationInterval = interval;
  // A running animation restarts so the new interval takes effect; a stopped one only stores it
  // for the next start.
  if (!_invalid) {
    stopAnimation();
    startAnimation();
  }
}

// Does one thing per call, with purge taking priority over restart. After a purge the director may
// already be deleted, so the call returns straight away.
void DisplayLinkDirector::mainLoop() {
  if (_purgeDirectorInNextLoop) {
    _purgeDirectorInNextLoop = false;
    purgeDirector();
  } else if (_restartDirectorInNextLoop) {
    _restartDirectorInNextLoop = false;
    restartDirector();
  } else if (!_invalid) {
    drawScene();
    // The current autorelease pool is emptied after each drawn frame, so objects autoreleased
    // during the frame live until its end.
    PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

}  // namespace kite

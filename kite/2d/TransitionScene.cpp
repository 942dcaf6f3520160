/*
 * Animates a change from the running scene to an incoming one. The transition retains both scenes
 * from initWithDuration until it is destroyed, draws both each frame in the order sceneOrder sets,
 * and forwards enter and exit notices to them. A slide runs an eased move on the in-scene that
 * ends in finish. finish resets both scenes and schedules setNewScene, which gives the director
 * the in-scene.
 */
#include "2d/TransitionScene.h"

#include <new>

#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Macros.h"

namespace kite {

namespace {

// Allocates T, runs initWithDuration; autoreleased, or null.
template <typename T>
T* createTransitionScene(float t, Scene* scene) {
  return finishCreate(new (std::nothrow) T(), [&](T* transition) { return transition->initWithDuration(t, scene); });
}

// Back to the plain placement a scene has outside a transition.
void resetSceneTransform(Scene* scene, bool visible) {
  scene->setVisible(visible);
  scene->setPosition(Vec2::ZERO);
  scene->setScale(1.0f);
  scene->setRotation(0.0f);
  scene->setAdditionalTransform(nullptr);
}

}  // namespace

TransitionScene::~TransitionScene() {
  KT_SAFE_RELEASE(_inScene);
  KT_SAFE_RELEASE(_outScene);
}

bool TransitionScene::initWithDuration(float t, Scene* scene) {
  if (scene == nullptr) {
    log("TransitionScene: the incoming scene is null");
    return false;
  }
  // Starting the running scene would make the in-scene and out-scene the same object.
  if (scene == _director->getRunningScene()) {
    log("TransitionScene: the incoming scene is already running");
    return false;
  }
  if (!Scene::init()) return false;

  _duration = t;
  _inScene = scene;
  _inScene->retain();
  // Retained so the outgoing scene outlives the director swapping it for the transition.
  _outScene = _director->getRunningScene();
  if (_outScene == nullptr) {
    // The first scene started through a transition slides over nothing.
    _outScene = Scene::create();
    if (_outScene == nullptr) return false;
  }
  _outScene->retain();
  // Virtual and called after construction, so a subclass's override decides the order.
  sceneOrder();
  return true;
}

void TransitionScene::sceneOrder() { _isInSceneOnTop = true; }

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  Scene::draw(renderer, transform, flags);
  // With _isInSceneOnTop true, the out-scene is drawn first and the in-scene over it.
  Scene* first = _isInSceneOnTop ? _outScene : _inScene;
  Scene* second = _isInSceneOnTop ? _inScene : _outScene;
  if (first != nullptr) first->visit(renderer, transform, flags);
  if (second != nullptr) second->visit(renderer, transform, flags);
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  // No touch reaches either scene while they move.
  _director->getEventDispatcher()->setEnabled(false);
  // The out-scene is running already: it only hears that it is leaving.
  if (_outScene != nullptr) _outScene->onExitTransitionDidStart();
  // The in-scene gets a full onEnter now, so its own actions run during the animation.
  if (_inScene != nullptr) _inScene->onEnter();
}

void TransitionScene::onExit() {
  Scene::onExit();
  // Undoes the touch block set in onEnter.
  _director->getEventDispatcher()->setEnabled(true);
  if (_outScene != nullptr) _outScene->onExit();
  if (_inScene != nullptr) _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  // _isSendCleanupToScene is set in setNewScene just before replaceScene, so the out-scene is
  // cleaned only if the director asked for cleanup then.
  if (_isSendCleanupToScene && _outScene != nullptr) _outScene->cleanup();
}

void TransitionScene::finish() {
  resetSceneTransform(_inScene, true);
  // Hidden until the hand-over; setNewScene shows it again afterwards.
  resetSceneTransform(_outScene, false);
  // Interval 0 runs it at the next tick, outside the action sequence that called finish.
  schedule(KT_SCHEDULE_SELECTOR(TransitionScene::setNewScene), 0.0f);
}

void TransitionScene::setNewScene(float /*dt*/) {
  // Unscheduled first so the hand-over happens once.
  unschedule(KT_SCHEDULE_SELECTOR(TransitionScene::setNewScene));
  _isSendCleanupToScene = _director->isSendCleanupToScene();
  _director->replaceScene(_inScene);
  _outScene->setVisible(true);
}

// Slides

namespace {
// Marks the slide on the in-scene.
constexpr int kTransitionSlideTag = 0x7A5C1DE;
}  // namespace

TransitionMoveInL* TransitionMoveInL::create(float t, Scene* scene) {
  return createTransitionScene<TransitionMoveInL>(t, scene);
}

TransitionMoveInL::~TransitionMoveInL() {
  if (_inScene == nullptr) return;
  // The tag set in onEnter finds the slide, whose CallFunc holds a raw this.
  if (Action* slide = _inScene->getActionByTag(kTransitionSlideTag)) _inScene->stopAction(slide);
}

ActionInterval* TransitionMoveInL::action() { return MoveTo::create(_duration, Vec2::ZERO); }

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action) {
  return EaseOut::create(action, 2.0f);
}

// In a 960-pixel-wide window the in-scene starts at x = -960; the MoveTo to zero brings it in from
// the left.
void TransitionMoveInL::initScenes() { _inScene->setPosition(-_director->getWinSize().width, 0.0f); }

void TransitionMoveInL::onEnter() {
  TransitionScene::onEnter();
  if (_inScene == nullptr) return;
  initScenes();
  ActionInterval* slide = easeActionWithAction(action());
  Action* sequence = Sequence::create(slide, CallFunc::create([this] { finish(); }), nullptr);
  sequence->setTag(kTransitionSlideTag);
  _inScene->runAction(sequence);
}

TransitionMoveInR* TransitionMoveInR::create(float t, Scene* scene) {
  return createTransitionScene<TransitionMoveInR>(t, scene);
}

// The only difference from the left slide: the start is at +width, and onEnter is reused
// unchanged.
void TransitionMoveInR::initScenes() { _inScene->setPosition(_director->getWinSize().width, 0.0f); }

}  // namespace kite

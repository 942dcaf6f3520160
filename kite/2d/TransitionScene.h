#pragma once
// A scene that animates the change from an outgoing to an incoming scene.
// The director runs it in place of the outgoing scene; it passes the enter
// and exit notifications to both scenes itself, holds touches off while it
// runs, and hands the director the incoming scene when its animation ends
// (at the next scheduler tick, not inside the finishing action).
//
//   TransitionMoveInL  slides the incoming scene in from the left edge
//   TransitionMoveInR  slides it in from the right edge
#include "base/Scene.h"

namespace kite {

class ActionInterval;

class TransitionScene : public Scene {
 public:
  TransitionScene() = default;
  ~TransitionScene() override;

  // The scene must not be null and must differ from the running one.
  virtual bool initWithDuration(float t, Scene* scene);

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  void onEnter() override;
  void onExit() override;
  void cleanup() override;

  // Ends the animation: both scenes reset, the hand-over scheduled.
  void finish();

  Scene* getOutScene() const { return _outScene; }

 protected:
  // Decides which scene is drawn on top.
  virtual void sceneOrder();
  void setNewScene(float dt);

  Scene* _inScene = nullptr;
  Scene* _outScene = nullptr;
  float _duration = 0.0f;
  bool _isInSceneOnTop = true;
  // The director's cleanup request, remembered at the hand-over.
  bool _isSendCleanupToScene = false;
};

// Wraps a transition's action in its ease.
class TransitionEaseScene {
 public:
  virtual ~TransitionEaseScene() = default;
  virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
 public:
  // Null when the scene is null or already running.
  static TransitionMoveInL* create(float t, Scene* scene);

  // A slide cut short (the transition replaced or the director ended) is
  // stopped, so it cannot finish a transition that is gone.
  ~TransitionMoveInL() override;

  // Moves the in-scene to the origin over the duration.
  virtual ActionInterval* action();
  // Ease-out, rate 2.
  ActionInterval* easeActionWithAction(ActionInterval* action) override;
  // Places the in-scene where the slide starts.
  virtual void initScenes();

  void onEnter() override;
};

class TransitionMoveInR : public TransitionMoveInL {
 public:
  static TransitionMoveInR* create(float t, Scene* scene);

  void initScenes() override;
};

}  // namespace kite

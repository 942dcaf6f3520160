#pragma once
// The timed action that plays a 3D animation on a node tree. Each frame it
// samples the animated bones' curves at its progress and hands the values to
// the matching bones of a 3D sprite's skeleton (which blend every playing
// action by weight), or, for names that are no bone, to the node of that
// name as an extra transform. A second animation started on a node already
// playing one cross-fades with it over a fixed time of each action's own
// playing time.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "2d/ActionInterval.h"
#include "3d/Animation3D.h"

namespace kite {

class Bone3D;
class Node;

class Animate3D : public ActionInterval {
 public:
  enum class State : int32_t { FadeIn = 0, FadeOut = 1, Running = 2 };

  // Plays the whole animation over its duration; null without an animation.
  static Animate3D* create(Animation3D* animation);
  ~Animate3D() override;
  // The sampling quality comes from the engine configuration.
  bool init(Animation3D* animation);

  Animate3D* clone() const override;
  // A clone that plays the span backwards.
  Animate3D* reverse() const override;
  // Builds the curve maps when the target is new; a restart on the same
  // target (a repeat cycle) keeps them and starts no fade.
  void startWithTarget(Node* target) override;
  // Removes every cross-fade entry of the target, whichever action it names.
  void stop() override;
  void update(float t) override;

  Animation3D* getAnimation() const { return _animation; }
  State getState() const { return _state; }
  float getWeight() const { return _weight; }
  bool isPlayReverse() const { return _playReverse; }
  int32_t getQuality() const { return _quality; }

  // The actions of each node: at full weight, fading in, fading out.
  static Animate3D* getRunningAnimate(const Node* target);
  static Animate3D* getFadeInAnimate(const Node* target);
  static Animate3D* getFadeOutAnimate(const Node* target);
  // Seconds a cross-fade lasts.
  static constexpr float kTransitionTime = 0.1f;

 protected:
  Animate3D() = default;

  using AnimateMap = std::unordered_map<const Node*, Animate3D*>;
  static AnimateMap& runningAnimates();
  static AnimateMap& fadeInAnimates();
  static AnimateMap& fadeOutAnimates();

  void buildCurveMaps(Node* target);
  void removeTargetEntries();
  // Moves the cross-fade weight by the playing time since the last update.
  void advanceFade(float progress);
  void sampleCurves(float time);

  State _state = State::Running;
  Animation3D* _animation = nullptr;  // retained
  float _weight = 1.0f;
  float _start = 0.0f;  // normalised start of the played span
  float _last = 1.0f;   // normalised length of the played span
  bool _playReverse = false;
  float _fadeElapsed = 0.0f;   // seconds
  float _lastProgress = 0.0f;  // 0 until the first update after a fade starts
  int32_t _translationEvaluate = EvalLinear;
  int32_t _rotationEvaluate = EvalSlerp;
  int32_t _scaleEvaluate = EvalLinear;
  int32_t _quality = 2;  // 0 turns sampling off
  // Owned by the animation; the bones by the target's skeleton. Each name
  // binds one bone or node, so neither repeats; sampled every frame, they
  // are walked in order.
  std::vector<std::pair<Bone3D*, Animation3D::Curve*>> _boneCurves;
  std::vector<std::pair<Node*, Animation3D::Curve*>> _nodeCurves;
};

}  // namespace kite

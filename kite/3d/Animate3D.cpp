/*
 * Plays an Animation3D on a node tree as a timed action. When it starts on a target, it binds each
 * track once, either to a skeleton bone or to a named node. After that, each update turns the
 * action's progress into a time in the played span, moves any cross-fade weight, and samples the
 * curves into those bones and nodes. Three process-wide maps record, per target node, which action
 * runs at full weight and which fade in or out. startWithTarget fills them, advanceFade moves
 * actions between them, and stop and the destructor clear them.
 */
#include "3d/Animate3D.h"

#include <iterator>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "3d/Bone3D.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "base/Configuration.h"
#include "base/Node.h"
#include "math/Mat4.h"

namespace kite {

namespace {

// Every name of the tree to the node a track of that name drives: the target
// itself when it has the name, else the first match depth-first, each node
// before its children. One walk serves all tracks.
std::unordered_map<std::string, Node*> nodesByName(Node* target) {
  // emplace keeps the first entry for a name, and the target goes in before any child, so the
  // target and then earlier nodes in pre-order win over later namesakes.
  std::unordered_map<std::string, Node*> byName;
  std::vector<Node*> pending{target};
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    byName.emplace(node->getName(), node);
    const auto& children = node->getChildren();
    // Children are pushed in reverse so that the first child is popped next, which gives
    // depth-first pre-order from a stack: with children A and B, B lies below A, so A's whole
    // subtree is walked before B.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return byName;
}

Animate3D* animateOfNode(const std::unordered_map<const Node*, Animate3D*>& map, const Node* target) {
  const auto found = map.find(target);
  return found == map.end() ? nullptr : found->second;
}

}  // namespace

Animate3D::AnimateMap& Animate3D::runningAnimates() {
  // These are function-local statics, each made on its first call and shared by every Animate3D.
  static AnimateMap map;
  return map;
}

Animate3D::AnimateMap& Animate3D::fadeInAnimates() {
  static AnimateMap map;
  return map;
}

Animate3D::AnimateMap& Animate3D::fadeOutAnimates() {
  static AnimateMap map;
  return map;
}

Animate3D* Animate3D::getRunningAnimate(const Node* target) { return animateOfNode(runningAnimates(), target); }
Animate3D* Animate3D::getFadeInAnimate(const Node* target) { return animateOfNode(fadeInAnimates(), target); }
Animate3D* Animate3D::getFadeOutAnimate(const Node* target) { return animateOfNode(fadeOutAnimates(), target); }

Animate3D* Animate3D::create(Animation3D* animation) {
  auto* action = new (std::nothrow) Animate3D();
  return action_detail::autoreleasedOrNull(action, action != nullptr && action->init(animation));
}

bool Animate3D::init(Animation3D* animation) {
  if (animation == nullptr) return false;
  // The new animation is retained before the old one is released, so re-initialising with the same
  // animation never drops its last reference.
  animation->retain();
  if (_animation != nullptr) _animation->release();
  _animation = animation;
  setDuration(animation->getDuration());
  _quality = Configuration::getInstance()->getAnimate3DQuality();
  // Quality 1 samples every curve at its nearest key, and 2 interpolates (slerp for rotation). Any
  // other value keeps the evaluators already set, and 0 also stops update from sampling.
  if (_quality == 1) {
    _translationEvaluate = _rotationEvaluate = _scaleEvaluate = EvalNearest;
  } else if (_quality == 2) {
    _translationEvaluate = EvalLinear;
    _rotationEvaluate = EvalSlerp;
    _scaleEvaluate = EvalLinear;
  }
  return true;
}

Animate3D::~Animate3D() {
  removeTargetEntries();
  // An action restarted on another node without a stop may still be named
  // under its earlier node; no entry may outlive it.
  for (AnimateMap* map : {&fadeInAnimates(), &fadeOutAnimates(), &runningAnimates()}) {
    for (auto entry = map->begin(); entry != map->end();) {
      entry = entry->second == this ? map->erase(entry) : std::next(entry);
    }
  }
  if (_animation != nullptr) _animation->release();
}

Animate3D* Animate3D::clone() const {
  Animate3D* copy = create(_animation);
  if (copy == nullptr) return nullptr;
  copy->_weight = _weight;
  copy->_start = _start;
  copy->_last = _last;
  copy->_playReverse = _playReverse;
  // This is set after create, which took the duration from the animation, so a changed duration
  // carries over to the copy.
  copy->setDuration(_duration);
  return copy;
}

Animate3D* Animate3D::reverse() const {
  Animate3D* copy = clone();
  if (copy != nullptr) copy->_playReverse = !_playReverse;
  return copy;
}

void Animate3D::startWithTarget(Node* target) {
  // Read before the base class's startWithTarget runs, so the check below compares against the
  // node played before.
  Node* previous = _target;
  ActionInterval::startWithTarget(target);
  if (target == nullptr) return;
  if (target != previous) buildCurveMaps(target);

  AnimateMap& running = runningAnimates();
  const auto current = running.find(target);
  if (current != running.end()) {
    // This action already runs at full weight on the target, so nothing changes.
    if (current->second == this) return;
    // The old action keeps its running entry until the fade-in completes. Both restart their fade
    // clock, and a zero _lastProgress makes the next update only record progress.
    if (kTransitionTime >= 0.001f) {
      Animate3D* old = current->second;
      fadeOutAnimates()[target] = old;
      old->_state = State::FadeOut;
      old->_fadeElapsed = 0.0f;
      old->_weight = 1.0f;
      old->_lastProgress = 0.0f;
      fadeInAnimates()[target] = this;
      _state = State::FadeIn;
      _fadeElapsed = 0.0f;
      _weight = 0.0f;
      _lastProgress = 0.0f;
      return;
    }
  } else {
    // No action runs on the target, so a leftover fade-in entry is dropped and this action plays
    // at full weight at once.
    fadeInAnimates().erase(target);
  }
  // Also reached when another action runs but kTransitionTime is under 0.001; that action is then
  // replaced without a fade.
  running[target] = this;
  _state = State::Running;
  _weight = 1.0f;
}

void Animate3D::buildCurveMaps(Node* target) {
  _boneCurves.clear();
  _nodeCurves.clear();
  auto* sprite = dynamic_cast<Sprite3D*>(target);
  // Built on the first track that is no bone.
  std::unordered_map<std::string, Node*> nodes;
  bool indexed = false;
  for (const auto& entry : _animation->getBoneCurves()) {
    const std::string& name = entry.first;
    Animation3D::Curve* curve = entry.second.get();
    if (sprite != nullptr) {
      // A sprite without bones is not animated at all.
      Skeleton3D* skeleton = sprite->getSkeleton();
      // Every track is skipped, so such a sprite gets neither bone nor node curves.
      if (skeleton == nullptr) continue;
      if (Bone3D* bone = skeleton->getBoneByName(name)) {
        _boneCurves.emplace_back(bone, curve);
        continue;
      }
    }
    // The tree is walked at most once, and only when some track is not a bone; a sprite whose
    // every track names a bone never walks it.
    if (!indexed) {
      nodes = nodesByName(target);
      indexed = true;
    }
    const auto found = nodes.find(name);
    // Names with no matching node are dropped, and the order follows the map's iteration, not the
    // file's.
    if (found != nodes.end() && curve != nullptr) _nodeCurves.emplace_back(found->second, curve);
  }
}

void Animate3D::stop() {
  removeTargetEntries();
  ActionInterval::stop();
}

void Animate3D::removeTargetEntries() {
  if (_target == nullptr) return;
  fadeInAnimates().erase(_target);
  fadeOutAnimates().erase(_target);
  runningAnimates().erase(_target);
}

void Animate3D::update(float t) {
  if (_target == nullptr) return;
  advanceFade(t);
  _lastProgress = t;
  // Quality 0 or a zero weight (a fade-in's first frame) skips sampling, but the fade has still
  // advanced above.
  if (_quality != 0 && _weight > 0.0f) {
    // Progress maps into the played span: with _start 0.2 and _last 0.5, t = 0.4 samples 0.2 + 0.4
    // × 0.5 = 0.4, or 0.5 when reversed (1 − 0.4 = 0.6).
    const float progress = _playReverse ? 1.0f - t : t;
    sampleCurves(_start + progress * _last);
  }
}

void Animate3D::advanceFade(float progress) {
  // Running actions have no fade. A _lastProgress of 0 (the first update after a fade starts)
  // returns here and is only recorded by update, so elapsed time is measured from a known point.
  if (_state == State::Running || !(_lastProgress > 0.0f)) return;
  // Normalised progress becomes seconds: a 2 s animation moving from 0.10 to 0.11 adds 0.02 s, a
  // fifth of the 0.1 s transition.
  _fadeElapsed += (progress - _lastProgress) * _duration;
  if (_state == State::FadeOut) {
    // The weight falls linearly from 1. At zero the action leaves the fade-out map and stays at
    // weight 0, so update no longer samples it.
    _weight = 1.0f - _fadeElapsed / kTransitionTime;
    if (_weight <= 0.0f) {
      _fadeElapsed = kTransitionTime;
      _weight = 0.0f;
      fadeOutAnimates().erase(_target);
    }
  } else {
    _weight = _fadeElapsed / kTransitionTime;
    // At full weight the action takes the target's running entry, displacing the action that faded
    // out.
    if (_weight >= 1.0f) {
      _fadeElapsed = kTransitionTime;
      _weight = 1.0f;
      _state = State::Running;
      fadeInAnimates().erase(_target);
      runningAnimates()[_target] = this;
    }
  }
}

void Animate3D::sampleCurves(float time) {
  float translation[3];
  float rotation[4];
  float scale[3];
  for (const auto& entry : _boneCurves) {
    const Animation3D::Curve* curve = entry.second;
    if (curve->translationCurve != nullptr) curve->translationCurve->evaluate(time, translation, _translationEvaluate);
    if (curve->rotationCurve != nullptr) curve->rotationCurve->evaluate(time, rotation, _rotationEvaluate);
    if (curve->scaleCurve != nullptr) curve->scaleCurve->evaluate(time, scale, _scaleEvaluate);
    // Absent curves pass null. The bone keeps one blend state per action, tagged by this, and
    // weighs it by _weight.
    entry.first->setAnimationValue(curve->translationCurve != nullptr ? translation : nullptr,
                                   curve->rotationCurve != nullptr ? rotation : nullptr,
                                   curve->scaleCurve != nullptr ? scale : nullptr, this, _weight);
  }
  for (const auto& entry : _nodeCurves) {
    const Animation3D::Curve* curve = entry.second;
    // Translation, then rotation, then scale, composed directly: the same
    // matrix as three multiplications, at a fraction of their cost per node.
    Mat4 transform = Mat4::IDENTITY;
    // _weight plays no part for nodes; the sampled transform is applied as it is.
    if (curve->rotationCurve != nullptr) {
      curve->rotationCurve->evaluate(time, rotation, _rotationEvaluate);
      Mat4::createRotation(Quaternion(rotation[0], rotation[1], rotation[2], rotation[3]), &transform);
    }
    if (curve->scaleCurve != nullptr) {
      curve->scaleCurve->evaluate(time, scale, _scaleEvaluate);
      for (int column = 0; column < 3; ++column) {
        // Scaling column c by scale[c] is the rotation multiplied on the right by the scale.
        // Writing m[12..14] afterwards is the translation on the left, because the fourth column
        // of R·S is still (0, 0, 0, 1).
        for (int row = 0; row < 4; ++row) transform.m[column * 4 + row] *= scale[column];
      }
    }
    if (curve->translationCurve != nullptr) {
      curve->translationCurve->evaluate(time, translation, _translationEvaluate);
      transform.m[12] = translation[0];
      transform.m[13] = translation[1];
      transform.m[14] = translation[2];
    }
    entry.first->setAdditionalTransform(&transform);
  }
}

}  // namespace kite

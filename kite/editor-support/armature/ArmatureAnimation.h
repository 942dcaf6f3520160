#pragma once
// editor::ArmatureAnimation: the movement player of one armature. It plays
// the armature's movements by name, index or as a list, starts every bone's
// tween on the movement's key frames, advances its own clock, and reports
// the blend-in's end, each loop and the movement's end as movement events,
// with the key frames' frame events before them, once the bones are posed.
#include <functional>
#include <string>
#include <vector>

#include "base/Vector.h"
#include "editor-support/armature/ProcessBase.h"
#include "editor-support/armature/Tween.h"

namespace editor {

class AnimationData;
class Armature;
class Bone;
class MovementData;

enum class MovementEventType {
  START = 0,          // the blend-in ended and the movement's body begins
  COMPLETE = 1,       // a movement that does not loop reached its end
  LOOP_COMPLETE = 2,  // a looping movement finished one pass
};

using MovementEventListener = std::function<void(Armature*, MovementEventType, const std::string&)>;
// Bone, event name, the key frame's index, the played frame when passed.
using FrameEventListener = std::function<void(Bone*, const std::string&, int, int)>;

class ArmatureAnimation : public ProcessBase {
 public:
  // Owned by its armature, which allocates it and calls init.
  ArmatureAnimation() = default;
  ~ArmatureAnimation() override;

  void pause() override;
  void resume() override;
  void stop() override;
  // The clock, every tween, then the queued events.
  void update(float delta) override;

  // Stores the owning armature (not retained) and empties the tween list.
  virtual bool init(Armature* armature);

  virtual void setAnimationScale(float scale) { setSpeedScale(scale); }
  virtual float getAnimationScale() const { return getSpeedScale(); }
  // Scales the movement's own speed, for the player, every bone's tween
  // and nested armatures.
  virtual void setSpeedScale(float speedScale);
  virtual float getSpeedScale() const { return _speedScale; }
  virtual void setAnimationInternal(float animationInternal) { (void)animationInternal; }

  // durationTo -1 and a negative loop take the movement's own. An unknown
  // name only forgets the movement data.
  virtual void play(const std::string& animationName, int durationTo = -1, int loop = -1);
  using ProcessBase::play;
  // By index into the animation data's movement names; an index outside
  // them is ignored.
  virtual void playByIndex(int animationIndex, int durationTo = -1, int loop = -1);
  virtual void playWithIndex(int animationIndex, int durationTo = -1, int loop = -1);
  // One movement after another, each once; an empty list is ignored.
  virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
  virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);

  // Jumps inside the current movement (0 to duration - 1) without frame
  // events for the frames jumped over.
  virtual void gotoAndPlay(int frameIndex);
  virtual void gotoAndPause(int frameIndex);

  // Retained; null is allowed.
  virtual void setAnimationData(AnimationData* data);
  virtual AnimationData* getAnimationData() const { return _animationData; }

  virtual const kite::Ref* getUserObject() const { return _userObject; }
  virtual kite::Ref* getUserObject() { return _userObject; }
  // Retained.
  virtual void setUserObject(kite::Ref* userObject);

  // Replace the listeners (copied); events are recorded only while one is set.
  void setMovementEventCallFunc(const MovementEventListener& listener) { _movementEventListener = listener; }
  void setFrameEventCallFunc(const FrameEventListener& listener) { _frameEventListener = listener; }

  // Queue an event for the end of this update.
  void movementEvent(Armature* armature, MovementEventType type, const std::string& movementID);
  void frameEvent(Bone* bone, const std::string& frameEventName, int originFrameIndex, int currentFrameIndex);

  Armature* getArmature() const { return _armature; }
  MovementData* getMovementData() const { return _movementData; }
  const std::string& getCurrentMovementID() const { return _movementID; }
  bool isIgnoreFrameEvent() const { return _ignoreFrameEvent; }
  // The tweens of the bones the movement animates.
  const kite::Vector<Tween*>& getTweens() const { return _tweenList; }
  // A bone leaving its armature takes its tween out of the list.
  void removeTween(Tween* tween) { _tweenList.eraseObject(tween); }

 protected:
  void updateHandler() override;
  // Plays the list's next movement, if any.
  void updateMovementList();

 private:
  struct MovementEventRecord {
    Armature* armature;
    MovementEventType type;
    std::string movementID;
  };
  struct FrameEventRecord {
    Bone* bone;
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
  };

  void dispatchEvents();

  AnimationData* _animationData = nullptr;
  float _speedScale = 1.0f;
  MovementData* _movementData = nullptr;
  Armature* _armature = nullptr;
  std::string _movementID;
  kite::Vector<Tween*> _tweenList;
  bool _ignoreFrameEvent = false;
  // First in, first out: records before the head have been dispatched. The
  // storage is kept, so steady play does not allocate for the queues.
  std::vector<FrameEventRecord> _frameEventQueue;
  size_t _frameEventHead = 0;
  std::vector<MovementEventRecord> _movementEventQueue;
  size_t _movementEventHead = 0;
  std::vector<std::string> _movementList;
  bool _onMovementList = false;
  bool _movementListLoop = false;
  size_t _movementIndex = 0;
  int _movementListDurationTo = -1;
  kite::Ref* _userObject = nullptr;
  MovementEventListener _movementEventListener;
  FrameEventListener _frameEventListener;
};

}  // namespace editor

#pragma once
// editor::ActionNode: the key frames of one widget in an older action, in
// five lists (move, scale, rotation, fade, tint), turned into one engine
// action: a sequence per list, all lists in parallel. Frame indexes sit on a
// grid whose step is the unit time in seconds.
//
// The node binds to its widget by action tag under the layout's root, or
// through an index of that root's tags (ActionTagIndex) made once for all
// the nodes of a file; an unbound node builds and plays nothing. The first
// frame of a list only fixes where its first step starts: playing moves the
// widget from wherever it is towards the second frame.
#include <array>
#include <vector>

#include <rapidjson/fwd.h>

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor-support/ActionFrame.h"

namespace kite {
class Action;
class Node;
class Spawn;
}  // namespace kite

namespace editor {

class ActionTagIndex;
class KiteLoader;
struct KiteBinaryNode;

class ActionNode : public kite::Ref {
 public:
  // The frame lists, in the order they are built and posed.
  enum FrameList { kMoveFrames = 0, kScaleFrames, kRotationFrames, kFadeFrames, kTintFrames, kFrameListCount };

  ActionNode() = default;
  ~ActionNode() override;

  // Poses the widget at `time` seconds by easing between the frames around
  // it; true when the last list that decided says the time lies within it.
  virtual bool updateToTime(float time);
  // Runs the built action afresh on the widget.
  virtual void playAction();
  virtual void stopAction();
  virtual void initWithDictionary(const rapidjson::Value& dictionary, kite::Ref* root);
  virtual void initWithBinary(KiteLoader* loader, KiteBinaryNode* node, kite::Ref* root);
  // The same, binding through the index of the root.
  void initWithDictionary(const rapidjson::Value& dictionary, const ActionTagIndex& widgets);
  void initWithBinary(KiteLoader* loader, KiteBinaryNode* node, const ActionTagIndex& widgets);
  // True while nothing runs.
  virtual bool isActionDone();
  // The bound widget, or null.
  virtual kite::Node* getTargetNode();
  // Rebuilds the spawn of the lists' sequences; null without a widget (and
  // then the old one stays).
  virtual kite::Spawn* buildAction();
  virtual void runAction();
  // Binds the widget of the node's action tag under a widget root; without
  // one, the node keeps what it was bound to.
  virtual void bindToRoot(kite::Ref* root);
  // The same through an index of the root: the same widget, in constant time.
  void bindToIndex(const ActionTagIndex& widgets);
  // Starts the destination frame's action from `source` (or absolutely)
  // on the widget and sets it to `fraction` at once, without scheduling.
  virtual void easeToFrame(float duration, float fraction, ActionFrame* source, ActionFrame* destination);

  // Stores the unit time and rebuilds the action.
  void setUnitTime(float unitTime);
  float getUnitTime() const { return _unitTime; }
  int getActionTag() const { return _actionTag; }
  // The smallest and largest index among the lists' first and last frames;
  // 0 both when every list is empty.
  int getFirstFrameIndex() const;
  int getLastFrameIndex() const;
  const kite::Vector<ActionFrame*>& getFrames(FrameList list) const { return _frameLists[list]; }

 private:
  // Stamps a new frame with its place on the grid and its easing, and hands
  // its creation reference to the list.
  void appendFrame(FrameList list, ActionFrame* frame, int frameIndex, int easingType,
                   const std::vector<float>& easingParameters);
  void releaseActions();
  // The action tag and the frames; false when there is nothing to read.
  bool readDictionary(const rapidjson::Value& dictionary);
  bool readBinary(KiteLoader* loader, KiteBinaryNode* node);

  float _unitTime = 0.1f;
  int _actionTag = 0;
  kite::Spawn* _actionSpawn = nullptr;  // retained
  kite::Action* _action = nullptr;      // retained; the spawn as run
  kite::Ref* _object = nullptr;         // the widget, not retained
  std::array<kite::Vector<ActionFrame*>, kFrameListCount> _frameLists;
};

}  // namespace editor

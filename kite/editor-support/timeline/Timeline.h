#pragma once
// editor::timeline::Timeline: the key frames of one animated property of
// one node, owned by an ActionTimeline. Key frames reach their animation
// through it (Frame::getTimeline()->getActionTimeline()).
//
// The timeline keeps its position: the current key frame and the span up
// to the next one. A jump (gotoFrame) finds the span by bisection; an
// advance (stepToFrame, every frame of playback) walks forward from the
// current span, entering the key frames that enter when passed (event
// frames) on the way. Either way the key frame that becomes current is
// entered once, then applied at the fraction of its span reached.
//
// Key frames are expected in ascending frame order, as files store them.
// Out of order, a frame for which no span is found leaves the position as
// it was.
#include "base/Ref.h"
#include "base/Vector.h"
#include "editor-support/timeline/Frame.h"

namespace kite {
class Node;
}

namespace editor {
namespace timeline {

class ActionTimeline;

class Timeline : public kite::Ref {
 public:
  // Autoreleased; null when allocation fails.
  static Timeline* create();

  ~Timeline() override = default;

  // Nothing without key frames; otherwise search, enter and apply.
  virtual void gotoFrame(int frameIndex);
  // Nothing without key frames; otherwise advance, enter and apply.
  virtual void stepToFrame(int frameIndex);

  virtual kite::Vector<Frame*>& getFrames() { return _frames; }
  virtual void addFrame(Frame* frame);
  // Before position `index`, 0 to the number of frames.
  virtual void insertFrame(Frame* frame, int index);
  // The frame's timeline is cleared before the frame is released.
  virtual void removeFrame(Frame* frame);

  virtual void setActionTag(int tag) { _actionTag = tag; }
  virtual int getActionTag() const { return _actionTag; }
  // Also gives every key frame the node.
  virtual void setNode(kite::Node* node);
  virtual kite::Node* getNode() const { return _node; }

  // The owning animation, not retained; set when the animation takes the
  // timeline and cleared when it lets it go.
  virtual void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }
  virtual ActionTimeline* getActionTimeline() const { return _actionTimeline; }

  // The tag and clones of the key frames; no node, animation or position.
  // Inside a load the frames are drawn from it: null when that refuses it.
  virtual Timeline* clone();

 protected:
  Timeline() = default;

  // The current key frame at the fraction of its span that frameIndex
  // reached (0 for an empty span).
  virtual void apply(unsigned int frameIndex);
  virtual void binarySearchKeyFrame(unsigned int frameIndex);
  virtual void updateCurrentKeyFrame(unsigned int frameIndex);

  kite::Vector<Frame*> _frames;
  Frame* _currentKeyFrame = nullptr;  // one of _frames
  // First frame of the current span; 0 before the first key frame.
  int _currentKeyFrameIndex = 0;
  int _fromIndex = 0;  // position of the current key frame in _frames
  int _toIndex = 0;    // position of the next one; 0 after the last
  int _betweenDuration = 0;
  int _actionTag = 0;
  ActionTimeline* _actionTimeline = nullptr;  // not retained
  kite::Node* _node = nullptr;                // not retained

 private:
  int frameIndexAt(int position) const { return _frames.at(position)->getFrameIndex(); }
  // Enters `from`, the new current key frame, towards `to`.
  void enterKeyFrame(Frame* from, Frame* to, unsigned int frameIndex);
};

}  // namespace timeline
}  // namespace editor

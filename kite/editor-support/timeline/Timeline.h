#pragma once
// editor::timeline::Timeline: the key frames of one animated property of
// one node, owned by an ActionTimeline. Key frames reach their animation
// through it (Frame::getTimeline()->getActionTimeline()).
#include "base/Ref.h"

namespace editor {
namespace timeline {

class ActionTimeline;

class Timeline : public kite::Ref {
 public:
  // Autoreleased; null when allocation fails.
  static Timeline* create();

  ~Timeline() override = default;

  // The owning animation, not retained; set when the animation takes the
  // timeline and cleared when it lets it go.
  virtual void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }
  virtual ActionTimeline* getActionTimeline() const { return _actionTimeline; }

 protected:
  Timeline() = default;

 private:
  ActionTimeline* _actionTimeline = nullptr;
};

}  // namespace timeline
}  // namespace editor

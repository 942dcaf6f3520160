#pragma once
// Timeline animations of node trees loaded from scene-editor files.
//
// ActionTimelineData carries one node's action tag, the number that binds
// the node to the timelines of its file; the extension-data component of
// every loaded node holds one.
#include "base/Ref.h"

namespace editor {
namespace timeline {

class ActionTimelineData : public kite::Ref {
 public:
  // Autoreleased; null when init fails.
  static ActionTimelineData* create(int actionTag);

  ~ActionTimelineData() override = default;

  virtual void setActionTag(int actionTag) { _actionTag = actionTag; }
  virtual int getActionTag() const { return _actionTag; }
  virtual bool init(int actionTag);

 protected:
  ActionTimelineData() = default;

 private:
  int _actionTag = 0;
};

}  // namespace timeline
}  // namespace editor

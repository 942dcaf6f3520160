#pragma once
// editor::ProcessBase: the clock shared by an armature's movement player and
// its bones' tweens. Only what bones and armatures need is here so far; the
// play state, speed, frame position and loop states come with playback.
#include "base/Ref.h"

namespace editor {

class ProcessBase : public kite::Ref {
 public:
  ProcessBase() = default;
  ~ProcessBase() override = default;
  ProcessBase(const ProcessBase&) = delete;
  ProcessBase& operator=(const ProcessBase&) = delete;

  // Advances the clock by delta seconds; nothing until playback exists.
  virtual void update(float delta) { (void)delta; }
};

}  // namespace editor

#pragma once
// The on-screen direction pad in the lower-left corner of a stage. A touch
// that begins in that corner is tracked: its direction from the pad's
// centre becomes one direction bit of the controller's control word, and
// the knob stands 80 points out from the centre toward the finger. Lifting
// the finger, or the platform taking the touch away, clears the direction
// and brings the knob home.
#include "2d/Layer.h"

namespace kite {
class Sprite;
}

class Joypad : public kite::Layer {
 public:
  static constexpr float kKnobReach = 80.0f;
  static constexpr int kPadZOrder = 1999999;

  static Joypad* create();

  bool init() override;
  void registerTouchListener();

  // Refused (false) unless the touch begins in the lower-left corner:
  // x ≤ window width / 5.5 and y ≤ window height / 3.5.
  bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
  void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
  void onTouchEnded(kite::Touch* touch, kite::Event* event) override;
  void onTouchCancelled(kite::Touch* touch, kite::Event* event) override;

  // Radians counter-clockwise from +x of the line from `from` to `to`; not
  // a number when the two are one point.
  static float getAngle(const kite::Vec2& from, const kite::Vec2& to);
  // kKnobReach toward `to`; none when `to` is `from` itself, which has no
  // direction to lean toward.
  static kite::Vec2 getKnobOffset(const kite::Vec2& from, const kite::Vec2& to);

  kite::Sprite* getKnob() const { return knob; }
  const kite::Vec2& getKnobHome() const { return knobHome; }
  float getDirectionAngle() const { return directionAngle; }

 private:
  Joypad();

  // Sets the angles from the touch and moves the knob toward it.
  void aim(const kite::Vec2& location);
  void releaseKnob();

  // The director's window size when the joypad was made.
  kite::Size winSize;
  kite::Sprite* knob = nullptr;
  // The layer's position and the pad's centre in world coordinates.
  kite::Vec2 basePosition;
  // Degrees clockwise from +x, in [0, 360), as the control word takes them.
  float directionAngle = 0.0f;
  kite::Vec2 knobHome;
  // Radians counter-clockwise from +x.
  float knobAngle = 0.0f;
};

#pragma once
// The player's input as one word of key bits: the joypad writes a direction
// bit from its stick angle, the HUD's buttons write the jump and skill bits,
// and the hero's behaviour tree reads them on its next tick.
#include <cstdint>

#include "ui/Widget.h"

class IUIControl {
 public:
  // Bit numbers, for setKeyByTouchEvent and isKeyDown.
  static constexpr int kJumpBit = 1;
  static constexpr int kSkillBit = 2;
  static constexpr int kUpBit = 6;
  static constexpr int kDownBit = 7;
  static constexpr int kLeftBit = 8;
  static constexpr int kRightBit = 9;
  // The four direction bits together.
  static constexpr uint32_t kDirectionMask = 0x3C0;

  // Sets the direction bit of the angle, keeping every other bit. Degrees
  // clockwise from +x, as the joypad reports them: 0 right, 90 down.
  void addDirectionByAngle(float angle);
  // Clears the direction bits, then sets the one of the angle.
  void setDirectionByAngle(float angle);
  void clearDirection();
  // Held while the touch is down or moving; released when it ends or is
  // cancelled.
  void setKeyByTouchEvent(int bit, kite::ui::Widget::TouchEventType event);
  bool isKeyDown(int bit) const;
  bool isJumpDown() const { return isKeyDown(kJumpBit); }

  uint32_t getKeys() const { return _keys; }

 private:
  static int directionBitOfAngle(float angle);

  uint32_t _keys = 0;
};

/*
 * Keeps the input word: direction bits come from stick angles, held bits come from button touch
 * phases, and both are read back by bit number.
 */
#include "hud/IUIControl.h"

int IUIControl::directionBitOfAngle(float angle) {
  // Tested in this order: 45 and 225 belong to the sector before them,
  // 135 alone and 315 to up.
  if (angle > 315.0f) return kRightBit;
  if (angle <= 45.0f) return kRightBit;
  if (angle > 135.0f && angle <= 225.0f) return kLeftBit;
  if (angle > 45.0f && angle < 135.0f) return kDownBit;
  return kUpBit;
}

// An angle of 100 falls between 45 and 135, giving kDownBit (7), so 0x80 is set.
void IUIControl::addDirectionByAngle(float angle) { _keys |= 1u << directionBitOfAngle(angle); }

void IUIControl::setDirectionByAngle(float angle) {
  clearDirection();
  addDirectionByAngle(angle);
}

// kDirectionMask (0x3C0) covers bits 6 to 9 and leaves the jump and skill bits untouched.
void IUIControl::clearDirection() { _keys &= ~kDirectionMask; }

void IUIControl::setKeyByTouchEvent(int bit, kite::ui::Widget::TouchEventType event) {
  switch (event) {
    case kite::ui::Widget::TouchEventType::BEGAN:
    case kite::ui::Widget::TouchEventType::MOVED:
      _keys |= 1u << bit;
      break;
    case kite::ui::Widget::TouchEventType::ENDED:
    case kite::ui::Widget::TouchEventType::CANCELED:
      _keys &= ~(1u << bit);
      break;
  }
}

bool IUIControl::isKeyDown(int bit) const { return (_keys & (1u << bit)) != 0; }

#pragma once
// The hero's action states; 7 to 9 are never entered.
namespace HeroActionState {
enum : int {
  None = -1,
  Jump = 0,
  // Falling after a jump, or off a ledge.
  JumpFall = 1,
  // Passes on to Move at once.
  Land = 2,
  Crouch = 3,
  Stand = 4,
  Die = 5,
  Move = 6,
  Climb = 10,
  Push = 11,
  BeAttacked = 12,
};
}  // namespace HeroActionState

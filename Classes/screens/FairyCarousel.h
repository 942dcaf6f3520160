#pragma once
// The bookkeeping of the fairy selection carousel: which fairy is in front,
// the place (0 front, 1 left, 2 back, 3 right) of each of the four
// animations, and what each animation does on a turn. The animations are
// made in a fixed order showing fairies 3, 2, 1, 0.
#include <array>

class FairyCarousel {
 public:
  static constexpr int kCount = 4;

  enum class Role { Front, Leaving, Behind };
  // One animation's part in a turn.
  struct Move {
    int from;
    int to;
    Role role;
  };

  // The fairy number (index + 1) animation `rig` shows.
  static int fairyNumberOf(int rig) { return kCount - rig; }

  // Turns one place (direction 1 or -1) and tells each animation's move.
  std::array<Move, kCount> turn(int direction);

  // The fairy shown in front, 0 to 3; 3 before the first turn.
  int current() const { return currentIndex; }
  int frontRig() const { return fairyNumberOf(currentIndex) - 1; }
  int placeOf(int rig) const { return places[rig]; }

 private:
  static int wrap(int place) { return (place % kCount + kCount) % kCount; }

  int currentIndex = kCount - 1;
  std::array<int, kCount> places{{0, 1, 2, 3}};
};

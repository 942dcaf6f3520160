#include "screens/FairyCarousel.h"

std::array<FairyCarousel::Move, FairyCarousel::kCount> FairyCarousel::turn(int direction) {
  currentIndex = wrap(currentIndex + direction);
  // Turning right brings the animation on the right to the front; left, the one on the left.
  const int arriving = direction >= 1 ? 3 : 1;
  std::array<Move, kCount> moves{};
  for (int rig = 0; rig < kCount; ++rig) {
    const int from = places[rig];
    const Role role = from == arriving ? Role::Front : from == 0 ? Role::Leaving : Role::Behind;
    places[rig] = wrap(from + direction);
    moves[rig] = {from, places[rig], role};
  }
  return moves;
}

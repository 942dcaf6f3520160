// The carousel bookkeeping on its own: the front fairy wrapping both ways,
// the places moving together, and which animation comes to the front.
#include <gtest/gtest.h>

#include "screens/FairyCarousel.h"

namespace fairy_carousel_test {

using Role = FairyCarousel::Role;

// Checks FairyCarousel on its own: a fresh carousel has current 3 and rig 0 in front, and
// turn(direction) returns one move per rig, indexed by rig, with the place it leaves, the place it
// reaches and its role. current, frontRig and placeOf then report the state after the turn, and
// each test builds its own carousel.
TEST(FairyCarouselTest, FirstTurnRightBringsFairyZeroFromTheRight) {
  FairyCarousel carousel;
  EXPECT_EQ(carousel.current(), 3);
  EXPECT_EQ(carousel.frontRig(), 0);
  const auto moves = carousel.turn(1);
  EXPECT_EQ(carousel.current(), 0);
  EXPECT_EQ(carousel.frontRig(), 3);
  EXPECT_EQ(FairyCarousel::fairyNumberOf(carousel.frontRig()), 1);
  // Rig i started at place i.
  const Role roles[] = {Role::Leaving, Role::Behind, Role::Behind, Role::Front};
  // Each rig moves up one place and place 3 wraps to 0, so rig 3 reaches place 0 and becomes
  // Front.
  const int to[] = {1, 2, 3, 0};
  for (int rig = 0; rig < 4; ++rig) {
    SCOPED_TRACE(rig);
    EXPECT_EQ(moves[rig].from, rig);
    EXPECT_EQ(moves[rig].to, to[rig]);
    EXPECT_EQ(moves[rig].role, roles[rig]);
  }
}

TEST(FairyCarouselTest, TurningLeftBringsTheLeftOneToTheFrontAndWraps) {
  FairyCarousel carousel;
  carousel.turn(1);
  // Turning back undoes the right turn: rig 0 returns from place 1 to the front, and rig 3 leaves
  // place 0 for place 3.
  const auto moves = carousel.turn(-1);
  EXPECT_EQ(carousel.current(), 3);
  EXPECT_EQ(carousel.frontRig(), 0);
  EXPECT_EQ(moves[0].from, 1);
  EXPECT_EQ(moves[0].role, Role::Front);
  EXPECT_EQ(moves[3].from, 0);
  EXPECT_EQ(moves[3].to, 3);
  EXPECT_EQ(moves[3].role, Role::Leaving);
}

TEST(FairyCarouselTest, FourTurnsEitherWayReturnToTheStartAndTheFrontRigIsAlwaysAtPlaceZero) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    FairyCarousel carousel;
    // The base state is one right turn, where current is 0 and rig i stands at place (i + 1) % 4;
    // four more turns either way must come back to it.
    carousel.turn(1);
    for (int turn = 0; turn < 4; ++turn) {
      carousel.turn(direction);
      EXPECT_EQ(carousel.placeOf(carousel.frontRig()), 0);
    }
    EXPECT_EQ(carousel.current(), 0);
    for (int rig = 0; rig < 4; ++rig) EXPECT_EQ(carousel.placeOf(rig), (rig + 1) % 4);
  }
}

}  // namespace fairy_carousel_test

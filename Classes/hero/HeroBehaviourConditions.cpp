/*
 * Guards of the hero's behaviour tree. Each one casts the tree's input to HeroAIInput and reads
 * only the action state, the held keys and the touching entities; none of them writes anything.
 * The tree evaluates the guards before it runs the branch or leaf they sit on, so a false guard
 * keeps that node from running this frame.
 */
#include "hero/HeroBehaviourConditions.h"

#include "entities/EntityBase.h"
#include "hero/HeroAIData.h"
#include "hero/HeroActionState.h"
#include "hud/IUIControl.h"

namespace {

constexpr int kConditionLadderType = 6;
constexpr int kConditionBoxType = 3;

// The cast is unchecked, so the tree must be fed a HeroAIInput. HeroBehaviourTree::tick passes the
// hero's updateAIInput record.
const HeroAIInput& heroInput(const ZQBevTreeInputData& input) { return static_cast<const HeroAIInput&>(input); }

}  // namespace

bool BTConditionIsBeAttack::evaluate(const ZQBevTreeInputData& input) {
  return heroInput(input).actionState == HeroActionState::BeAttacked;
}

bool BTConditionPlayerControl::evaluate(const ZQBevTreeInputData& input) {
  return heroInput(input).control != nullptr;
}

bool BTConditionPlayerControlClimb::evaluate(const ZQBevTreeInputData& input) {
  const HeroAIInput& hero = heroInput(input);
  if (hero.findTouchingOfType(kConditionLadderType) == nullptr) return false;
  // Up or down held on a ladder starts the climb. Once climbing, the guard holds with no key
  // pressed as long as a ladder is still touched, so the hero hangs on it.
  return hero.isKeyDown(IUIControl::kUpBit) || hero.isKeyDown(IUIControl::kDownBit) ||
         hero.actionState == HeroActionState::Climb;
}

bool BTConditionPlayerControlPush::evaluate(const ZQBevTreeInputData& input) {
  const HeroAIInput& hero = heroInput(input);
  if (hero.isKeyDown(IUIControl::kJumpBit)) return false;
  const bool left = hero.isKeyDown(IUIControl::kLeftBit);
  if (!left && !hero.isKeyDown(IUIControl::kRightBit)) return false;
  const float direction = left ? -1.0f : 1.0f;
  // The facing must equal the held direction exactly: holding left (-1) while facing right (+1)
  // gives false.
  if (hero.facingX != direction) return false;
  if (hero.actionState == HeroActionState::Push) return true;
  // The box and at least one other entity, such as the floor.
  if (hero.actionState != HeroActionState::Move || hero.touching.size() <= 1) return false;
  // Only box entities count, and only one whose contact normal matches the held side.
  for (EntityBase* entity : hero.touching) {
    if (entity->getType() != kConditionBoxType) continue;
    const kite::Vec2& normal = entity->getHeroContactNormal();
    // Only a normal of exactly (direction, 0) counts as a box met side-on. Holding right, (1, 0)
    // matches, while any normal with a y part does not.
    if (normal.y == 0.0f && normal.x == direction) return true;
  }
  return false;
}

bool BTConditionPlayerControlJump::evaluate(const ZQBevTreeInputData& input) {
  const HeroAIInput& hero = heroInput(input);
  // While airborne (Jump, JumpFall, Land) the guard holds whatever the keys, so the jump leaf
  // keeps control until the state leaves these. While being hit, a held jump key is ignored.
  switch (hero.actionState) {
    case HeroActionState::Jump:
    case HeroActionState::JumpFall:
    case HeroActionState::Land:
      return true;
    case HeroActionState::BeAttacked:
      return false;
    default:
      return hero.isKeyDown(IUIControl::kJumpBit);
  }
}

bool BTConditionPlayerControlMove::evaluate(const ZQBevTreeInputData& input) {
  const HeroAIInput& hero = heroInput(input);
  // Down is counted here so that the move leaf can ask for Crouch.
  return hero.isKeyDown(IUIControl::kLeftBit) || hero.isKeyDown(IUIControl::kRightBit) ||
         hero.isKeyDown(IUIControl::kDownBit);
}

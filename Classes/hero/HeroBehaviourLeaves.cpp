#include "hero/HeroBehaviourLeaves.h"

#include "ZQBevTreeNode.h"
#include "hero/HeroAIData.h"
#include "hero/HeroActionState.h"
#include "hud/IUIControl.h"

namespace {

constexpr int kLeafLandType = 2;
constexpr float kClimbStep = 8.0f;
// Metres per second; a rise any slower has been stopped.
constexpr float kStoppedRise = 0.01f;

const HeroAIInput& leafInput(const ZQBevTreeInputData& input) { return static_cast<const HeroAIInput&>(input); }
HeroActionData& leafOutput(ZQBevTreeOutputData& output) { return static_cast<HeroActionData&>(output); }

}  // namespace

int BevTreeNodeBeAttack::execute(const ZQBevTreeInputData& /*input*/, ZQBevTreeOutputData& /*output*/) {
  return kBevTreeExecuting;
}

int BevTreeNodeClimb::execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) {
  const HeroAIInput& hero = leafInput(input);
  HeroActionData& data = leafOutput(output);
  if (hero.actionState != HeroActionState::Climb) data.requestedState = HeroActionState::Climb;
  if (hero.isKeyDown(IUIControl::kUpBit)) {
    data.climbOffset = kite::Vec2(0.0f, kClimbStep);
  } else if (hero.isKeyDown(IUIControl::kDownBit)) {
    data.climbOffset = kite::Vec2(0.0f, -kClimbStep);
  } else {
    data.climbOffset = kite::Vec2(0.0f, 0.0f);
  }
  return hero.findTouchingOfType(kLeafLandType) != nullptr ? kBevTreeFinished : kBevTreeExecuting;
}

int BevTreeNodePush::execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) {
  if (leafInput(input).actionState != HeroActionState::Push) leafOutput(output).requestedState = HeroActionState::Push;
  return kBevTreeExecuting;
}

int BevTreeNodeJump::execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) {
  const HeroAIInput& hero = leafInput(input);
  HeroActionData& data = leafOutput(output);
  const int steer = hero.isKeyDown(IUIControl::kLeftBit) ? -1 : hero.isKeyDown(IUIControl::kRightBit) ? 1 : 0;
  // Steering only in the air, and not into something he touches at that
  // side, whose friction would hold him on it. Away from it he steers:
  // braked, he would rise and fall along it and never leave it.
  data.direction = steer == 0 || hero.standsOnSomething() || hero.touchesSideToward(steer) ? 0 : steer;
  if (hero.actionState == HeroActionState::Jump) {
    // A ceiling that stops the rise before the feet leave the ground leaves
    // him rising at no speed, with no fall to come: he has landed.
    if (hero.velocity.y <= kStoppedRise && hero.standsOnSomething())
      data.requestedState = HeroActionState::Land;
    else if (hero.velocity.y < 0.0f)
      data.requestedState = HeroActionState::JumpFall;
  }
  // Unsigned, so the state before the first change (-1) counts as grounded.
  if (static_cast<unsigned>(hero.actionState) >= static_cast<unsigned>(HeroActionState::Crouch) &&
      hero.isKeyDown(IUIControl::kJumpBit))
    data.requestedState = HeroActionState::Jump;
  return kBevTreeExecuting;
}

int BevTreeNodeMove::execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) {
  const HeroAIInput& hero = leafInput(input);
  HeroActionData& data = leafOutput(output);
  const bool left = hero.isKeyDown(IUIControl::kLeftBit);
  if (left || hero.isKeyDown(IUIControl::kRightBit)) {
    data.requestedState = HeroActionState::Move;
    data.direction = left ? -1 : 1;
  } else if (hero.isKeyDown(IUIControl::kDownBit)) {
    data.requestedState = HeroActionState::Crouch;
  }
  if (hero.touching.empty() && hero.previousActionState != HeroActionState::Climb) {
    airTime += hero.dt;
    if (airTime > kFallDelay) {
      data.requestedState = HeroActionState::JumpFall;
      return kBevTreeFinished;
    }
  } else {
    airTime = 0.0f;
  }
  return kBevTreeExecuting;
}

int BevTreeNodeIdle::execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) {
  idleTime += leafInput(input).dt;
  if (idleTime > waitTime) return kBevTreeFinished;
  HeroActionData& data = leafOutput(output);
  data.requestedState = HeroActionState::Stand;
  data.direction = 0;
  return kBevTreeExecuting;
}

#pragma once
// The actions of the hero's behaviour tree. Each reads the hero's input
// record (HeroAIInput) and writes its requests into the action data
// (HeroActionData).
#include "ZQBevTreeNodeTerminal.h"

// A hero leaf does its work in execute; entering and leaving do nothing
// unless a leaf says otherwise.
class HeroBevTreeLeaf : public ZQBevTreeNodeTerminal {
 public:
  using ZQBevTreeNodeTerminal::ZQBevTreeNodeTerminal;

 protected:
  void enter(const ZQBevTreeInputData& /*input*/) override {}
  void exit(const ZQBevTreeInputData& /*input*/, int /*result*/) override {}
};

// Waits while the hit plays out; the hero leaves that state by itself.
class BevTreeNodeBeAttack : public HeroBevTreeLeaf {
 public:
  using HeroBevTreeLeaf::HeroBevTreeLeaf;

 protected:
  int execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;
};

// Climbs 8 px a step up or down; finishes when the hero reaches land.
class BevTreeNodeClimb : public HeroBevTreeLeaf {
 public:
  using HeroBevTreeLeaf::HeroBevTreeLeaf;

 protected:
  int execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;
};

class BevTreeNodePush : public HeroBevTreeLeaf {
 public:
  using HeroBevTreeLeaf::HeroBevTreeLeaf;

 protected:
  int execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;
};

// Starts a jump from the ground, turns a rise into a fall (or, stopped by a
// ceiling with his feet still down, into a landing), and steers only while
// touching nothing.
class BevTreeNodeJump : public HeroBevTreeLeaf {
 public:
  using HeroBevTreeLeaf::HeroBevTreeLeaf;

 protected:
  int execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;
};

// Walks or crouches; after more than kFallDelay seconds touching nothing
// (and not just off a ladder) asks for the fall.
class BevTreeNodeMove : public HeroBevTreeLeaf {
 public:
  static constexpr float kFallDelay = 0.03f;

  using HeroBevTreeLeaf::HeroBevTreeLeaf;

  float getAirTime() const { return airTime; }

 protected:
  int execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;

 private:
  float airTime = 0.0f;
};

// Asks for Stand; finishes every waitTime seconds and starts again.
class BevTreeNodeIdle : public HeroBevTreeLeaf {
 public:
  using HeroBevTreeLeaf::HeroBevTreeLeaf;

  float getIdleTime() const { return idleTime; }

 protected:
  void enter(const ZQBevTreeInputData& /*input*/) override { idleTime = 0.0f; }
  int execute(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) override;

 private:
  float waitTime = 5.0f;
  float idleTime = 0.0f;
};

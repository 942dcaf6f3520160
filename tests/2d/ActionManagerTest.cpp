/*
 * Checks the ActionManager's per-frame rules by stepping the fixture's manager directly. The first
 * step gives progress 0; targets run in the order they gained an entry and actions in the order
 * they were added; pausing freezes time; removals or additions made inside an update take effect
 * without skipping or repeating other actions. Probe journals record the order, and reference
 * counts show that an entry holds its target once until its last action ends. One test goes
 * through the director's scheduler to check that actions are stepped before other updates.
 */
#include "2d/ActionManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "2d/ActionInterval.h"
#include "ActionTestSupport.h"
#include "base/Scheduler.h"

namespace action_manager_test {

using action_test_support::Journal;
using action_test_support::ProbeInstant;
using action_test_support::ProbeInterval;
using kite::Node;

class ActionManagerTest : public action_test_support::ActionFixture {
 protected:
  // Leaves the objects made so far to their other holders only.
  static void drainPool() { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  Node* node = Node::create();
};

TEST_F(ActionManagerTest, FirstStepAppliesProgressZeroWhateverTheDt) {
  struct Case {
    float duration;
    std::vector<float> dts;
    Journal expected;
  };
  // Case 1: dt 5 on the first step still gives 0, then 0.5 and 1. Case 3: the 7 s frame clamps to
  // 1, and the final 1 s frame logs nothing because the action was already removed.
  const Case cases[] = {
      {1.0f, {5.0f, 0.5f, 0.5f}, {"a.start", "a.update(0)", "a.update(0.5)", "a.update(1)", "a.stop"}},
      // Zero becomes FLT_EPSILON: 0 on the first step, 1 on the next.
      {0.0f, {0.25f, 0.25f}, {"a.start", "a.update(0)", "a.update(1)", "a.stop"}},
      // A long frame clamps to 1 and finishes.
      {1.0f, {0.0f, 7.0f, 1.0f}, {"a.start", "a.update(0)", "a.update(1)", "a.stop"}},
  };
  for (const Case& c : cases) {
    journal.clear();
    ProbeInterval* probe = ProbeInterval::create(&journal, "a", c.duration);
    // Even a zero duration is stored as a positive value, as the last check shows exactly.
    EXPECT_GT(probe->getDuration(), 0.0f);
    run(probe, node);
    steps(c.dts);
    EXPECT_EQ(journal, c.expected) << "duration " << c.duration;
  }
  EXPECT_EQ(ProbeInterval::create(&journal, "z", 0.0f)->getDuration(), FLT_EPSILON);
}

TEST_F(ActionManagerTest, TargetsRunInOrderOfArrivalAndActionsInOrderAdded) {
  Node* first = Node::create();
  Node* second = Node::create();
  // second gains its entry first, so b1 and b2 both run before first's a1 in each step, even
  // though b2 was added after a1.
  run(ProbeInterval::create(&journal, "b1", 1.0f), second);
  run(ProbeInterval::create(&journal, "a1", 1.0f), first);
  run(ProbeInterval::create(&journal, "b2", 1.0f), second);
  // Drops the start lines written when each probe was added.
  journal.clear();
  step(0.25f);
  step(0.25f);
  EXPECT_EQ(journal, (Journal{"b1.update(0)", "b2.update(0)", "a1.update(0)", "b1.update(0.25)",
                              "b2.update(0.25)", "a1.update(0.25)"}));
}

TEST_F(ActionManagerTest, PausedFlagIsTakenFromTheAddThatCreatesTheEntry) {
  // Pausing a target without actions has nothing to pause.
  manager->pauseTarget(node);
  // The entry is created here, unpaused, so a runs.
  run(ProbeInterval::create(&journal, "a", 1.0f), node);

  Node* other = Node::create();
  // This add creates other's entry, so its paused flag, true, governs the whole target.
  manager->addAction(ProbeInterval::create(&journal, "b", 1.0f), other, true);
  manager->addAction(ProbeInterval::create(&journal, "c", 1.0f), other, false);  // stays paused
  journal.clear();
  step(0.25f);
  EXPECT_EQ(journal, (Journal{"a.update(0)"}));

  // Resuming frees both b and c, whose first step gives 0, while a continues at 0.25.
  manager->resumeTarget(other);
  journal.clear();
  step(0.25f);
  EXPECT_EQ(journal, (Journal{"a.update(0.25)", "b.update(0)", "c.update(0)"}));
}

TEST_F(ActionManagerTest, PausingKeepsProgressAndSkipsThePausedTime) {
  run(kite::MoveBy::create(1.0f, kite::Vec2(100.0f, 0.0f)), node);
  // 0.1 gives progress 0, then 0.25 of 1 s moves 25 of 100.
  steps({0.1f, 0.25f});
  EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);

  manager->pauseTarget(node);
  // Paused frames add no elapsed time, however long they are.
  steps({10.0f, 10.0f});
  EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);

  manager->resumeTarget(node);
  // Elapsed goes from 0.25 to 0.5, so x reaches 50.
  step(0.25f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
}

TEST_F(ActionManagerTest, ActionRemovingItselfIsNotStoppedAndDiesAfterItsStep) {
  ProbeInterval* a = ProbeInterval::create(&journal, "a", 1.0f);
  a->onUpdate = [this, a] { manager->removeAction(a); };
  run(a, node);
  run(ProbeInterval::create(&journal, "b", 1.0f), node);
  drainPool();  // only the manager holds the probes now
  journal.clear();

  step(0.25f);
  // No a.stop, because removal does not stop. a is destroyed only after its update returns, and b
  // still runs in the same step.
  EXPECT_EQ(journal, (Journal{"a.update(0)", "a.destroyed", "b.update(0)"}));
  journal.clear();
  step(0.25f);
  EXPECT_EQ(journal, (Journal{"b.update(0.25)"}));
}

TEST_F(ActionManagerTest, ActionRemovingOthersNeitherSkipsNorRepeatsTheRest) {
  ProbeInterval* before = ProbeInterval::create(&journal, "before", 1.0f);
  ProbeInterval* remover = ProbeInterval::create(&journal, "remover", 1.0f);
  ProbeInterval* next = ProbeInterval::create(&journal, "next", 1.0f);
  ProbeInterval* removed = ProbeInterval::create(&journal, "removed", 1.0f);
  Node* other = Node::create();
  ProbeInterval* elsewhere = ProbeInterval::create(&journal, "elsewhere", 1.0f);
  remover->onUpdate = [&] {
    manager->removeAction(before);     // earlier in the array: the index moves back
    manager->removeAction(removed);    // later: never stepped
    manager->removeAction(elsewhere);  // another target, whose entry goes at once
  };
  for (ProbeInterval* probe : {before, remover, next, removed}) run(probe, node);
  run(elsewhere, other);
  journal.clear();

  step(0.25f);
  // before was stepped first, removed is skipped, and elsewhere's target is gone before its turn.
  EXPECT_EQ(journal, (Journal{"before.update(0)", "remover.update(0)", "next.update(0)"}));
  EXPECT_EQ(manager->getActionByTag(-1, other), nullptr);
  journal.clear();
  remover->onUpdate = nullptr;
  step(0.25f);
  // before and removed are gone for good; only remover and next remain.
  EXPECT_EQ(journal, (Journal{"remover.update(0.25)", "next.update(0.25)"}));
}

TEST_F(ActionManagerTest, RemovingAllActionsOfTheSteppedTarget) {
  node->retain();
  // The count after retain, less the pool's reference, which drainPool will drop.
  const unsigned int heldByTest = node->getReferenceCount() - 1;  // less the pool's
  ProbeInterval* a = ProbeInterval::create(&journal, "a", 1.0f);
  a->onUpdate = [this] { manager->removeAllActionsFromTarget(node); };
  run(a, node);
  run(ProbeInterval::create(&journal, "b", 1.0f), node);
  Node* later = Node::create();
  run(ProbeInterval::create(&journal, "later", 1.0f), later);
  drainPool();
  EXPECT_EQ(node->getReferenceCount(), heldByTest + 1);  // retained by the manager
  journal.clear();

  // The rest of the target is skipped; the next target still runs, and the
  // entry goes at the end of the turn, releasing the node.
  step(0.25f);
  // b, never stepped, is destroyed as soon as it is removed; a lives until its update returns. The
  // rest of node's turn is skipped, but later still runs.
  EXPECT_EQ(journal, (Journal{"a.update(0)", "b.destroyed", "a.destroyed", "later.update(0)"}));
  // The entry's reference is gone by the end of the turn.
  EXPECT_EQ(node->getReferenceCount(), heldByTest);
  node->release();
}

TEST_F(ActionManagerTest, ActionAddedDuringTheTurnOfItsTargetRunsInTheSamePass) {
  ProbeInterval* a = ProbeInterval::create(&journal, "a", 1.0f);
  ProbeInterval* added = ProbeInterval::create(&journal, "added", 1.0f);
  Node* other = Node::create();
  ProbeInterval* elsewhere = ProbeInterval::create(&journal, "elsewhere", 1.0f);
  a->onUpdate = [&] {
    // Acts only on the first update, whose elapsed is 0.
    if (a->getElapsed() > 0.0f) return;
    run(added, node);
    run(elsewhere, other);
  };
  run(a, node);
  journal.clear();
  step(0.25f);
  // Both new actions start when added and are stepped later in the same pass: added after a on
  // node, elsewhere on its new target.
  EXPECT_EQ(journal, (Journal{"a.update(0)", "added.start", "elsewhere.start", "added.update(0)",
                              "elsewhere.update(0)"}));
}

TEST_F(ActionManagerTest, EmptiedTargetRefilledDuringItsTurnKeepsItsEntry) {
  const unsigned int before = node->getReferenceCount();
  ProbeInterval* a = ProbeInterval::create(&journal, "a", 1.0f);
  ProbeInterval* added = ProbeInterval::create(&journal, "added", 1.0f);
  a->onUpdate = [&] {
    manager->removeAllActionsFromTarget(node);
    run(added, node);
  };
  run(a, node);
  step(0.25f);
  // The entry stays and holds node once, not twice.
  EXPECT_EQ(node->getReferenceCount(), before + 1);
  journal.clear();
  step(0.25f);
  // Emptying the target ends that target's turn, so added was not stepped when it was added and
  // gets its first update, with progress 0, on this step.
  EXPECT_EQ(journal, (Journal{"added.update(0)"}));
}

TEST_F(ActionManagerTest, GetActionByTagFindsTheFirstAdded) {
  kite::Action* untagged = run(kite::DelayTime::create(1.0f), node);
  kite::Action* first = run(kite::DelayTime::create(1.0f), node);
  kite::Action* second = run(kite::DelayTime::create(1.0f), node);
  first->setTag(7);
  second->setTag(7);
  EXPECT_EQ(manager->getActionByTag(7, node), first);
  // -1 finds the untagged action; of the two actions tagged 7, the earliest added wins.
  EXPECT_EQ(manager->getActionByTag(-1, node), untagged);
  EXPECT_EQ(manager->getActionByTag(8, node), nullptr);
  // A target with no entry yields nullptr.
  EXPECT_EQ(manager->getActionByTag(7, Node::create()), nullptr);
}

TEST_F(ActionManagerTest, RemovalsOfUnknownActionsAndTargetsDoNothing) {
  ProbeInterval* a = ProbeInterval::create(&journal, "a", 1.0f);
  run(a, node);
  manager->removeAction(nullptr);
  manager->removeAction(ProbeInterval::create(&journal, "never added", 1.0f));
  manager->removeAllActionsFromTarget(nullptr);
  manager->removeAllActionsFromTarget(Node::create());
  manager->pauseTarget(nullptr);
  // Null or unknown arguments to removal and pausing left a in place.
  EXPECT_EQ(manager->getActionByTag(-1, node), a);

  manager->removeAction(a);
  // Removing the same action twice is harmless.
  manager->removeAction(a);
  EXPECT_EQ(manager->getActionByTag(-1, node), nullptr);
  journal.clear();
  step(0.25f);
  EXPECT_TRUE(journal.empty());  // removal stops nothing
}

TEST_F(ActionManagerTest, RefusesNullArgumentsAndActionsAlreadyRunning) {
  const unsigned int nodeCount = node->getReferenceCount();
  manager->addAction(nullptr, node, false);
  EXPECT_EQ(node->getReferenceCount(), nodeCount);  // no entry made

  ProbeInterval* a = ProbeInterval::create(&journal, "a", 1.0f);
  const unsigned int actionCount = a->getReferenceCount();
  manager->addAction(a, nullptr, false);
  // Without a target the action is not retained either.
  EXPECT_EQ(a->getReferenceCount(), actionCount);

  run(a, node);
  run(a, node);            // again on the same target
  run(a, Node::create());  // or on another one
  // An action already running is refused on any target: one extra reference, one start and one
  // update per step.
  EXPECT_EQ(a->getReferenceCount(), actionCount + 1);
  EXPECT_EQ(journal, (Journal{"a.start"}));
  journal.clear();
  step(0.25f);
  EXPECT_EQ(journal, (Journal{"a.update(0)"}));
}

TEST_F(ActionManagerTest, FinishedActionCanBeAddedAgain) {
  ProbeInterval* a = ProbeInterval::create(&journal, "a", 0.5f);
  run(a, node);
  // 0.25 gives 0, then 0.5 reaches 1 and finishes, so a can be added again.
  steps({0.25f, 0.5f});
  run(a, node);
  journal.clear();
  steps({0.25f, 0.25f});
  // Restarted from scratch: progress 0, then 0.25 of 0.5 s gives 0.5.
  EXPECT_EQ(journal, (Journal{"a.update(0)", "a.update(0.5)"}));
}

TEST_F(ActionManagerTest, EntryHoldsTheTargetUntilItsLastActionFinishes) {
  const unsigned int before = node->getReferenceCount();
  run(kite::DelayTime::create(0.5f), node);
  run(kite::DelayTime::create(1.0f), node);
  // Two actions share one entry and one reference.
  EXPECT_EQ(node->getReferenceCount(), before + 1);
  steps({0.0f, 0.5f});
  // The 0.5 s delay has finished, but the 1 s delay keeps the entry.
  EXPECT_EQ(node->getReferenceCount(), before + 1);
  step(0.5f);
  // With the last action done, the entry goes and releases node.
  EXPECT_EQ(node->getReferenceCount(), before);
}

// A Ref that logs its per-frame update.
class UpdateProbe : public kite::Ref {
 public:
  explicit UpdateProbe(Journal* journal) : _journal(journal) {}
  void update(float) { _journal->push_back("update"); }

 private:
  Journal* _journal;
};

TEST_F(ActionManagerTest, DirectorStepsActionsBeforeEveryOtherUpdate) {
  kite::Scheduler* scheduler = director->getScheduler();
  UpdateProbe probe(&journal);
  // Priority INT_MIN + 1 puts the probe near the front of the update order; the actions still step
  // first.
  scheduler->scheduleUpdate(&probe, INT_MIN + 1, false);
  node->onEnter();  // a running node's actions start unpaused
  node->runAction(ProbeInterval::create(&journal, "a", 1.0f));
  journal.clear();
  scheduler->update(0.25f);
  EXPECT_EQ(journal, (Journal{"a.update(0)", "update"}));

  // Exits, cleans up and unschedules, so nothing refers to the stack probe or the node's actions
  // after the test.
  node->onExit();
  node->cleanup();
  scheduler->unscheduleUpdate(&probe);
}

}  // namespace action_manager_test

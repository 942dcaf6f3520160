/*
 * Tests how a Node manages its components: adding under a unique name, removal by name or pointer,
 * removing all, and forwarding of update, enter and exit. JournalComponent writes each hook it
 * receives as name:hook into a shared Journal, so each test compares that journal with the
 * expected calls. CountingNode counts the scheduler's calls to its update while still passing them
 * to Node::update, which walks the components. Reference counts show who holds a component: the
 * pool after create, plus the node's container once added.
 */
#include "base/Component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "base/ComponentContainer.h"
#include "base/Scheduler.h"

namespace component_test {

using kite::Node;
using Journal = std::vector<std::string>;

// Writes "name:hook" for every hook it hears; runs an optional function
// inside its update.
class JournalComponent : public kite::Component {
 public:
  // Autoreleased, so a component starts with count 1 held by the pool until a node adds it.
  static JournalComponent* create(Journal* journal, const std::string& name) {
    auto* component = new JournalComponent(journal);
    component->setName(name);
    component->autorelease();
    return component;
  }

  void onAdd() override { note("add"); }
  void onRemove() override { note("remove"); }
  void onEnter() override { note("enter"); }
  void onExit() override { note("exit"); }
  void update(float) override {
    note("update");
    // Runs after the note, so the update is journaled even if the function releases the owner.
    if (onUpdate) onUpdate();
  }

  std::function<void()> onUpdate;

 private:
  explicit JournalComponent(Journal* journal) : _journal(journal) {}
  void note(const char* hook) { _journal->push_back(getName() + ":" + hook); }

  // Not owned; points at the test's Journal.
  Journal* _journal;
};

// Counts its per-frame updates and forwards them to its components.
class CountingNode : public Node {
 public:
  void update(float delta) override {
    ++updates;
    Node::update(delta);
  }
  int updates = 0;
};

class ComponentTest : public node_test_support::NodeFixture {
 protected:
  Journal journal;
};

TEST_F(ComponentTest, NameTakenTwiceKeepsTheFirst) {
  Node* node = Node::create();
  JournalComponent* first = JournalComponent::create(&journal, "__ui_layout");
  JournalComponent* second = JournalComponent::create(&journal, "__ui_layout");
  EXPECT_TRUE(node->addComponent(first));
  EXPECT_FALSE(node->addComponent(second));

  EXPECT_EQ(node->getComponent("__ui_layout"), first);
  EXPECT_EQ(first->getOwner(), node);
  // Two references: the autorelease pool and the node's component container.
  EXPECT_EQ(first->getReferenceCount(), 2u);
  // The refused one is left untouched.
  EXPECT_EQ(second->getOwner(), nullptr);
  EXPECT_EQ(second->getReferenceCount(), 1u);
  EXPECT_EQ(journal, (Journal{"__ui_layout:add"}));
}

TEST_F(ComponentTest, RemovalsByNameAndByPointer) {
  Node* node = Node::create();
  EXPECT_FALSE(node->removeComponent("a"));  // no container yet
  EXPECT_EQ(node->getComponent("a"), nullptr);

  JournalComponent* a = JournalComponent::create(&journal, "a");
  JournalComponent* b = JournalComponent::create(&journal, "b");
  node->addComponent(a);
  node->addComponent(b);
  journal.clear();

  EXPECT_FALSE(node->removeComponent("missing"));
  EXPECT_EQ(node->getComponent("a"), a);
  EXPECT_TRUE(node->removeComponent("a"));
  EXPECT_TRUE(node->removeComponent(b));
  // a was already removed, so a second removal by the same name fails.
  EXPECT_FALSE(node->removeComponent("a"));

  EXPECT_EQ(journal, (Journal{"a:remove", "b:remove"}));
  for (JournalComponent* removed : {a, b}) {
    EXPECT_EQ(removed->getOwner(), nullptr);
    EXPECT_EQ(removed->getReferenceCount(), 1u);  // the pool's
  }
  EXPECT_EQ(node->getComponent("b"), nullptr);
}

TEST_F(ComponentTest, RemoveAllDetachesEverythingAndCancelsTheOwnersUpdate) {
  auto* node = new CountingNode();
  kite::Scheduler* scheduler = director->getScheduler();
  JournalComponent* a = JournalComponent::create(&journal, "a");
  JournalComponent* b = JournalComponent::create(&journal, "b");
  b->setEnabled(false);  // disabled components are updated all the same
  node->addComponent(a);
  node->addComponent(b);
  node->onEnter();  // a running node's update is not paused
  node->scheduleUpdate();
  journal.clear();

  // Sorted because only which components were updated is checked, not their order.
  scheduler->update(0.25f);
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal, (Journal{"a:update", "b:update"}));

  journal.clear();
  node->removeAllComponents();
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal, (Journal{"a:remove", "b:remove"}));
  EXPECT_EQ(a->getOwner(), nullptr);
  EXPECT_EQ(b->getReferenceCount(), 1u);

  scheduler->update(0.25f);
  // The second scheduler step leaves updates at 1: removing every component also cancelled the
  // owner's scheduled update.
  EXPECT_EQ(node->updates, 1);

  // The container starts over.
  EXPECT_TRUE(node->addComponent(a));
  EXPECT_EQ(node->getComponent("a"), a);
  // Pairs the manual onEnter before the test gives up its own reference.
  node->onExit();
  node->release();
}

TEST_F(ComponentTest, OwnerOutlivesAComponentThatReleasesItDuringTheWalk) {
  auto* node = new Node();  // held by the test only
  node->setName("owner");
  Journal owners;
  for (const char* name : {"a", "b"}) {
    JournalComponent* component = JournalComponent::create(&journal, name);
    // node is captured by reference: the first component to run drops the last outside reference
    // and nulls it, so the second skips the release; both still read the owner's name, showing the
    // node lives until the walk ends.
    component->onUpdate = [&owners, &node, component] {
      owners.push_back(component->getOwner()->getName());
      if (node != nullptr) {
        node->release();  // the last outside reference
        node = nullptr;
      }
    };
    node->addComponent(component);
  }
  // Keeps the raw pointer for the call, since node is set to null while the call runs.
  Node* owner = node;
  owner->update(0.25f);  // the node goes once the walk is over
  EXPECT_EQ(owners, (Journal{"owner", "owner"}));
}

TEST_F(ComponentTest, EnterAndExitReachTheComponents) {
  Node* node = Node::create();
  node->addComponent(JournalComponent::create(&journal, "c"));
  journal.clear();
  // Called directly on a node without a parent, so only the component hooks are recorded.
  node->onEnter();
  node->onExit();
  EXPECT_EQ(journal, (Journal{"c:enter", "c:exit"}));
}

}  // namespace component_test

/*
 * Exercises kite::Node on top of NodeFixture: child order by local z and arrival, the addChild
 * forms and the additions they refuse, lookup and removal by tag and name, path enumeration, the
 * enter, exit and cleanup lifecycle, scheduling across attachment, destruction, and sharing of
 * GLProgramState. JournalNode appends "name:event" entries to the fixture's journal, and several
 * tests compare that journal against an exact sequence. Lifecycle and scheduler calls are made by
 * hand, in the order being checked.
 */
#include "base/Node.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace node_test {

using kite::Node;
using node_test_support::JournalNode;
using Journal = std::vector<std::string>;

class NodeTest : public node_test_support::NodeFixture {
 protected:
  // Names of the children in stored order.
  static std::vector<std::string> childNames(Node* parent) {
    std::vector<std::string> names;
    // getChildren gives the stored order, which is sorted only once sortAllChildren runs.
    for (Node* child : parent->getChildren()) names.push_back(child->getName());
    return names;
  }

  static Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
  }

  // Filled by the JournalNode objects a test creates with its address.
  Journal journal;
};

TEST_F(NodeTest, ChildrenSortByLocalZThenArrival) {
  Node* parent = Node::create();
  parent->addChild(named("a"), 1);
  parent->addChild(named("b"), -1);
  parent->addChild(named("c"), 0);
  parent->addChild(named("d"), 1);
  EXPECT_EQ(childNames(parent), (std::vector<std::string>{"a", "b", "c", "d"}));  // lazily sorted
  parent->sortAllChildren();
  // Ascending z: b at -1, c at 0, then a and d at 1 in arrival order.
  EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "c", "a", "d"}));

  // The same z keeps the arrival; a new z is a new arrival behind its peers.
  Node* a = parent->getChildByName("a");
  int arrival = a->getOrderOfArrival();
  // Setting the z a node already has keeps its arrival, so a stays ahead of d.
  a->setLocalZOrder(1);
  EXPECT_EQ(a->getOrderOfArrival(), arrival);
  a->setLocalZOrder(0);
  // Leaving z 1 and coming back gives a new arrival, later than d's, so a now sorts last among the
  // 1s.
  a->setLocalZOrder(1);
  parent->sortAllChildren();
  EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "c", "d", "a"}));
}

// The tag form and the name form each set z plus one identifier and keep the other one; the
// one-argument form keeps the child's own z.
TEST_F(NodeTest, AddChildFormsKeepWhatTheyDoNotSet) {
  Node* parent = Node::create();
  Node* tagged = named("keeps-name");
  tagged->setLocalZOrder(7);
  parent->addChild(tagged, 3, 42);
  EXPECT_EQ(tagged->getName(), "keeps-name");
  EXPECT_EQ(tagged->getTag(), 42);
  EXPECT_EQ(tagged->getLocalZOrder(), 3);
  EXPECT_EQ(tagged->getParent(), parent);

  Node* renamed = Node::create();
  renamed->setTag(9);
  parent->addChild(renamed, 0, "new-name");
  EXPECT_EQ(renamed->getTag(), 9);
  EXPECT_EQ(parent->getChildByName("new-name"), renamed);

  Node* plain = named("plain");
  plain->setLocalZOrder(-4);
  parent->addChild(plain);
  EXPECT_EQ(plain->getLocalZOrder(), -4);
  EXPECT_EQ(parent->getChildByTag(42), tagged);
  EXPECT_EQ(parent->getChildByTag(5), nullptr);
  EXPECT_EQ(parent->getChildByName("missing"), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 3);

  parent->removeChildByTag(42);
  parent->removeChildByName("plain");
  // A name that no child has removes nothing.
  parent->removeChildByName("missing");
  EXPECT_EQ(childNames(parent), (std::vector<std::string>{"new-name"}));
  EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST_F(NodeTest, AdditionsThatWouldBreakTheTreeAreRefused) {
  Node* root = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  root->addChild(child);
  child->addChild(grandchild);
  Node* otherParent = Node::create();

  struct Case {
    const char* what;
    Node* parent;
    Node* child;
  };
  // Each case is tried through all three addChild forms. None may add the child or retain it, and
  // the links built above must stay as they were.
  for (const Case& c : {Case{"null child", root, nullptr}, Case{"child with a parent", otherParent, grandchild},
                        Case{"itself", child, child}, Case{"its own ancestor", grandchild, root},
                        Case{"its own parent", grandchild, child}}) {
    SCOPED_TRACE(c.what);
    unsigned int references = c.child != nullptr ? c.child->getReferenceCount() : 0;
    ssize_t count = c.parent->getChildrenCount();
    c.parent->addChild(c.child);
    c.parent->addChild(c.child, 1, 2);
    c.parent->addChild(c.child, 1, std::string("x"));
    EXPECT_EQ(c.parent->getChildrenCount(), count);
    if (c.child != nullptr) {
      EXPECT_EQ(c.child->getReferenceCount(), references);
    }
  }
  EXPECT_EQ(grandchild->getParent(), child);
  EXPECT_EQ(child->getParent(), root);
  EXPECT_EQ(root->getParent(), nullptr);
}

TEST_F(NodeTest, IdentityAndDescription) {
  Node* node = Node::create();
  node->setTag(5);
  EXPECT_EQ(node->getDescription(), "<Node | Tag = 5");

  Node* object = Node::create();
  unsigned int references = object->getReferenceCount();
  // The user object is retained while set and released when null replaces it.
  node->setUserObject(object);
  EXPECT_EQ(object->getReferenceCount(), references + 1);
  node->setUserObject(nullptr);
  EXPECT_EQ(object->getReferenceCount(), references);
}

// A tree of named nodes under root:
//   a(hero, b), a(b(enemy)), enemy, x y(hero)
struct EnumerateCase {
  const char* path;
  std::vector<std::string> found;  // "parent/name" of every node handed over
};

class NodeEnumerateTest : public NodeTest, public ::testing::WithParamInterface<EnumerateCase> {};

TEST_P(NodeEnumerateTest, FindsWhatThePathNames) {
  Node* root = named("root");
  Node* a1 = named("a");
  Node* a2 = named("a");
  Node* b2 = named("b");
  Node* spaced = named("x y");
  root->addChild(a1);
  root->addChild(a2);
  root->addChild(named("enemy"));
  root->addChild(spaced);
  a1->addChild(named("hero"));
  a1->addChild(named("b"));
  a2->addChild(b2);
  b2->addChild(named("enemy"));
  spaced->addChild(named("hero"));

  std::vector<std::string> found;
  // Returning false lets the walk reach every match. Matches are recorded as parent/name because
  // names repeat.
  root->enumerateChildren(GetParam().path, [&](Node* node) {
    found.push_back(node->getParent()->getName() + "/" + node->getName());
    return false;
  });
  EXPECT_EQ(found, GetParam().found);
}

// Each step is matched against whole names as a regular expression, so "[ab]" and "e.*" match but
// "nem" does not. With "//", root/enemy is handed over before b/enemy even though a2, b's
// ancestor, was added first. "/a" and the malformed "(" find nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, NodeEnumerateTest,
    ::testing::Values(EnumerateCase{"enemy", {"root/enemy"}},
                      EnumerateCase{"//enemy", {"root/enemy", "b/enemy"}},
                      EnumerateCase{"a/b", {"a/b", "a/b"}},
                      EnumerateCase{"a/b/enemy", {"b/enemy"}},
                      // The parent step hands over what "[[:alnum:]]+/hero" matches;
                      // "x y" is not alphanumeric.
                      EnumerateCase{"hero/..", {"a/hero"}},
                      EnumerateCase{"//b/..", {"a/b", "a/b"}},
                      EnumerateCase{"//enemy/..", {"b/enemy"}},
                      EnumerateCase{"[ab]", {"root/a", "root/a"}},
                      EnumerateCase{"e.*", {"root/enemy"}},
                      EnumerateCase{"nem", {}},
                      EnumerateCase{".*/hero", {"a/hero", "x y/hero"}},
                      EnumerateCase{"/a", {}},
                      EnumerateCase{"(", {}}));

TEST_F(NodeTest, EnumerationStopsAndSurvivesRemoval) {
  Node* root = Node::create();
  for (const char* name : {"n", "n", "n", "m"}) root->addChild(named(name));

  int calls = 0;
  // Returning true stops the walk at the second "n", so the third is never handed over.
  root->enumerateChildren("n", [&](Node*) { return ++calls == 2; });
  EXPECT_EQ(calls, 2);

  // Removing (and so destroying) the node handed over, and a later sibling.
  std::vector<Node*> seen;
  // There are four children, and each call removes the node handed over plus the last child. Two
  // calls empty the root, and the walk must not reach the removed nodes.
  root->enumerateChildren("//.*", [&](Node* node) {
    seen.push_back(node);
    root->removeChild(node);
    if (root->getChildrenCount() > 0) root->removeChild(root->getChildren().back());
    return false;
  });
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(root->getChildrenCount(), 0);
}

TEST_F(NodeTest, LifecycleReachesTheSubtreeInOrder) {
  auto* parent = JournalNode::create(&journal, "p");
  auto* child = JournalNode::create(&journal, "c");
  auto* grandchild = JournalNode::create(&journal, "g");
  parent->addChild(child);
  child->addChild(grandchild);
  // Starts true so the expectation fails if the callback never runs.
  bool parentRunningWhenChildEntered = true;
  child->setOnEnterCallback([&] { parentRunningWhenChildEntered = parent->isRunning(); });
  bool parentRunningWhenChildExited = true;
  child->setOnExitCallback([&] { parentRunningWhenChildExited = parent->isRunning(); });

  parent->onEnter();
  parent->onEnterTransitionDidFinish();
  EXPECT_TRUE(parent->isRunning() && child->isRunning() && grandchild->isRunning());
  // The child's enter callback ran before the parent counted as running, and its exit callback ran
  // after the parent had stopped.
  EXPECT_FALSE(parentRunningWhenChildEntered);
  parent->onExitTransitionDidStart();
  parent->onExit();
  EXPECT_FALSE(parentRunningWhenChildExited);
  EXPECT_FALSE(parent->isRunning() || child->isRunning() || grandchild->isRunning());
  parent->cleanup();

  // Each phase goes parent, child, grandchild, and finishes over the whole subtree before the next
  // phase starts.
  EXPECT_EQ(journal, (Journal{"p:enter", "c:enter", "g:enter", "p:entered", "c:entered", "g:entered",
                              "p:exiting", "c:exiting", "g:exiting", "p:exit", "c:exit", "g:exit",
                              "p:cleanup", "c:cleanup", "g:cleanup"}));
}

TEST_F(NodeTest, ChildrenJoiningAndLeavingARunningParent) {
  auto* parent = JournalNode::create(&journal, "p");
  parent->onEnter();
  // A child added between the parent's onEnter and its transition end is entered at once but told
  // "entered" only when the parent's transition finishes. One added later gets both calls at once.
  parent->addChild(JournalNode::create(&journal, "early"));
  parent->onEnterTransitionDidFinish();
  parent->addChild(JournalNode::create(&journal, "late"));
  EXPECT_EQ(journal, (Journal{"p:enter", "early:enter", "p:entered", "early:entered", "late:enter",
                              "late:entered"}));

  journal.clear();
  // With cleanup false the child only exits; with true, cleanup follows its exit.
  parent->removeChildByName("early", false);
  parent->removeChildByName("late", true);
  EXPECT_EQ(journal, (Journal{"early:exiting", "early:exit", "late:exiting", "late:exit", "late:cleanup"}));

  journal.clear();
  parent->addChild(JournalNode::create(&journal, "a"));
  parent->addChild(JournalNode::create(&journal, "b"));
  journal.clear();
  // removeAllChildren cleans each child up, and each child finishes all its steps before the next
  // child starts.
  parent->removeAllChildren();
  EXPECT_EQ(journal, (Journal{"a:exiting", "a:exit", "a:cleanup", "b:exiting", "b:exit", "b:cleanup"}));
  EXPECT_EQ(parent->getChildrenCount(), 0);
  // Balances the onEnter called by hand above.
  parent->onExit();
}

TEST_F(NodeTest, SchedulesWaitForEnterAndSurviveRemovalWithoutCleanup) {
  kite::Scheduler* scheduler = director->getScheduler();
  Node* runningParent = Node::create();
  runningParent->onEnter();
  auto* node = JournalNode::create(&journal, "n");
  // The node is detached and not running, so update and tick are registered paused.
  node->scheduleUpdate();
  node->schedule(KT_SCHEDULE_SELECTOR(JournalNode::tick), 0.0f);
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(node->updates, 0);  // registered paused while detached
  EXPECT_EQ(node->ticks, 0);

  // Joining a running parent resumes the node's schedules.
  runningParent->addChild(node);
  scheduler->update(0.1f);
  EXPECT_EQ(node->updates, 1);

  node->retain();
  runningParent->removeChild(node, false);  // paused, still registered
  scheduler->update(0.1f);
  EXPECT_EQ(node->updates, 1);
  runningParent->addChild(node);
  scheduler->update(0.1f);
  EXPECT_EQ(node->updates, 2);
  EXPECT_GT(node->ticks, 0);

  runningParent->removeChild(node, true);  // cleanup unschedules
  runningParent->addChild(node);
  int ticks = node->ticks;
  // Cleanup removed both schedules, and re-adding the node does not bring them back, so neither
  // counter moves.
  scheduler->update(0.1f);
  EXPECT_EQ(node->updates, 2);
  EXPECT_EQ(node->ticks, ticks);
  node->release();
  runningParent->onExit();
}

// A journal node that lives in storage the test owns, so that once it is
// destroyed another node can be built at its very address.
alignas(JournalNode) unsigned char ownedStorage[sizeof(JournalNode)];
// operator new hands out ownedStorage and operator delete frees nothing, so releasing the node
// destroys it but leaves the storage for the next object built there.
class OwnedStorageNode : public JournalNode {
 public:
  using JournalNode::JournalNode;
  static void* operator new(size_t) { return ownedStorage; }
  static void operator delete(void*) {}
};
static_assert(sizeof(OwnedStorageNode) == sizeof(JournalNode), "the heir must fill the same storage");

TEST_F(NodeTest, NodeDestroyedWhileScheduledLeavesNothingBehind) {
  kite::Scheduler* scheduler = director->getScheduler();
  auto* node = new OwnedStorageNode(&journal, "n");
  node->onEnter();
  // Registers both update and a repeating selector, so the scheduler holds two entries for this
  // address.
  node->scheduleUpdateWithPriority(-5);
  node->schedule(KT_SCHEDULE_SELECTOR(JournalNode::tick), 0.0f, kite::KT_REPEAT_FOREVER, 0.0f);
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  ASSERT_EQ(node->updates, 2);
  ASSERT_GT(node->ticks, 0);
  node->release();  // destroyed while both are still registered

  // The scheduler knows targets by address only: a node built where the old
  // one was gets every call the scheduler still holds for it.
  auto* heir = new (ownedStorage) JournalNode(&journal, "heir");
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(heir->updates, 0);
  EXPECT_EQ(heir->ticks, 0);
  // Only the first node's enter is logged: after the release, nothing called the released node or
  // the heir.
  EXPECT_EQ(journal, Journal{"n:enter"});
  // Built with placement new, so its destructor is called by hand and no delete runs.
  heir->~JournalNode();
}

TEST_F(NodeTest, DestructionReleasesChildrenAndClearsTheirParent) {
  auto* parent = new Node();
  Node* kept = Node::create();
  kept->retain();
  Node* dropped = new Node();
  parent->addChild(kept);
  parent->addChild(dropped);
  dropped->release();  // the parent holds the only reference now
  // Clearing the pool drops the references from create(), leaving kept with the test's retain and
  // the parent's.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(kept->getReferenceCount(), 2u);

  // Destroying the parent releases each child and clears its parent link. dropped, held only by
  // the parent, is destroyed with it.
  parent->release();
  EXPECT_EQ(kept->getReferenceCount(), 1u);
  EXPECT_EQ(kept->getParent(), nullptr);
  kept->release();
}

TEST_F(NodeTest, GetSceneFindsTheTopmostScene) {
  kite::Scene* scene = kite::Scene::create();
  Node* layer = Node::create();
  Node* leaf = Node::create();
  scene->addChild(layer);
  layer->addChild(leaf);
  // A scene asked for its scene gets null, while a node below it gets that scene.
  EXPECT_EQ(scene->getScene(), nullptr);
  EXPECT_EQ(leaf->getScene(), scene);

  Node* root = Node::create();
  Node* orphanLeaf = Node::create();
  root->addChild(orphanLeaf);
  // With no scene above, the result is null.
  EXPECT_EQ(orphanLeaf->getScene(), nullptr);
  EXPECT_EQ(root->getScene(), nullptr);
}

TEST_F(NodeTest, ProgramStateIsSharedAndBoundToTheNode) {
  auto* program = new kite::GLProgram();
  Node* first = Node::create();
  Node* second = Node::create();
  first->setGLProgram(program);
  second->setGLProgram(program);
  kite::GLProgramState* state = first->getGLProgramState();
  ASSERT_NE(state, nullptr);
  // Setting the same program on two nodes gives them one shared state, bound to whichever node set
  // it last.
  EXPECT_EQ(second->getGLProgramState(), state);
  EXPECT_EQ(first->getGLProgram(), program);
  EXPECT_EQ(state->getNodeBinding(), second);
  unsigned int references = state->getReferenceCount();
  second->setGLProgram(program);  // same program: no change
  EXPECT_EQ(state->getReferenceCount(), references);

  auto* own = kite::GLProgramState::create(program);  // the pool's reference
  first->setGLProgramState(own);
  EXPECT_EQ(own->getReferenceCount(), 2u);
  EXPECT_EQ(own->getNodeBinding(), first);
  // Replacing the shared state drops first's reference to it, and second still holds its own.
  EXPECT_EQ(state->getReferenceCount(), references - 1);
  first->setGLProgramState(nullptr);
  // Clearing the state also clears the program read through it.
  EXPECT_EQ(first->getGLProgram(), nullptr);
  // Drops the reference made by new.
  program->release();
}

}  // namespace node_test

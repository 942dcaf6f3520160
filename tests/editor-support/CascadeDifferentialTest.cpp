// Cascaded colour and opacity against the eager rules: random trees of
// plain nodes, sprites, a batch and its sprites, armatures (one showing
// another), protected nodes and widgets (held one inside another, with
// children added under what they hold), under random changes, moves and
// frames, with reads few and far between. Every value read and every quad
// drawn must be what the eager rules give. A failing run is shrunk to the
// fewest operations that still fail and printed with its seed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "2d/ProtectedNode.h"
#include "CascadeWorld.h"
#include "armature/ArmatureNodeTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/Bone.h"

namespace cascade_differential_test {

using cascade_world::Make;
using cascade_world::Op;
using cascade_world::OpKind;
using cascade_world::Role;
using cascade_world::World;
using kite::Color3B;
namespace aw = armaturewriter;
namespace support = armature_node_test_support;

class CascadeDifferentialTest : public support::ArmatureNodeTest {
 protected:
  void SetUp() override {
    ArmatureNodeTest::SetUp();
    whiteFrames({"white.png"});
    aw::Export data;
    data.armatures = {
        support::armature("Pair", {support::bone("a", "", 0, 0, {aw::Display::sprite("white.png")}),
                                   support::bone("b", "a", 4, 4, {aw::Display::sprite("white.png")})}),
        support::armature("Holder", {support::bone("h", "", 8, 8, {aw::Display::armature("Pair")})})};
    data.animations = {support::showing("Pair", {"a", "b"}), support::showing("Holder", {"h"})};
    load(data);
    const kite::Color4B grey(200, 200, 200, 200);
    pictures.plain = support::solidTexture(8, 8, grey, false);
    pictures.premultiplied = support::solidTexture(8, 8, grey, true);
    pictures.batch = support::solidTexture(8, 8, grey, false);
    for (kite::Texture2D* texture : {pictures.plain, pictures.premultiplied, pictures.batch}) texture->retain();
  }
  void TearDown() override {
    for (kite::Texture2D* texture : {pictures.plain, pictures.premultiplied, pictures.batch}) texture->release();
    ArmatureNodeTest::TearDown();
  }

  // The first disagreement, the final frame and reads included; empty when
  // there is none.
  std::string replay(const std::vector<Op>& ops) {
    std::string failure;
    {
      World world(pictures, kite::Director::getInstance()->getRenderer());
      for (size_t i = 0; i < ops.size() && failure.empty(); ++i) {
        failure = world.apply(ops[i]);
        if (!failure.empty()) failure = "after op " + std::to_string(i) + ": " + failure;
      }
      if (failure.empty()) failure = world.checkEverything();
    }
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return failure;
  }

  // Drops runs of operations, halving their length, while the rest still
  // fails.
  std::vector<Op> shrink(std::vector<Op> ops) {
    for (size_t chunk = ops.size() / 2; chunk >= 1; chunk /= 2) {
      for (size_t start = 0; start < ops.size();) {
        std::vector<Op> fewer(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(start));
        fewer.insert(fewer.end(), ops.begin() + static_cast<std::ptrdiff_t>(std::min(ops.size(), start + chunk)),
                     ops.end());
        if (!replay(fewer).empty()) {
          ops = fewer;
        } else {
          start += chunk;
        }
      }
    }
    return ops;
  }

  // Runs the seed's sequence; on a disagreement, reports the shortest
  // sequence found that still shows one and answers false.
  bool check(unsigned seed, int nodes, int steps);

  cascade_world::Pictures pictures;
};

Op makeOp(OpKind kind, int node, int value = 0, int parent = -1) {
  Op o;
  o.kind = kind;
  o.node = node;
  o.value = value;
  o.parent = parent;
  return o;
}

// Random operations chosen among those the tree allows at that point, each
// applied to the world as soon as it is chosen.
class Generator {
 public:
  Generator(unsigned seed, World* world) : _rng(seed), _world(world) {}

  // The first disagreement; empty while there is none.
  const std::string& failure() const { return _failure; }
  const std::vector<Op>& ops() const { return _ops; }

  // A new node with random cascade switches and colour, added somewhere.
  void makeSomething() {
    static const Make kKinds[] = {Make::NODE,         Make::NODE,      Make::NODE,     Make::SPRITE,
                                  Make::SPRITE,       Make::PREMULTIPLIED_SPRITE,      Make::BATCH,
                                  Make::BATCH_SPRITE, Make::BATCH_SPRITE,              Make::ARMATURE,
                                  Make::HOLDER,       Make::PROTECTED, Make::PROTECTED, Make::WIDGET};
    const int id = _nextId += 10;
    const Make kind = kKinds[below(sizeof kKinds / sizeof kKinds[0])];
    run(op(OpKind::MAKE, id, static_cast<int>(kind)));
    // The node's switches, and those of the child a protected node holds.
    const int last = kind == Make::PROTECTED || kind == Make::WIDGET ? id + 1 : id;
    // A protected node cascades less often: it passes its values to what it
    // holds all the same.
    const double cascades = last != id ? 0.5 : 0.7;
    for (int n = id; n <= last; ++n) {
      if (chance(n == id ? cascades : 0.7)) run(op(OpKind::CASCADE_OPACITY, n, 1));
      if (chance(n == id ? cascades : 0.6)) run(op(OpKind::CASCADE_COLOR, n, 1));
    }
    if (chance(0.5)) run(withColor(op(OpKind::COLOR, id, 0)));
    if (chance(0.3)) run(op(OpKind::OPACITY, id, opacity()));
    // Held by a protected node (one held itself, maybe), or added.
    const int holder = chance(0.5) ? pick([&](int n) { return _world->mayHold(n, id); }) : -1;
    if (holder >= 0) return run(op(OpKind::ADD_PROTECTED, id, below(5) - 2, holder));
    const int parent = parentFor(id);
    if (parent >= 0) run(op(OpKind::ADD, id, below(5) - 2, parent));
  }

  void step() {
    if (chance(0.05)) return makeSomething();
    const int roll = below(100);
    if (roll < 16) return onMutable(OpKind::OPACITY, opacity());
    if (roll < 26) return onMutable(OpKind::COLOR, 0, true);
    if (roll < 31) return onMutable(OpKind::CASCADE_OPACITY, below(3) != 0);
    if (roll < 36) return flick();
    if (roll < 44) return onMutable(OpKind::CASCADE_COLOR, below(3) != 0);
    if (roll < 54) return place(true);
    if (roll < 58) return onAttached(OpKind::REMOVE, 0);
    if (roll < 62) return onAttached(OpKind::REORDER, below(5) - 2);
    if (roll < 66) return onMutable(OpKind::FADE, opacity(), false, true);
    if (roll < 69) return onMutable(OpKind::TINT, 0, true, true);
    if (roll < 75) {
      const int id = pick([](int) { return true; });
      if (id >= 0) run(op(OpKind::READ, id, 0));
      return;
    }
    if (roll < 80) return place(false);
    run(op(OpKind::FRAME, -1, 0));
  }

 private:
  static Op op(OpKind kind, int node, int value, int parent = -1) { return makeOp(kind, node, value, parent); }

  void run(const Op& o) {
    _ops.push_back(o);
    if (_failure.empty()) _failure = _world->apply(o);
    if (!_failure.empty() && _failureAt < 0) _failureAt = static_cast<int>(_ops.size()) - 1;
  }

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_rng) < p; }
  int below(size_t n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(_rng); }

  template <typename Keep>
  int pick(Keep keep) {
    std::vector<int> ids;
    for (int id : _world->nodes()) {
      if (keep(id)) ids.push_back(id);
    }
    return ids.empty() ? -1 : ids[static_cast<size_t>(below(ids.size()))];
  }
  // Half the time a protected child, where there is one: lists are filled
  // under the containers widgets hold.
  int parentFor(int child) {
    if (chance(0.5)) {
      const int held =
          pick([&](int id) { return _world->role(id) == Role::PROTECTED_CHILD && _world->mayAdd(id, child); });
      if (held >= 0) return held;
    }
    return pick([&](int id) { return _world->mayAdd(id, child); });
  }

  void onMutable(OpKind kind, int value, bool colored = false, bool timed = false) {
    const int id = pick([this](int n) { return _world->role(n) != Role::BONE; });
    if (id < 0) return;
    Op o = op(kind, id, value);
    if (colored) o = withColor(o);
    if (timed) o.time = static_cast<float>(below(5)) / 4.0f;
    run(o);
  }
  // A node's opacity cascade switched on and off again: it shows its own
  // opacity until its parent passes it values again.
  void flick() {
    const int id = pick([this](int n) { return _world->role(n) != Role::BONE; });
    if (id < 0) return;
    run(op(OpKind::CASCADE_OPACITY, id, 1));
    run(op(OpKind::CASCADE_OPACITY, id, 0));
  }
  void onAttached(OpKind kind, int value) {
    const int id = pick([this](int n) { return _world->movable(n) && _world->model().at(n).parent >= 0; });
    if (id >= 0) run(op(kind, id, value));
  }
  // A move of an attached node, or the return of a detached one.
  void place(bool attached) {
    const int id = pick(
        [&](int n) { return _world->movable(n) && (_world->model().at(n).parent >= 0) == attached; });
    if (id < 0) return;
    const int parent = parentFor(id);
    if (parent >= 0) run(op(attached ? OpKind::MOVE : OpKind::ADD, id, below(5) - 2, parent));
  }

  GLubyte opacity() {
    static const int kCommon[] = {0, 100, 128, 255};
    return static_cast<GLubyte>(chance(0.5) ? kCommon[below(4)] : below(256));
  }
  Op withColor(Op o) {
    static const int kCommon[] = {0, 100, 128, 255};
    const auto channel = [this] { return static_cast<GLubyte>(chance(0.6) ? kCommon[below(4)] : below(256)); };
    o.color.r = channel();
    o.color.g = channel();
    o.color.b = channel();
    return o;
  }

  std::mt19937 _rng;
  World* _world;
  std::vector<Op> _ops;
  std::string _failure;
  int _failureAt = -1;
  int _nextId = 0;
};

bool CascadeDifferentialTest::check(unsigned seed, int nodes, int steps) {
  std::vector<Op> ops;
  std::string failure;
  {
    World world(pictures, kite::Director::getInstance()->getRenderer());
    Generator generator(seed, &world);
    for (int i = 0; i < nodes; ++i) generator.makeSomething();
    for (int i = 0; i < steps && generator.failure().empty(); ++i) generator.step();
    failure = generator.failure();
    if (failure.empty()) failure = world.checkEverything();
    ops = generator.ops();
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  if (failure.empty()) return true;
  const std::vector<Op> shortest = shrink(ops);
  std::string text = "seed " + std::to_string(seed) + ": " + replay(shortest) + "\n";
  for (const Op& o : shortest) text += "  " + cascade_world::describe(o) + "\n";
  ADD_FAILURE() << text;
  return false;
}

// Many small trees and short sequences, and larger ones, where holders nest.
TEST_F(CascadeDifferentialTest, RandomSequencesAgreeWithTheEagerRules) {
  constexpr unsigned kSmallRuns = 1000;
  constexpr unsigned kLargeRuns = 60;
  // A few failures say enough; each costs its shrinking.
  int failures = 0;
  for (unsigned seed = 1; seed <= kSmallRuns && failures < 3; ++seed) failures += check(seed, 5, 30) ? 0 : 1;
  for (unsigned seed = 1; seed <= kLargeRuns && failures < 3; ++seed) failures += check(100000 + seed, 20, 200) ? 0 : 1;
}

// Two sequences the random runs found. P and its child C cascade; after a
// frame P's opacity drops to 100, then C stops cascading: C's displayed
// opacity was 100 (the eager rules passed it at once), and the switch resets
// it to C's own, 255.
TEST_F(CascadeDifferentialTest, ASwitchOffResetsAfterTheValueOwedBeforeIt) {
  const int p = 10;
  const int c = 20;
  World world(pictures, kite::Director::getInstance()->getRenderer());
  for (const Op& o : {makeOp(OpKind::MAKE, p, static_cast<int>(Make::NODE)), makeOp(OpKind::CASCADE_OPACITY, p, 1),
                      makeOp(OpKind::ADD, p, 0, 0), makeOp(OpKind::MAKE, c, static_cast<int>(Make::SPRITE)),
                      makeOp(OpKind::CASCADE_OPACITY, c, 1), makeOp(OpKind::ADD, c, 0, p), makeOp(OpKind::FRAME, -1),
                      makeOp(OpKind::OPACITY, p, 100), makeOp(OpKind::CASCADE_OPACITY, c, 0),
                      makeOp(OpKind::READ, c), makeOp(OpKind::FRAME, -1)}) {
    EXPECT_EQ(world.apply(o), "") << cascade_world::describe(o);
  }
  EXPECT_EQ(world.model().at(c).displayedOpacity, 255);
}

// A sprite shown grey under a tinting parent moves under a node that has
// just stopped cascading its colour, whose children are owed white: the
// sprite stays grey.
TEST_F(CascadeDifferentialTest, AMovedChildTakesNothingOwedToTheChildrenBeforeIt) {
  const int tint = 10;
  const int sprite = 20;
  const int other = 30;
  Op grey = makeOp(OpKind::COLOR, tint);
  grey.color = Color3B(100, 100, 100);
  World world(pictures, kite::Director::getInstance()->getRenderer());
  for (const Op& o : {makeOp(OpKind::MAKE, tint, static_cast<int>(Make::NODE)), makeOp(OpKind::CASCADE_COLOR, tint, 1),
                      makeOp(OpKind::ADD, tint, 0, 0), grey, makeOp(OpKind::MAKE, sprite, static_cast<int>(Make::SPRITE)),
                      makeOp(OpKind::ADD, sprite, 0, tint), makeOp(OpKind::MAKE, other, static_cast<int>(Make::NODE)),
                      makeOp(OpKind::CASCADE_COLOR, other, 1), makeOp(OpKind::ADD, other, 0, 0),
                      makeOp(OpKind::MAKE, 40, static_cast<int>(Make::NODE)), makeOp(OpKind::ADD, 40, 0, other),
                      makeOp(OpKind::FRAME, -1), makeOp(OpKind::CASCADE_COLOR, other, 0),
                      makeOp(OpKind::MOVE, sprite, 0, other), makeOp(OpKind::FRAME, -1)}) {
    EXPECT_EQ(world.apply(o), "") << cascade_world::describe(o);
  }
  EXPECT_EQ(world.model().at(sprite).displayedColor, Color3B(100, 100, 100));
}

// A rule where the engine keeps the consistent answer rather than the eager
// one. A red label switches its colour cascade off and on again before a frame:
// its letter takes the red again (the eager rules leave it the white of the
// switch-off). With a frame between, the white was drawn, and stays.
TEST_F(CascadeDifferentialTest, ALabelsLettersTakeItsColourWhenItsCascadeComesBackOn) {
  const int label = 10;
  const int letter = 11;
  Op red = makeOp(OpKind::COLOR, label);
  red.color = Color3B(255, 0, 0);
  for (const bool frameBetween : {false, true}) {
    SCOPED_TRACE(frameBetween ? "a frame between" : "no frame between");
    World world(pictures, kite::Director::getInstance()->getRenderer());
    std::vector<Op> ops = {makeOp(OpKind::MAKE, label, static_cast<int>(Make::LABEL)), makeOp(OpKind::ADD, label, 0, 0),
                           makeOp(OpKind::CASCADE_COLOR, label, 1), red, makeOp(OpKind::FRAME, -1),
                           makeOp(OpKind::CASCADE_COLOR, label, 0)};
    if (frameBetween) ops.push_back(makeOp(OpKind::FRAME, -1));
    ops.push_back(makeOp(OpKind::CASCADE_COLOR, label, 1));
    ops.push_back(makeOp(OpKind::FRAME, -1));
    ops.push_back(makeOp(OpKind::READ, letter));
    for (const Op& o : ops) EXPECT_EQ(world.apply(o), "") << cascade_world::describe(o);
    EXPECT_EQ(world.model().at(letter).displayedColor, frameBetween ? Color3B::WHITE : Color3B(255, 0, 0));
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Another such rule. A protected node that does not cascade, tinted and
// faded, has passed its values to its protected child, which cascades both;
// a sprite is pushed under that child, as an item into a list's container.
// The child keeps the holder's values and the sprite takes them (the eager
// rules take the child's again from the holder, which gives white / 255).
TEST_F(CascadeDifferentialTest, AChildAddedUnderAProtectedChildKeepsItsHoldersValues) {
  const int holder = 10;
  const int inner = 11;
  const int item = 20;
  const Color3B tint(100, 150, 200);
  Op tinted = makeOp(OpKind::COLOR, holder);
  tinted.color = tint;
  World world(pictures, kite::Director::getInstance()->getRenderer());
  for (const Op& o :
       {makeOp(OpKind::MAKE, holder, static_cast<int>(Make::PROTECTED)), makeOp(OpKind::CASCADE_COLOR, inner, 1),
        makeOp(OpKind::CASCADE_OPACITY, inner, 1), makeOp(OpKind::ADD, holder, 0, 0), tinted,
        makeOp(OpKind::OPACITY, holder, 100), makeOp(OpKind::FRAME, -1),
        makeOp(OpKind::MAKE, item, static_cast<int>(Make::SPRITE)), makeOp(OpKind::ADD, item, 0, inner),
        makeOp(OpKind::FRAME, -1), makeOp(OpKind::READ, inner), makeOp(OpKind::READ, item)}) {
    EXPECT_EQ(world.apply(o), "") << cascade_world::describe(o);
  }
  ASSERT_FALSE(world.model().at(holder).cascadeColor);
  ASSERT_FALSE(world.model().at(holder).cascadeOpacity);
  for (const int id : {inner, item}) {
    EXPECT_EQ(world.model().at(id).displayedColor, tint) << id;
    EXPECT_EQ(world.model().at(id).displayedOpacity, 100) << id;
  }
}

// The same when the protected child is itself a protected node given a
// protected child (a widget inside a widget): the newcomer takes the values
// the inner holder kept. Built by hand, beside the model, without the
// world's frames and reads.
TEST_F(CascadeDifferentialTest, AProtectedChildAddedUnderAProtectedChildKeepsItsHoldersValues) {
  enum { OUTER, INNER, NEWCOMER };
  const Color3B tint(100, 150, 200);
  cascade_reference::Model model;
  for (const int id : {OUTER, INNER, NEWCOMER}) model.adopt(id, cascade_reference::RefNode());
  kite::ProtectedNode* outer = kite::ProtectedNode::create();
  kite::ProtectedNode* inner = kite::ProtectedNode::create();
  kite::Node* newcomer = kite::Node::create();
  inner->setCascadeColorEnabled(true);
  inner->setCascadeOpacityEnabled(true);
  model.setCascadeColorEnabled(INNER, true);
  model.setCascadeOpacityEnabled(INNER, true);
  outer->addProtectedChild(inner);
  model.addProtectedChild(OUTER, INNER);
  outer->setColor(tint);
  outer->setOpacity(100);
  model.setColor(OUTER, tint);
  model.setOpacity(OUTER, 100);
  inner->addProtectedChild(newcomer);
  model.addProtectedChild(INNER, NEWCOMER);
  const std::pair<int, kite::Node*> nodes[] = {{INNER, inner}, {NEWCOMER, newcomer}};
  for (const auto& entry : nodes) {
    EXPECT_EQ(model.at(entry.first).displayedColor, tint) << entry.first;
    EXPECT_EQ(model.at(entry.first).displayedOpacity, 100) << entry.first;
    EXPECT_EQ(entry.second->getDisplayedColor(), tint) << entry.first;
    EXPECT_EQ(entry.second->getDisplayedOpacity(), 100) << entry.first;
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Trees where a node below a protected child (whose holder does not cascade)
// reset itself between the values the child passed and a child added to it:
// the child passes the values it kept again, to the nodes it holds as well as
// its children, and the node takes them. And a protected node still owed
// values gives none of them to a protected child added before they arrive.
TEST_F(CascadeDifferentialTest, ValuesKeptUnderAHolderReachNodesThatResetThemselves) {
  enum : int { H = 10, P = 20, P_SPRITE = 21, Q = 30, N = 40, OTHER = 50 };
  const auto make = [](int id, Make kind) { return makeOp(OpKind::MAKE, id, static_cast<int>(kind)); };
  const auto cascade = [](int id, bool on) { return makeOp(OpKind::CASCADE_OPACITY, id, on ? 1 : 0); };
  const auto hold = [](int holder, int id) { return makeOp(OpKind::ADD_PROTECTED, id, 0, holder); };
  const auto add = [](int parent, int id) { return makeOp(OpKind::ADD, id, 0, parent); };
  struct Case {
    const char* name;
    std::vector<Op> ops;
    int node;
    GLubyte opacity;
  };
  const Case cases[] = {
      // h (not cascading) holds p (cascading, 167), which holds q (cascading,
      // 0); n under q switches its cascade on and off, then p is given a
      // child: q passes 0 again.
      {"a grandchild of the held child, below a node it holds",
       {make(H, Make::PROTECTED), add(0, H), make(P, Make::PROTECTED), cascade(P, true),
        makeOp(OpKind::OPACITY, P, 167), hold(H, P), make(Q, Make::PROTECTED), cascade(Q, true),
        makeOp(OpKind::OPACITY, Q, 0), hold(P, Q), make(N, Make::SPRITE), add(Q, N), cascade(N, true),
        cascade(N, false), make(OTHER, Make::NODE), add(P, OTHER)},
       N,
       0},
      // h (not cascading) holds p (cascading, 128), which holds its sprite;
      // the sprite switches its cascade on and off, then p is given a child:
      // the sprite takes 128 again.
      {"a plain node the held child holds",
       {make(H, Make::PROTECTED), add(0, H), make(P, Make::PROTECTED), cascade(P, true),
        makeOp(OpKind::OPACITY, P, 128), hold(H, P), cascade(P_SPRITE, true), cascade(P_SPRITE, false),
        make(OTHER, Make::NODE), add(P, OTHER)},
       P_SPRITE,
       128},
      // h (not cascading, 128) is owed full opacity by the root when q is
      // added to it: the eager rules gave h that before q came, and only h's
      // protected children of then took h's 128.
      {"a protected child added under a holder still owed values",
       {make(H, Make::PROTECTED), makeOp(OpKind::OPACITY, H, 128), add(0, H), make(Q, Make::NODE), hold(H, Q)},
       Q,
       255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      World world(pictures, kite::Director::getInstance()->getRenderer());
      std::vector<Op> ops = c.ops;
      for (const Op& o : {makeOp(OpKind::READ, c.node), makeOp(OpKind::FRAME, -1), makeOp(OpKind::READ, c.node)}) {
        ops.push_back(o);
      }
      for (const Op& o : ops) EXPECT_EQ(world.apply(o), "") << cascade_world::describe(o);
      EXPECT_EQ(world.model().at(c.node).displayedOpacity, c.opacity);
    }
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

}  // namespace cascade_differential_test

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "particle3d/ParticlePool.h"

namespace kite {
namespace {

// A particle that knows its name and counts its deletion.
struct NamedParticle : Particle3D {
  NamedParticle(char name, int* deletions) : name(name), deletions(deletions) {}
  ~NamedParticle() override { ++*deletions; }
  char name;
  int* deletions;
};

std::string namesFrom(Particle3D* first) {
  std::string names;
  for (Particle3D* p = first; p != nullptr; p = ParticlePool::getNextInList(p))
    names += static_cast<NamedParticle*>(p)->name;
  return names;
}

struct PoolFixture : ::testing::Test {
  // Pool with `active` activated of the given particle names.
  void fill(const std::string& names, size_t active) {
    for (char name : names) pool.addFree(new NamedParticle(name, &deletions));
    for (size_t i = 0; i < active; ++i) pool.activateFirstFree();
  }
  ~PoolFixture() override { pool.destroyAll(); }

  int deletions = 0;
  ParticlePool pool;
};

TEST_F(PoolFixture, ActivationTakesTheFirstFreeAndKeepsEmissionOrder) {
  fill("ABCD", 3);
  EXPECT_EQ(namesFrom(pool.getFirstActive()), "ABC");
  EXPECT_EQ(namesFrom(pool.getFirstFree()), "D");
  EXPECT_EQ(pool.getActiveParticleCount(), 3u);
  EXPECT_NE(pool.activateFirstFree(), nullptr);
  EXPECT_EQ(pool.activateFirstFree(), nullptr);  // free list empty: nothing happens
  EXPECT_EQ(namesFrom(pool.getFirstActive()), "ABCD");
}

// A walk over A, B, C, D retiring the particles marked in `retire`: every
// particle is visited once, in order, and the retired ones end the free
// list in retirement order.
TEST_F(PoolFixture, RetiringDuringAWalkVisitsEveryParticleOnce) {
  struct Case {
    std::string retire;
    std::string freeAfter;
  };
  const Case cases[] = {
      {"A", "A"}, {"B", "B"}, {"D", "D"}, {"AB", "AB"}, {"AD", "AD"}, {"BC", "BC"}, {"ABCD", "ABCD"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("retire " + c.retire);
    ParticlePool walkPool;
    int deleted = 0;
    for (char name : std::string("ABCD")) walkPool.addFree(new NamedParticle(name, &deleted));
    for (int i = 0; i < 4; ++i) walkPool.activateFirstFree();

    std::string visited;
    for (Particle3D* p = walkPool.getFirst(); p != nullptr; p = walkPool.getNext()) {
      const char name = static_cast<NamedParticle*>(p)->name;
      visited += name;
      if (c.retire.find(name) != std::string::npos) walkPool.retireCurrent();
    }
    EXPECT_EQ(visited, "ABCD");
    EXPECT_EQ(namesFrom(walkPool.getFirstFree()), c.freeAfter);
    std::string kept;
    for (char name : std::string("ABCD"))
      if (c.retire.find(name) == std::string::npos) kept += name;
    EXPECT_EQ(namesFrom(walkPool.getFirstActive()), kept);
    walkPool.destroyAll();
    EXPECT_EQ(deleted, 4);
  }
}

TEST_F(PoolFixture, RetiringMovesTheCursorToThePredecessorOrTheEnd) {
  fill("ABC", 3);
  pool.getFirst();
  Particle3D* b = pool.getNext();
  pool.retireCurrent();
  EXPECT_EQ(static_cast<NamedParticle*>(pool.getCurrent())->name, 'A');
  EXPECT_EQ(namesFrom(pool.getFirstFree()), "B");
  Particle3D* c = pool.getNext();
  EXPECT_EQ(static_cast<NamedParticle*>(c)->name, 'C');
  pool.retireCurrent();
  EXPECT_EQ(pool.getCurrent(), nullptr);  // at the end: the walk is over
  EXPECT_EQ(pool.getNext(), nullptr);
  EXPECT_EQ(namesFrom(pool.getFirstFree()), "BC");
  EXPECT_NE(b, c);
}

TEST_F(PoolFixture, RetireWithoutACursorDoesNothing) {
  fill("AB", 2);
  pool.retireCurrent();  // cursor before the first
  EXPECT_EQ(pool.getActiveParticleCount(), 2u);
  ParticlePool empty;
  empty.getFirst();
  empty.retireCurrent();
  EXPECT_EQ(empty.getNext(), nullptr);
}

TEST_F(PoolFixture, RetireAllKeepsOrderAndDestroyAllDeletesEveryParticle) {
  fill("ABCDE", 3);
  pool.retireAll();
  EXPECT_TRUE(pool.empty());
  EXPECT_EQ(namesFrom(pool.getFirstFree()), "DEABC");
  pool.activateFirstFree();
  pool.destroyAll();
  EXPECT_EQ(deletions, 5);
  EXPECT_EQ(pool.getFirstFree(), nullptr);
  EXPECT_EQ(pool.getFirst(), nullptr);
}

TEST_F(PoolFixture, AMovedPoolKeepsItsParticles) {
  fill("AB", 1);
  ParticlePool moved(std::move(pool));
  EXPECT_EQ(namesFrom(moved.getFirstActive()), "A");
  EXPECT_EQ(namesFrom(moved.getFirstFree()), "B");
  EXPECT_EQ(pool.getFirstFree(), nullptr);
  moved.destroyAll();
  EXPECT_EQ(deletions, 2);
}

// A default-built particle, as blocks need, counting its deletion.
struct BlockParticle : Particle3D {
  ~BlockParticle() override { ++blockDeletions; }
  static int blockDeletions;
};
int BlockParticle::blockDeletions = 0;

// A block joins the free list after the particles already there, in
// address order, is walked like them, survives a move, and is deleted
// once, whole, beside the particles added one by one.
TEST_F(PoolFixture, ABlockIsPooledLikeSingleParticlesAndDeletedWhole) {
  BlockParticle::blockDeletions = 0;
  fill("A", 0);
  EXPECT_EQ(pool.addFreeBlock<BlockParticle>(0), nullptr);
  BlockParticle* block = pool.addFreeBlock<BlockParticle>(3);
  ASSERT_NE(block, nullptr);
  std::vector<Particle3D*> expected{pool.getFirstFree(), &block[0], &block[1], &block[2]};
  std::vector<Particle3D*> freeList;
  for (Particle3D* p = pool.getFirstFree(); p != nullptr; p = ParticlePool::getNextInList(p)) freeList.push_back(p);
  EXPECT_EQ(freeList, expected);

  for (int i = 0; i < 3; ++i) pool.activateFirstFree();
  pool.getFirst();
  pool.getNext();
  pool.retireCurrent();  // block[0] goes back to the free list
  ParticlePool moved(std::move(pool));
  EXPECT_EQ(moved.getActiveParticleCount(), 2u);
  EXPECT_EQ(moved.getFreeParticleCount(), 2u);
  moved.destroyAll();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(BlockParticle::blockDeletions, 3);
  pool.destroyAll();  // the moved-from pool owns nothing
  EXPECT_EQ(BlockParticle::blockDeletions, 3);
}

}  // namespace
}  // namespace kite

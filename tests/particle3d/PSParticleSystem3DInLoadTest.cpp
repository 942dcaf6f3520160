// What a loaded system builds at its first frames is built, and drawn,
// while its load is open: the clones of its emitted techniques with the
// affectors they copy, and the chains of its trails and beams. After that its updates build nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRender.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

using Kind = LoadAllowance::Kind;

// "carrier" emits up to 6 clones of "spark", each copying its 3 affectors.
constexpr char kClones[] =
    "system Clones {\n"
    " technique carrier { visual_particle_quota 4\n emitted_technique_quota 6\n"
    "  emitter Point launcher { emission_rate 50\n emits technique_particle spark } }\n"
    " technique spark { visual_particle_quota 3\n emitter Point e { emission_rate 10 }\n"
    "  affector LinearForce f { force_vector 0 1 0 }\n affector Scale s { xyz_scale 2 }\n"
    "  affector Scale t { xyz_scale 1 } } }\n";
constexpr size_t kAffectorsInPlay = 3 + 6 * 3;

template <typename Action>
void forEachCarried(PSParticleSystem3D* system, Action action) {
  for (const auto& entry : system->getEmittedSystemPools()) {
    for (Particle3D* first : {entry.second.getFirstActive(), entry.second.getFirstFree()}) {
      for (Particle3D* p = first; p != nullptr; p = ParticlePool::getNextInList(p))
        action(static_cast<PSParticleSystem3D*>(static_cast<PSParticle3D*>(p)->emittedObject));
    }
  }
}

// Clones carried anywhere in the tree, and affectors of the tree and of
// every clone.
struct Built {
  size_t clones = 0;
  size_t affectors = 0;
};

void count(PSParticleSystem3D* system, Built& built) {
  built.affectors += system->getAffectors().size();
  for (Node* child : system->getChildren()) count(static_cast<PSParticleSystem3D*>(child), built);
  forEachCarried(system, [&built](PSParticleSystem3D* carried) {
    ++built.clones;
    count(carried, built);
  });
}

Built builtBy(PSParticleSystem3D* system) {
  Built built;
  count(system, built);
  return built;
}

// Steps the system node and each technique, as the scheduler does.
void play(PSParticleSystem3D* system, int frames) {
  for (int i = 0; i < frames; ++i) {
    system->update(0.1f);
    for (Node* child : system->getChildren()) child->update(0.1f);
  }
}

int carriedAlive(PSParticleSystem3D* system) {
  return static_cast<int>(system->getEmittedSystemPool("spark").getActiveParticleCount());
}

struct PSParticleSystem3DInLoadTest : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  ~PSParticleSystem3DInLoadTest() override {
    LoadAllowance::resetLimits();
    PoolManager::getInstance()->getCurrentPool()->clear();
  }
  testing_support::TempDir root;
};

TEST_F(PSParticleSystem3DInLoadTest, ClonesAndWhatTheyCopyAreDrawnAtLoadAndPlayBuildsNoMore) {
  const std::string script = root.write("scripts/clones.pu", kClones);
  for (const bool nested : {true, false}) {
    SCOPED_TRACE(nested ? "named by a file" : "loaded on its own");
    PSParticleSystem3D* system = nullptr;
    uint64_t drawn = kAffectorsInPlay;
    if (nested) {
      // As a layout's reader makes it.
      LoadAllowance::Scope load("layout");
      system = PSParticleSystem3D::create();
      ASSERT_TRUE(system->initWithFilePath(script));
      system->startParticleSystem();
      ASSERT_TRUE(load.prepareNodes());
      drawn = LoadAllowance::drawn(Kind::AFFECTORS);
    } else {
      system = PSParticleSystem3D::create();
      ASSERT_TRUE(system->initWithFilePath(script));
      system->startParticleSystem();
    }
    EXPECT_EQ(drawn, kAffectorsInPlay);
    EXPECT_EQ(builtBy(system).clones, 6u);
    EXPECT_EQ(builtBy(system).affectors, kAffectorsInPlay);

    play(system, 5);
    PSParticleSystem3D* carrier = static_cast<PSParticleSystem3D*>(system->getChildren().at(0));
    EXPECT_GT(carriedAlive(carrier), 0);
    EXPECT_EQ(builtBy(system).clones, 6u);
    EXPECT_EQ(builtBy(system).affectors, kAffectorsInPlay);
  }
}

// Clones past the load's budget refuse it with one line naming the script,
// and the system stays inert: its updates build and emit nothing.
TEST_F(PSParticleSystem3DInLoadTest, ClonesPastTheBudgetRefuseTheLoadAndLeaveTheSystemInert) {
  const std::string script = root.write("scripts/clones.pu", kClones);
  LoadAllowance::setBudget(Kind::AFFECTORS, kAffectorsInPlay - 1);
  PSParticleSystem3D* system = nullptr;
  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope load("layout");
    system = PSParticleSystem3D::create();
    system->initWithFilePath(script);
    system->startParticleSystem();
    EXPECT_FALSE(load.prepareNodes());
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find(script), std::string::npos) << log;
  EXPECT_NE(log.find(std::to_string(kAffectorsInPlay - 1) + " affectors"), std::string::npos) << log;

  const Built atLoad = builtBy(system);
  play(system, 5);
  auto* carrier = static_cast<PSParticleSystem3D*>(system->getChildren().at(0));
  EXPECT_TRUE(carrier->isInert());
  EXPECT_EQ(carrier->getAliveParticleCount(), 0);
  EXPECT_EQ(builtBy(system).clones, atLoad.clones);
  EXPECT_EQ(builtBy(system).affectors, atLoad.affectors);
}

// A script is built whole or refused whole: a technique asking for more
// emitted techniques than its system's budget leaves, however many clones
// ask, or a quota past its budget, refuses the load with one line naming
// the script and the budget, on its own as named by a layout.
TEST_F(PSParticleSystem3DInLoadTest, APartPastItsBudgetRefusesTheWholeLoadWithOneLine) {
  ASSERT_NE(kite_test::glContext(), nullptr);  // the sphere renderer's program
  const struct {
    const char* name;
    const char* text;
    const char* line;
  } cases[] = {
      {"past90",
       "system past {\n"
       " technique a { visual_particle_quota 1\n emitted_technique_quota 910\n"
       "  emitter Point e { emits technique_particle leaf } }\n"
       " technique b { visual_particle_quota 1\n emitted_technique_quota 100\n"
       "  emitter Point e { emits technique_particle leaf } }\n"
       " technique leaf { visual_particle_quota 1 } }\n",
       " asks for 100 emitted techniques in technique \"b\", past the 90 left of its budget of 1000 emitted "
       "techniques"},
      // 100 clones each asking for 100 sphere clones: the tenth finds none
      // left.
      {"nested",
       "system nested {\n"
       " technique outer { visual_particle_quota 1\n emitted_technique_quota 100\n"
       "  emitter Point e { emits technique_particle middle } }\n"
       " technique middle { visual_particle_quota 1\n emitted_technique_quota 100\n"
       "  emitter Point e { emits technique_particle leaf } }\n"
       " technique leaf { visual_particle_quota 1\n renderer Sphere { } } }\n",
       " asks for 100 emitted techniques in technique \"middle\", past the 0 left of its budget of 1000 emitted "
       "techniques"},
      {"quota", "system quota { technique t { emitted_technique_quota 1001 } }\n",
       " sets emitted_technique_quota 1001, past the budget of 1000"},
  };
  for (const auto& c : cases) {
    const std::string script = root.write(std::string("scripts/") + c.name + ".pu", c.text);
    for (const bool nested : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (nested ? ", named by a file" : ", loaded on its own"));
      PSParticleSystem3D* system = nullptr;
      bool loaded = true;
      testing::internal::CaptureStdout();
      {
        std::optional<LoadAllowance::Scope> layout;
        if (nested) layout.emplace("layout");
        system = PSParticleSystem3D::create();
        loaded = system->initWithFilePath(script);
        if (nested) loaded = layout->prepareNodes();
      }
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_FALSE(loaded);
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      EXPECT_NE(log.find(script + c.line), std::string::npos) << log;
      for (Node* child : system->getChildren()) EXPECT_TRUE(static_cast<PSParticleSystem3D*>(child)->isInert());
      PoolManager::getInstance()->getCurrentPool()->clear();
    }
  }
}

// A ribbon trail builds a node per chain each time its system starts: a
// loaded system draws them at load, and a script whose chains pass the
// budget is refused there, before any start.
TEST_F(PSParticleSystem3DInLoadTest, ChainsATrailBuildsAtEachStartAreDrawnAtLoad) {
  const std::string script = root.write(
      "scripts/trails.pu",
      "system Trails {\n technique t { visual_particle_quota 300\n renderer RibbonTrail { max_elements 1 }\n"
      "  emitter Point e { emission_rate 10 } } }\n");
  PSParticleSystem3D* system = nullptr;
  uint64_t drawnByPreparing = 0;
  {
    LoadAllowance::Scope load("layout");
    system = PSParticleSystem3D::create();
    ASSERT_TRUE(system->initWithFilePath(script));
    const uint64_t before = LoadAllowance::drawn(Kind::NODES);
    ASSERT_TRUE(load.prepareNodes());
    drawnByPreparing = LoadAllowance::drawn(Kind::NODES) - before;
  }
  // A node for each of the 300 chains, and the trails' own.
  EXPECT_EQ(drawnByPreparing, 301u);

  LoadAllowance::setBudget(Kind::NODES, 200);
  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope load("layout");
    system = PSParticleSystem3D::create();
    system->initWithFilePath(script);
    EXPECT_FALSE(load.prepareNodes());
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find(script + " passes the load's budget of 200 nodes"), std::string::npos) << log;
}

// Ribbon trails and beams build chains of vertices each time their system
// starts: a loaded system draws their bytes at load, and a script whose
// chains pass the budget is refused there, with one line.
TEST_F(PSParticleSystem3DInLoadTest, ChainBytesOfTrailsAndBeamsAreDrawnAtLoad) {
  // 300 chains of 10 elements, two vertices an element at the least.
  const uint64_t vertexBytes = 300 * 10 * 2 * sizeof(ParticleVertex);
  for (const std::string type : {"RibbonTrail", "Beam"}) {
    SCOPED_TRACE(type);
    const std::string script = root.write(
        "scripts/" + type + ".pu", "system Chains {\n technique t { visual_particle_quota 300\n renderer " + type +
                                       " { max_elements 10 }\n  emitter Point e { emission_rate 10 } } }\n");
    uint64_t drawn = 0;
    {
      LoadAllowance::Scope load("layout");
      ASSERT_TRUE(PSParticleSystem3D::create()->initWithFilePath(script));
      ASSERT_TRUE(load.prepareNodes());
      drawn = LoadAllowance::drawn(Kind::BUFFER_BYTES);
    }
    EXPECT_GE(drawn, vertexBytes);

    LoadAllowance::setBudget(Kind::BUFFER_BYTES, vertexBytes - 1);
    testing::internal::CaptureStdout();
    {
      LoadAllowance::Scope load("layout");
      PSParticleSystem3D::create()->initWithFilePath(script);
      EXPECT_FALSE(load.prepareNodes());
    }
    const std::string log = testing::internal::GetCapturedStdout();
    LoadAllowance::resetLimits();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(script + " passes the load's budget of " + std::to_string(vertexBytes - 1) + " buffer bytes"),
              std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace kite

// A 3D particle slot counts against the load's particles at what its
// renderer draws for it each frame, its technique's emitted clones
// included: a box's six faces, a sphere's bands, a full chain's segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PSRenderTestSupport.h"
#include "base/LoadAllowance.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "platform/TempDir.h"
#include "support/LoadStateRestorer.h"

namespace kite {
namespace ps_particle_quads_test {

using Kind = LoadAllowance::Kind;

constexpr uint64_t kSystemPool = 500;
constexpr uint64_t kCarrierQuota = 4;
constexpr uint64_t kClones = 3;
constexpr uint64_t kQuota = 40;

// "carrier" emits three clones of "spark", whose 40 particles are drawn by
// `renderer` (none when empty). Besides the sparks, the load counts the
// system's own pool, the carrier's and its three carrying particles.
std::string sparksDrawnBy(const std::string& renderer) {
  return "system Sparks {\n"
         " technique carrier { visual_particle_quota 4\n emitted_technique_quota 3\n"
         "  emitter Point launcher { emission_rate 50\n emits technique_particle spark } }\n"
         " technique spark { visual_particle_quota 40\n emitter Point e { emission_rate 10 }\n" +
         renderer + " } }\n";
}

uint64_t particlesCounted(uint64_t quadsEach) {
  return kSystemPool + kCarrierQuota + kClones + (1 + kClones) * kQuota * quadsEach;
}

struct QuadsCase {
  const char* name;
  const char* renderer;
  uint64_t quadsEach;
};
// A sphere's 16 bands of 17 quads, as built; a chain of 5 elements has 4
// segments. A technique drawing nothing still holds its slots.
const QuadsCase kCases[] = {
    {"billboard", "renderer Billboard { }", 1},
    {"box", "renderer Box { }", 6},
    {"sphere", "renderer Sphere { }", 16 * 17},
    {"ribbon trail", "renderer RibbonTrail { max_elements 5 }", 4},
    {"beam", "renderer Beam { max_elements 5 }", 4},
    {"no renderer", "", 1},
};

struct PSParticleQuadsInLoadTest : ps_render_test_support::GLRenderFixture {
  ~PSParticleQuadsInLoadTest() override { LoadAllowance::resetLimits(); }

  // Loads the script as a layout naming it does: what preparing the
  // layout's nodes answered, the particles it drew and the lines logged.
  struct Loaded {
    bool ok = false;
    uint64_t particles = 0;
    std::string log;
  };
  Loaded loadInLayout(const std::string& script) {
    Loaded loaded;
    testing::internal::CaptureStdout();
    {
      LoadAllowance::Scope load("layout");
      PSParticleSystem3D::create()->initWithFilePath(script);
      loaded.ok = load.prepareNodes();
      loaded.particles = LoadAllowance::drawn(Kind::PARTICLES);
    }
    loaded.log = testing::internal::GetCapturedStdout();
    return loaded;
  }

  kite_test::LoadStateRestorer restorer;
  testing_support::TempDir root;
};

TEST_F(PSParticleQuadsInLoadTest, ASlotCountsTheQuadsItsRendererDraws) {
  for (const QuadsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = loadInLayout(root.write(std::string("scripts/") + c.name + ".pu", sparksDrawnBy(c.renderer)));
    EXPECT_TRUE(loaded.ok) << loaded.log;
    EXPECT_EQ(loaded.particles, particlesCounted(c.quadsEach));
  }
}

// A budget the sparks fit as billboards: drawn by anything heavier they
// refuse the load with one line that names the script and says why, at
// the script when its own quotas do not fit, at a clone when the clones'
// do not.
TEST_F(PSParticleQuadsInLoadTest, SlotsThatFitAsBillboardsAreRefusedWhenTheirRendererDrawsMore) {
  const uint64_t budget = 1000;
  ASSERT_GE(budget, particlesCounted(1));
  for (const QuadsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    LoadAllowance::setBudget(Kind::PARTICLES, budget);
    const std::string script = root.write(std::string("scripts/") + c.name + ".pu", sparksDrawnBy(c.renderer));
    const Loaded loaded = loadInLayout(script);
    LoadAllowance::resetLimits();
    if (c.quadsEach == 1) {
      EXPECT_TRUE(loaded.ok) << loaded.log;
      continue;
    }
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(std::count(loaded.log.begin(), loaded.log.end(), '\n'), 1) << loaded.log;
    EXPECT_NE(loaded.log.find("layout refused: " + script + " asks for "), std::string::npos) << loaded.log;
    EXPECT_NE(loaded.log.find(" quads a frame (a box or sphere particle counts as its quads), past the "),
              std::string::npos)
        << loaded.log;
    EXPECT_NE(loaded.log.find("of the load's budget of 1000 particles"), std::string::npos) << loaded.log;
  }
}

}  // namespace ps_particle_quads_test
}  // namespace kite

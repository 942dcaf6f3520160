// Billboard, box and sphere renderers of a loaded system, emitted clones
// included, build their lists and buffers in the load: all of them are
// drawn together before any is built, so a load that cannot hold them all
// builds none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PSRenderTestSupport.h"
#include "base/LoadAllowance.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DEntityRender.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"

namespace kite {
namespace {

using Kind = LoadAllowance::Kind;

constexpr size_t kClones = 3;
constexpr size_t kQuota = 40;

// "carrier" emits up to three clones of "spark", each with its own
// renderer of `type` for 40 particles.
std::string clonesOf(const std::string& type) {
  return "system Clones {\n"
         " technique carrier { visual_particle_quota 4\n emitted_technique_quota " +
         std::to_string(kClones) +
         "\n"
         "  emitter Point launcher { emission_rate 50\n emits technique_particle spark } }\n"
         " technique spark { visual_particle_quota " +
         std::to_string(kQuota) + "\n emitter Point e { emission_rate 10 }\n renderer " + type + " { } } }\n";
}

// The renderers of every clone the carrier holds.
std::vector<PSParticle3DEntityRender*> cloneRenders(PSParticleSystem3D* system) {
  std::vector<PSParticle3DEntityRender*> renders;
  auto* carrier = static_cast<PSParticleSystem3D*>(system->getChildren().at(0));
  const ParticlePool& pool = carrier->getEmittedSystemPool("spark");
  for (Particle3D* first : {pool.getFirstActive(), pool.getFirstFree()}) {
    for (Particle3D* p = first; p != nullptr; p = ParticlePool::getNextInList(p)) {
      auto* clone = static_cast<PSParticleSystem3D*>(static_cast<PSParticle3D*>(p)->emittedObject);
      renders.push_back(dynamic_cast<PSParticle3DEntityRender*>(clone->getRender()));
    }
  }
  return renders;
}

struct EntityCase {
  const char* type;
  size_t verticesPerSlot;
  size_t indicesPerSlot;
  // The sphere's one unit sphere, besides its slots.
  size_t templateVertices;
};
const EntityCase kCases[] = {{"Billboard", 4, 6, 0}, {"Box", 8, 36, 0}, {"Sphere", 289, 1632, 289}};

// What one renderer's lists hold, in bytes; the driver's copies are drawn
// with them, at the kind's cost.
uint64_t listBytes(const EntityCase& c) {
  return kQuota * (c.verticesPerSlot * sizeof(ParticleVertex) + c.indicesPerSlot * sizeof(uint16_t)) +
         c.templateVertices * sizeof(ParticleVertex);
}

struct PSEntityRenderInLoadTest : ps_render_test_support::GLRenderFixture {
  ~PSEntityRenderInLoadTest() override { LoadAllowance::resetLimits(); }

  // Loads the script as a layout naming it does; `ok` is what preparing
  // the layout's nodes answered, `drawn` the buffer bytes it drew.
  PSParticleSystem3D* loadInLayout(const std::string& script, bool* ok, uint64_t* drawn) {
    LoadAllowance::Scope load("layout");
    PSParticleSystem3D* system = PSParticleSystem3D::create();
    system->initWithFilePath(script);
    *ok = load.prepareNodes();
    *drawn = LoadAllowance::drawn(Kind::BUFFER_BYTES);
    return system;
  }

  testing_support::TempDir root;
};

TEST_F(PSEntityRenderInLoadTest, EveryClonesRendererIsBuiltAndDrawnAtLoad) {
  for (const EntityCase& c : kCases) {
    SCOPED_TRACE(c.type);
    const std::string script = root.write(std::string("scripts/") + c.type + ".pu", clonesOf(c.type));
    bool ok = false;
    uint64_t drawn = 0;
    PSParticleSystem3D* system = loadInLayout(script, &ok, &drawn);
    ASSERT_TRUE(ok);
    EXPECT_EQ(drawn, kClones * listBytes(c));
    const std::vector<PSParticle3DEntityRender*> renders = cloneRenders(system);
    ASSERT_EQ(renders.size(), kClones);
    for (PSParticle3DEntityRender* render : renders) {
      ASSERT_NE(render, nullptr);
      // Built before any particle lives or any frame draws.
      EXPECT_EQ(render->getSlotCount(), kQuota);
      EXPECT_NE(render->getVertexBuffer(), nullptr);
      EXPECT_NE(render->getIndexBuffer(), nullptr);
      EXPECT_EQ(render->getVertices().size(), kQuota * c.verticesPerSlot);
      EXPECT_EQ(render->getIndices().size(), kQuota * c.indicesPerSlot);
    }
  }
}

// Room for two clones' renderers but not three: the load is refused with
// one line naming the script and the budget, and none of them is built.
TEST_F(PSEntityRenderInLoadTest, RenderersPastTheBudgetTogetherAreRefusedBeforeAnyIsBuilt) {
  for (const EntityCase& c : kCases) {
    SCOPED_TRACE(c.type);
    const std::string script = root.write(std::string("scripts/") + c.type + ".pu", clonesOf(c.type));
    const uint64_t budget = (kClones - 1) * listBytes(c);
    LoadAllowance::setBudget(Kind::BUFFER_BYTES, budget);
    bool ok = true;
    uint64_t drawn = 0;
    testing::internal::CaptureStdout();
    PSParticleSystem3D* system = loadInLayout(script, &ok, &drawn);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(script + " passes the load's budget of " + std::to_string(budget) + " buffer bytes"),
              std::string::npos)
        << log;
    EXPECT_EQ(drawn, 0u);
    const std::vector<PSParticle3DEntityRender*> renders = cloneRenders(system);
    EXPECT_EQ(renders.size(), kClones);
    for (PSParticle3DEntityRender* render : renders) {
      EXPECT_EQ(render->getSlotCount(), 0u);
      EXPECT_EQ(render->getVertexBuffer(), nullptr);
      EXPECT_TRUE(render->getVertices().empty());
    }
    auto* carrier = static_cast<PSParticleSystem3D*>(system->getChildren().at(0));
    EXPECT_TRUE(carrier->isInert());
  }
}

// 1,000 clones whose Box renderers draw at the first frame: every list and
// buffer they draw with was made at load, so the frame makes none.
struct PSEntityRenderFirstFrameTest : ps_render_test_support::PSRenderPictureFixture {
  ~PSEntityRenderFirstFrameTest() override { LoadAllowance::resetLimits(); }
};

TEST_F(PSEntityRenderFirstFrameTest, ABoxClonesFirstFrameMakesNoBuffer) {
  constexpr size_t kBoxClones = 1000;
  const std::string script = root.write(
      "scripts/boxes.pu",
      "system Boxes {\n technique launcher { visual_particle_quota 1\n emitted_technique_quota 1000\n"
      "  emitter Point e { emission_rate 100000\n emits technique_particle spark } }\n"
      " technique spark { visual_particle_quota 2\n emitter Point e { emission_rate 100 }\n renderer Box { } } }\n");
  PSParticleSystem3D* system = nullptr;
  {
    // As a layout's reader makes it.
    LoadAllowance::Scope load("layout");
    system = PSParticleSystem3D::create();
    ASSERT_TRUE(system->initWithFilePath(script));
    system->startParticleSystem();
    ASSERT_TRUE(load.prepareNodes());
  }
  scene->addChild(system);
  // Every clone emitted, each with live boxes, before the first frame.
  for (int step = 0; step < 2; ++step) {
    for (Node* child : system->getChildren()) child->update(0.1f);
  }
  const std::vector<PSParticle3DEntityRender*> renders = cloneRenders(system);
  ASSERT_EQ(renders.size(), kBoxClones);
  std::vector<VertexBuffer*> builtAtLoad;
  for (PSParticle3DEntityRender* render : renders) builtAtLoad.push_back(render->getVertexBuffer());
  auto* carrier = static_cast<PSParticleSystem3D*>(system->getChildren().at(0));
  ASSERT_EQ(carrier->getEmittedSystemPool("spark").getActiveParticleCount(), kBoxClones);

  kite_test::GLCallRecorder calls;
  Director::getInstance()->mainLoop();
  int boxDraws = 0;
  for (const kite_test::RecordedGLCall& call : calls.calls()) {
    // Two boxes of 36 indices each.
    boxDraws += call.call == kite_test::GLCall::DrawElements && call.args.at(1) == 2 * 36;
  }
  EXPECT_EQ(boxDraws, static_cast<int>(kBoxClones)) << "each clone draws its two boxes";
  EXPECT_EQ(calls.count(kite_test::GLCall::GenBuffers), 0);
  EXPECT_EQ(calls.count(kite_test::GLCall::BufferData), 0);
  size_t remade = 0;
  for (size_t i = 0; i < renders.size(); ++i) remade += renders[i]->getVertexBuffer() != builtAtLoad[i];
  EXPECT_EQ(remade, 0u);
}

}  // namespace
}  // namespace kite

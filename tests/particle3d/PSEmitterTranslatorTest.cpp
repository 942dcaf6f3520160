/*
 * Tests how emitter scripts are translated: the keywords each emitter type accepts, the common
 * keywords and their malformed forms, and how emitted techniques and emitters are linked when
 * techniques are prepared. translate builds a new system and passes the compiled nodes to the
 * PSTranslateManager singleton. technique() reads the system's children back by index as
 * techniques. emitterOf wraps a body in a one-technique system and returns that technique's first
 * emitter, or null if none was made. Teardown clears the current autorelease pool, which frees the
 * systems each translate call leaves behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSBoxEmitter.h"
#include "particle3d/script/PSCircleEmitter.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSEmitterManager.h"
#include "particle3d/script/PSLineEmitter.h"
#include "particle3d/script/PSMeshSurfaceEmitter.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSPointEmitter.h"
#include "particle3d/script/PSPositionEmitter.h"
#include "particle3d/script/PSSlaveEmitter.h"
#include "particle3d/script/PSSphereSurfaceEmitter.h"
#include "particle3d/script/PSTranslateManager.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

using script_test_support::compileText;

struct EmitterTranslationFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  // The techniques of a translated system, the system retained.
  PSParticleSystem3D* translate(const std::string& text) {
    // Each call replaces system, and the previous one is left to the pool cleared at teardown.
    system = PSParticleSystem3D::create();
    PSTranslateManager::getInstance()->translateParticleSystem(system, compileText(compiler, text));
    return system;
  }
  PSParticleSystem3D* technique(size_t index = 0) const {
    // dynamic_cast gives null for a child that is not a technique.
    return dynamic_cast<PSParticleSystem3D*>(system->getChildren().at(static_cast<ssize_t>(index)));
  }
  // The first emitter of a one-technique script around `body`.
  PSEmitter* emitterOf(const std::string& body) {
    translate("system s { technique t { " + body + " } }");
    const auto& emitters = technique()->getEmitters();
    // An unknown emitter type adds no emitter, so null is returned rather than the front of an
    // empty list.
    return emitters.empty() ? nullptr : emitters.front();
  }
  ~EmitterTranslationFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  PSScriptCompiler compiler;
  PSParticleSystem3D* system = nullptr;
};

TEST_F(EmitterTranslationFixture, EachTypeTakesItsOwnKeywords) {
  struct Case {
    std::string script;
    std::function<void(PSEmitter*)> check;
  };
  const std::vector<Case> cases = {
      {"emitter Box b { box_width 4\n box_em_height 6\n box_depth x }",
       [](PSEmitter* e) {
         auto* box = dynamic_cast<PSBoxEmitter*>(e);
         ASSERT_NE(box, nullptr);
         EXPECT_EQ(box->getWidth(), 4.0f);
         EXPECT_EQ(box->getHeight(), 6.0f);
         // The non-number depth "x" is rejected, so the box keeps its depth of 100.
         EXPECT_EQ(box->getDepth(), 100.0f);
       }},
      {"emitter Circle c { radius 3\n step 0.5\n angle 1.5\n circle_em_random false\n normal 0 0 1 }",
       [](PSEmitter* e) {
         auto* circle = dynamic_cast<PSCircleEmitter*>(e);
         ASSERT_NE(circle, nullptr);
         EXPECT_EQ(circle->getRadius(), 3.0f);
         EXPECT_EQ(circle->getStep(), 0.5f);
         EXPECT_FALSE(circle->isRandom());
         EXPECT_EQ(circle->getNormal(), Vec3(0.0f, 0.0f, 1.0f));
         // "angle" is the common spread angle; only the circle keyword sets the circle's.
         EXPECT_EQ(circle->getCircleAngle(), 0.0f);
         EXPECT_EQ(circle->getDynAngle()->getValue(), 1.5f);
       }},
      {"emitter Circle c { circle_em_angle 1.5 }",
       [](PSEmitter* e) { EXPECT_EQ(static_cast<PSCircleEmitter*>(e)->getCircleAngle(), 1.5f); }},
      {"emitter Line l { end 10 0 0\n max_increment 3\n line_em_min_increment 2\n max_deviation 1 }",
       [](PSEmitter* e) {
         auto* line = dynamic_cast<PSLineEmitter*>(e);
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->getEnd(), Vec3(10.0f, 0.0f, 0.0f));
         // The line accepts both the plain and the prefixed increment keywords.
         EXPECT_EQ(line->getMaxIncrement(), 3.0f);
         EXPECT_EQ(line->getMinIncrement(), 2.0f);
         EXPECT_EQ(line->getMaxDeviation(), 1.0f);
       }},
      {"emitter Point p { }", [](PSEmitter* e) { EXPECT_NE(dynamic_cast<PSPointEmitter*>(e), nullptr); }},
      {"emitter Position p { add_position 1 2 3\n add_position 4 5 6\n random_position false }",
       [](PSEmitter* e) {
         auto* positions = dynamic_cast<PSPositionEmitter*>(e);
         ASSERT_NE(positions, nullptr);
         EXPECT_EQ(positions->getPositions().size(), 2u);
         EXPECT_FALSE(positions->isRandomized());
       }},
      {"emitter SphereSurface s { sphere_surface_em_radius 7 }",
       [](PSEmitter* e) { EXPECT_EQ(dynamic_cast<PSSphereSurfaceEmitter*>(e)->getRadius(), 7.0f); }},
      {"emitter MeshSurface m { mesh_name rock.obj\n mesh_surface_distribution edge\n mesh_surface_scale 2 2 2 }",
       [](PSEmitter* e) {
         auto* mesh = dynamic_cast<PSMeshSurfaceEmitter*>(e);
         ASSERT_NE(mesh, nullptr);
         EXPECT_EQ(mesh->getMeshName(), "rock.obj");
         EXPECT_EQ(mesh->getDistribution(), uint32_t(PSMeshSurfaceEmitter::MSD_EDGE));
         EXPECT_EQ(mesh->getScale(), Vec3(2.0f, 2.0f, 2.0f));
       }},
      {"emitter Slave s { master_technique_name fire\n master_emitter_name sparks }",
       [](PSEmitter* e) {
         auto* slave = dynamic_cast<PSSlaveEmitter*>(e);
         ASSERT_NE(slave, nullptr);
         EXPECT_EQ(slave->getMasterTechniqueName(), "fire");
         EXPECT_EQ(slave->getMasterEmitterName(), "sparks");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PSEmitter* emitter = emitterOf(c.script);
    ASSERT_NE(emitter, nullptr);
    // Every translated emitter is attached to the technique it was declared in.
    EXPECT_EQ(emitter->getParticleSystem(), technique());
    c.check(emitter);
  }
  EXPECT_EQ(emitterOf("emitter Vertex v { }"), nullptr);
  EXPECT_EQ(emitterOf("emitter Nothing v { }"), nullptr);
  // No translator is registered for "Vertex", so the manager returns null and the technique gets
  // no emitter.
  EXPECT_EQ(PSEmitterManager::getInstance()->getTranslator("Vertex"), nullptr);
}

TEST_F(EmitterTranslationFixture, CommonKeywordsAndTheirMalformedForms) {
  // When a keyword repeats, the later one wins, so the dyn_random rate replaces 5. A three-number
  // colour is rejected and the colour stays white. technique_particle with no name leaves the
  // emitter emitting visual particles with an empty name. direction is normalized as usual.
  PSEmitter* e = emitterOf(
      "emitter Point p {\n"
      " emission_rate 5\n emission_rate dyn_random { min 1\n max 2 }\n"
      " colour 1 0 0\n start_colour_range 1 0 0 1\n texture_coords 65537\n"
      " orientation 1 0 0 0\n direction 0 0 5\n position 1 2 3\n time_to_live 4\n"
      " enabled maybe\n force_emission true\n emits technique_particle\n"
      " duration 2\n particle_width 3\n camera_dependency { distance_threshold 2 }\n"
      "}");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getName(), "p");
  EXPECT_EQ(e->getEmitterType(), "Point");
  EXPECT_EQ(e->getDynEmissionRate()->getType(), DAT_RANDOM);
  EXPECT_EQ(e->getParticleColor(), Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(e->getParticleTextureCoords(), 1u);
  EXPECT_EQ(e->getParticleOrientation(), Quaternion());
  EXPECT_EQ(e->getParticleDirection(), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(e->getPosition(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(e->getDynTotalTimeToLive()->getValue(), 4.0f);
  EXPECT_EQ(e->getDynDuration()->getValue(), 2.0f);
  EXPECT_TRUE(e->isForceEmission());
  EXPECT_EQ(e->getEmitsType(), uint32_t(PSEmitter::EMITS_VISUAL_PARTICLE));
  EXPECT_EQ(e->getEmitsName(), "");
  // Any word but "true" disables, and that state is restored at every start.
  EXPECT_FALSE(e->isEnabled());
  e->notifyStart();
  EXPECT_FALSE(e->isEnabled());

  // A four-number colour is accepted. A plain emission_rate after a dyn_random one replaces it
  // with a fixed 7, so the last keyword wins in either order.
  e = emitterOf("emitter Point p { colour 1 0 0 1\n emission_rate dyn_random { min 1 }\n emission_rate 7 }");
  EXPECT_EQ(e->getParticleColor(), Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(e->getDynEmissionRate()->getType(), DAT_FIXED);
  EXPECT_EQ(e->getDynEmissionRate()->getValue(), 7.0f);
}

TEST_F(EmitterTranslationFixture, EmittedTechniquesAndEmittersResolveAtPreparation) {
  translate(
      "system s {\n"
      " technique a { emitter Point launcher { emits technique_particle b }\n"
      "   emitter Point outer { emits emitter_particle inner }\n emitter Point inner { } }\n"
      " technique b { emitter Point p { emits technique_particle missing } }\n"
      "}");
  // The system is started before any technique is prepared, and the emitted names stay unresolved
  // until prepare.
  system->startParticleSystem();
  PSParticleSystem3D* a = technique(0);
  PSParticleSystem3D* b = technique(1);
  EXPECT_EQ(a->getEmitters()[0]->getEmitsEntity(), nullptr);
  a->prepare();
  b->prepare();
  // Preparing links the launcher to technique b and marks b as emitted. The outer emitter is
  // linked to its sibling inner, which is also marked. The name "missing" matches nothing and
  // stays null.
  EXPECT_EQ(a->getEmitters()[0]->getEmitsEntity(), b);
  EXPECT_TRUE(b->isMarkedForEmission());
  EXPECT_EQ(a->getEmitters()[1]->getEmitsEntity(), a->getEmitters()[2]);
  EXPECT_TRUE(a->getEmitters()[2]->isMarkedForEmission());
  EXPECT_EQ(b->getEmitters()[0]->getEmitsEntity(), nullptr);
  // After preparation, each emitted pool exists with all of its slots free and none active.
  EXPECT_EQ(a->getEmittedSystemPool("b").getFreeParticleCount(), 10u);
  EXPECT_EQ(a->getEmittedEmitterPool("inner").getFreeParticleCount(), 50u);
  system->stopParticleSystem();
}

TEST_F(EmitterTranslationFixture, TechniquesEmittingThemselvesBuildFinitePools) {
  // Directly, and through another technique.
  translate(
      "system s {\n"
      " technique a { emitted_technique_quota 3\n emitter Point e { emits technique_particle a } }\n"
      " technique b { emitted_technique_quota 2\n emitter Point e { emits technique_particle c } }\n"
      " technique c { emitted_technique_quota 2\n emitter Point e { emits technique_particle b } }\n"
      "}");
  system->startParticleSystem();
  // Preparing each technique returns, even for a technique that emits itself and for b and c,
  // which emit each other.
  for (size_t i = 0; i < 3; ++i) technique(i)->prepare();
  // Each self or cyclic emission gets a pool holding exactly its technique's emitted quota: 3 for
  // a and 2 for c.
  EXPECT_EQ(technique(0)->getEmittedSystemPool("a").getFreeParticleCount(), 3u);
  EXPECT_EQ(technique(1)->getEmittedSystemPool("c").getFreeParticleCount(), 2u);
  system->stopParticleSystem();
}

}  // namespace
}  // namespace kite

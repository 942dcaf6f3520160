#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "particle3d/script/PSMaterial.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSScriptLexer.h"
#include "particle3d/script/PSScriptTranslator.h"
#include "particle3d/script/PSTranslateManager.h"
#include "platform/TempDir.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

using script_test_support::compileText;
using testing_support::TempDir;

// Translates script text into a fresh system node.
struct SystemTranslationFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  PSParticleSystem3D* translate(const std::string& text) {
    PSParticleSystem3D* system = PSParticleSystem3D::create();
    PSTranslateManager::getInstance()->translateParticleSystem(system, compileText(compiler, text));
    return system;
  }
  PSParticleSystem3D* technique(PSParticleSystem3D* system, size_t index = 0) {
    return dynamic_cast<PSParticleSystem3D*>(system->getChildren().at(static_cast<ssize_t>(index)));
  }
  ~SystemTranslationFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  PSScriptCompiler compiler;
};

TEST_F(SystemTranslationFixture, SystemPropertiesConfigureTheNode) {
  PSParticleSystem3D* system = translate(
      "system fire\n{\n scale 1 2 3\n scale_velocity 2.5\n keep_local true\n unknown 4\n"
      " technique a { }\n technique a { }\n}\n");
  EXPECT_EQ(system->getName(), "fire");
  EXPECT_EQ(system->getScaleX(), 1.0f);
  EXPECT_EQ(system->getScaleY(), 2.0f);
  EXPECT_EQ(system->getScaleZ(), 3.0f);
  EXPECT_EQ(system->getScaleVelocity(), 2.5f);
  EXPECT_TRUE(system->isKeepLocal());
  // Two techniques of one name are two children.
  ASSERT_EQ(system->getChildren().size(), 2u);
  EXPECT_EQ(technique(system, 1)->getName(), "a");

  // Wrong forms change nothing; any word but "true" is false.
  system = translate("system fire { scale 1 2\n scale_velocity x\n keep_local yes }");
  EXPECT_EQ(system->getScaleX(), 1.0f);
  EXPECT_EQ(system->getScaleZ(), 1.0f);
  EXPECT_EQ(system->getScaleVelocity(), 1.0f);
  EXPECT_FALSE(system->isKeepLocal());

  // A system without a name leaves the node untouched, techniques included.
  system = translate("system { scale 2 2 2\n technique t { } }");
  EXPECT_EQ(system->getName(), "");
  EXPECT_EQ(system->getScaleX(), 1.0f);
  EXPECT_TRUE(system->getChildren().empty());
}

TEST_F(SystemTranslationFixture, TechniquePropertiesConfigureTheTechnique) {
  PSParticleSystem3D* system = translate(
      "system s { technique t {\n enabled false\n position 1 2 3\n keep_local true\n"
      " visual_particle_quota 40\n emitted_emitter_quota 7\n emitted_technique_quota 3\n"
      " emitted_system_quota 99\n emitted_affector_quota 99\n lod_index 1\n use_alias x\n"
      " spatial_hashing_cell_dimension 1\n spatial_hashing_cell_overlap 1\n spatial_hashtable_size 1\n"
      " spatial_hashing_update_interval 1\n default_particle_width 4\n default_particle_height 5\n"
      " default_particle_depth 6\n max_velocity 12\n material NoSuchMaterial\n } }");
  PSParticleSystem3D* t = technique(system);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getName(), "t");
  EXPECT_FALSE(t->isEnabled());
  EXPECT_EQ(t->getPosition3D(), Vec3(1, 2, 3));
  EXPECT_TRUE(t->isKeepLocal());
  EXPECT_EQ(t->getParticleQuota(), 40u);
  EXPECT_EQ(t->getEmittedEmitterQuota(), 7u);
  EXPECT_EQ(t->getEmittedSystemQuota(), 3u);
  EXPECT_EQ(t->getDefaultWidth(), 4.0f);
  EXPECT_EQ(t->getDefaultHeight(), 5.0f);
  EXPECT_EQ(t->getDefaultDepth(), 6.0f);
  EXPECT_TRUE(t->isMaxVelocitySet());
  EXPECT_EQ(t->getMaxVelocity(), 12.0f);
  // The name is kept even when no such material is loaded.
  EXPECT_EQ(t->getMaterialName(), "NoSuchMaterial");
  EXPECT_EQ(t->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);

  // Defaults, and malformed values left out.
  t = technique(translate("system s { technique { visual_particle_quota many\n max_velocity\n position 1 } }"));
  EXPECT_EQ(t->getName(), "");
  EXPECT_EQ(t->getParticleQuota(), 500u);
  EXPECT_EQ(t->getEmittedEmitterQuota(), 50u);
  EXPECT_EQ(t->getEmittedSystemQuota(), 10u);
  EXPECT_FALSE(t->isMaxVelocitySet());
  EXPECT_EQ(t->getPosition3D(), Vec3(0, 0, 0));
}

// A 109-byte script asking for four billion particles ended the process at
// its first frame. Quotas past their budget are refused; the budget itself
// is taken.
TEST_F(SystemTranslationFixture, QuotasPastTheirBudgetAreRefused) {
  PSParticleSystem3D* t = technique(translate(
      "system s { technique t {\n visual_particle_quota 4000000000\n emitted_emitter_quota 10001\n"
      " emitted_technique_quota 1001\n } }"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getParticleQuota(), 500u);
  EXPECT_EQ(t->getEmittedEmitterQuota(), 50u);
  EXPECT_EQ(t->getEmittedSystemQuota(), 10u);

  t = technique(translate(
      "system s { technique t {\n visual_particle_quota 250000\n emitted_emitter_quota 10000\n"
      " emitted_technique_quota 1000\n } }"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getParticleQuota(), PSParticleSystem3D::kMaxParticles);
  EXPECT_EQ(t->getEmittedEmitterQuota(), PSParticleSystem3D::kMaxEmittedEmitters);
  EXPECT_EQ(t->getEmittedSystemQuota(), PSParticleSystem3D::kMaxEmittedTechniques);
}

TEST_F(SystemTranslationFixture, TechniqueTakesTheBlendOfALoadedMaterial) {
  auto* material = new PSMaterial();
  material->name = "TechniqueBlendTestMaterial";
  material->blendFunc = BlendFunc::ADDITIVE;
  PSMaterialCache::getInstance()->addMaterial(material);
  material->release();
  PSParticleSystem3D* t =
      technique(translate("system s { technique t { material TechniqueBlendTestMaterial } }"));
  EXPECT_EQ(t->getBlendFunc(), BlendFunc::ADDITIVE);
}

TEST_F(SystemTranslationFixture, BehavioursBecomeTemplatesThatEveryParticleCopies) {
  PSParticleSystem3D* t = technique(translate("system s { technique t { visual_particle_quota 2\n behaviour Slave { } } }"));
  ASSERT_EQ(t->getBehaviourTemplates().size(), 1u);
  t->prepare();
  for (Particle3D* p = t->getParticlePool().getFirstFree(); p != nullptr; p = ParticlePool::getNextInList(p)) {
    const auto* particle = static_cast<PSParticle3D*>(p);
    ASSERT_EQ(particle->behaviours.size(), 1u);
    EXPECT_NE(particle->behaviours[0], t->getBehaviourTemplates()[0]);
  }
}

TEST(PSParticleSystem3DLoadingTest, MaterialFolderRule) {
  kite_test::DirectorEnder directorEnder;
  const std::pair<const char*, const char*> cases[] = {
      {"fire.pu", "materials"},
      {"a/fire.pu", "materials"},
      {"x/a/fire.pu", "x/materials"},
      {"/res/effects/scripts/fire.pu", "/res/effects/materials"},
  };
  for (const auto& c : cases) EXPECT_EQ(PSParticleSystem3D::materialFolderFor(c.first), c.second) << c.first;
}

TEST(PSParticleSystem3DLoadingTest, ScriptFileBecomesASystemWithItsMaterialsLoadedOnce) {
  kite_test::DirectorEnder directorEnder;
  TempDir root;
  // Names of their own: the material cache lives as long as the process.
  const std::string tag = root.path().substr(root.path().size() - 7, 6);
  const std::string first = "LoadFirst" + tag;
  const std::string later = "LoadLater" + tag;
  root.write("materials/nested/a.material",
             "material " + first + " { technique { pass { scene_blend add } } }");
  const std::string firstScript =
      root.write("scripts/one.pu", "system one { technique t { material " + first + " } }");
  const std::string secondScript = root.write(
      "scripts/two.pu", "system two { technique t { material " + later + " } technique u { } }");

  PSParticleSystem3D* one = PSParticleSystem3D::create();
  ASSERT_TRUE(one->initWithFilePath(firstScript));
  EXPECT_EQ(one->getName(), "one");
  ASSERT_EQ(one->getChildren().size(), 1u);
  auto* t = static_cast<PSParticleSystem3D*>(one->getChildren().at(0));
  EXPECT_EQ(t->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE}));

  // The folder was scanned with the first script: a material file added
  // since is not seen by the second script of that folder.
  root.write("materials/b.material", "material " + later + " { technique { pass { scene_blend add } } }");
  PSParticleSystem3D* two = PSParticleSystem3D::create();
  ASSERT_TRUE(two->initWithFilePath(secondScript));
  ASSERT_EQ(two->getChildren().size(), 2u);
  EXPECT_EQ(static_cast<PSParticleSystem3D*>(two->getChildren().at(0))->getMaterialName(), later);
  EXPECT_EQ(PSMaterialCache::getInstance()->getMaterial(later), nullptr);
  EXPECT_EQ(static_cast<PSParticleSystem3D*>(two->getChildren().at(0))->getBlendFunc(),
            BlendFunc::ALPHA_NON_PREMULTIPLIED);
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// A 2.4 KB script of 16 techniques of 250,000 particles took 1.35 GB. A
// system may ask for 250,000 particles, its own pool of 500 among them: a
// script asking for more is refused whole, with one line, whether it is
// loaded on its own or named by a file (whose load it refuses), and the
// next one loads. Nothing of it is built: its techniques alone would pass
// the load's particles too.
TEST(PSParticleSystem3DLoadingTest, ScriptOverTheParticleBudgetIsRefusedWholeWithOneLine) {
  kite_test::DirectorEnder directorEnder;
  const uint32_t budget = 250000;
  const uint32_t systemPool = 500;
  TempDir root;
  const auto script = [&](uint32_t last) {
    return root.write("scripts/" + std::to_string(last) + ".pu",
                      "system big { scale 2 2 2\n scale_velocity 3\n keep_local true\n"
                      " technique a { visual_particle_quota 150000 }\n technique b { visual_particle_quota " +
                          std::to_string(last) + " } }");
  };
  const uint32_t fits = budget - systemPool - 150000;
  const uint32_t over = 150000;
  for (const bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "named by a file" : "loaded on its own");
    PSParticleSystem3D* system = PSParticleSystem3D::create();
    uint64_t drawn = 0;
    testing::internal::CaptureStdout();
    {
      std::optional<LoadAllowance::Scope> layout;
      if (nested) layout.emplace("layout");
      EXPECT_FALSE(system->initWithFilePath(script(over)));
      if (nested) {
        EXPECT_FALSE(layout->prepareNodes());
        drawn = LoadAllowance::drawn(LoadAllowance::Kind::PARTICLES);
      }
    }
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_NE(logged.find(script(over) + " asks for 300500 particles, past the budget of 250000 particles"),
              std::string::npos)
        << logged;
    EXPECT_EQ(drawn, 0u);
    EXPECT_TRUE(system->getChildren().empty());
    EXPECT_EQ(system->getName(), "");
    EXPECT_EQ(system->getScaleX(), 1.0f);
    EXPECT_EQ(system->getScaleVelocity(), 1.0f);
    EXPECT_FALSE(system->isKeepLocal());
    PoolManager::getInstance()->getCurrentPool()->clear();
  }

  PSParticleSystem3D* system = PSParticleSystem3D::create();
  EXPECT_TRUE(system->initWithFilePath(script(fits)));
  EXPECT_EQ(system->getChildren().size(), 2u);
  EXPECT_EQ(system->getName(), "big");
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// Systems loaded as part of one load (a layout naming several scripts)
// share its 250,000 particles, each with its own pool of 500; the script
// that passes them is refused, and loads again on its own.
TEST(PSParticleSystem3DLoadingTest, SystemsOfOneLoadShareItsParticles) {
  kite_test::DirectorEnder directorEnder;
  TempDir root;
  const auto script = [&](const std::string& name, uint32_t quota) {
    return root.write("scripts/" + name + ".pu",
                      "system " + name + " { technique t { visual_particle_quota " + std::to_string(quota) + " } }");
  };
  const std::string one = script("one", 149500);
  const std::string two = script("two", 99500);
  const std::string three = script("three", 1);
  {
    kite::LoadAllowance::Scope load("layout.csb");
    EXPECT_TRUE(PSParticleSystem3D::create()->initWithFilePath(one));
    EXPECT_TRUE(PSParticleSystem3D::create()->initWithFilePath(two));
    PSParticleSystem3D* refused = PSParticleSystem3D::create();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(refused->initWithFilePath(three));
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("layout.csb refused: " + three + " passes the load's budget of 250000 particles"),
              std::string::npos)
        << logged;
    EXPECT_TRUE(refused->getChildren().empty());
    EXPECT_FALSE(load.ok());
  }
  EXPECT_TRUE(PSParticleSystem3D::create()->initWithFilePath(three));
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// Each affector of a script is drawn from its load: 4096 load, over two
// techniques; one more refuses the script whole.
TEST(PSParticleSystem3DLoadingTest, AffectorsAreDrawnFromTheScriptsLoad) {
  kite_test::DirectorEnder directorEnder;
  TempDir root;
  const auto script = [&](int first, int second) {
    std::string text = "system many {\n technique a {\n";
    for (int i = 0; i < first; ++i) text += "  affector Scale { }\n";
    text += " }\n technique b {\n";
    for (int i = 0; i < second; ++i) text += "  affector Scale { }\n";
    return root.write("scripts/" + std::to_string(first + second) + ".pu", text + " }\n}\n");
  };
  PSParticleSystem3D* system = PSParticleSystem3D::create();
  ASSERT_TRUE(system->initWithFilePath(script(2048, 2048)));
  ASSERT_EQ(system->getChildren().size(), 2u);
  size_t affectors = 0;
  for (kite::Node* child : system->getChildren())
    affectors += static_cast<PSParticleSystem3D*>(child)->getAffectors().size();
  EXPECT_EQ(affectors, 4096u);

  const std::string over = script(2048, 2049);
  system = PSParticleSystem3D::create();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(system->initWithFilePath(over));
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find(over + " refused: " + over + " passes the load's budget of 4096 affectors"), std::string::npos)
      << logged;
  EXPECT_TRUE(system->getChildren().empty());
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// Tokens a script makes, counted outside any load.
uint64_t tokensOf(const std::string& text) {
  std::vector<PSScriptToken*> tokens;
  PSScriptLexer().tokenize(text, "count.pu", tokens);
  for (PSScriptToken* token : tokens) delete token;
  return tokens.size();
}

// A script draws its tokens, and each emitter, observer, event handler and
// behaviour it makes, from the load's values, and each technique from its
// nodes; a material file its tokens and materials. At the budget the
// script loads; one past it the load is refused with a line naming it.
TEST(PSParticleSystem3DLoadingTest, ScriptPartsAreDrawnFromTheLoadAtTheirBudget) {
  kite_test::DirectorEnder directorEnder;
  using Kind = LoadAllowance::Kind;
  const std::string parts =
      "system s {\n technique t {\n  emitter Point {}\n  emitter Box {}\n"
      "  observer OnTime { handler DoExpire {} }\n  behaviour Slave {}\n }\n technique u {}\n}\n";
  TempDir root;
  // A name of its own: the material cache lives as long as the process.
  const std::string material =
      "material Drawn" + root.path().substr(root.path().size() - 7, 6) + " { technique { pass { } } }\n";
  const struct {
    const char* name;
    const std::string& text;
    Kind kind;
    uint64_t drawn;
  } cases[] = {
      // Two emitters, an observer, its handler, a behaviour.
      {"parts", parts, Kind::VALUES, tokensOf(parts) * PSScriptLexer::kValuesPerToken +
                                         5 * PSScriptTranslator::kValuesPerObject},
      // The system made in the load and its two techniques.
      {"techniques", parts, Kind::NODES, 3},
      {"material", material, Kind::VALUES, tokensOf(material) * PSScriptLexer::kValuesPerToken + 2},
  };
  int file = 0;
  for (const auto& c : cases) {
    for (const uint64_t past : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (past != 0 ? " past" : " at"));
      // A file of its own each time: a compiled script is kept by its path.
      const bool isMaterial = c.text == material;
      const std::string path = root.write("scripts/" + std::to_string(file++) + (isMaterial ? ".material" : ".pu"),
                                          c.text);
      const LoadAllowance::Scope load("layout.csb");
      ASSERT_TRUE(LoadAllowance::draw(c.kind, LoadAllowance::budget(c.kind) - c.drawn + past));
      testing::internal::CaptureStdout();
      const bool loaded = isMaterial ? PSMaterialCache::getInstance()->loadMaterials(path)
                                     : PSParticleSystem3D::create()->initWithFilePath(path);
      const std::string logged = testing::internal::GetCapturedStdout();
      EXPECT_EQ(loaded, past == 0);
      EXPECT_EQ(load.ok(), past == 0);
      if (past == 0) {
        EXPECT_EQ(LoadAllowance::drawn(c.kind), LoadAllowance::budget(c.kind));
      } else {
        EXPECT_NE(logged.find("layout.csb refused: " + path + " passes the load's budget of"), std::string::npos)
            << logged;
      }
    }
  }
  PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(PSParticleSystem3DLoadingTest, MissingOrEmptyScriptLeavesAnEmptyNode) {
  kite_test::DirectorEnder directorEnder;
  TempDir root;
  for (const std::string& path : {root / "scripts/missing.pu", root.write("scripts/empty.pu", ""),
                                  root.write("scripts/comment.pu", "// nothing here\n")}) {
    PSParticleSystem3D* system = PSParticleSystem3D::create();
    EXPECT_FALSE(system->initWithFilePath(path)) << path;
    EXPECT_TRUE(system->getChildren().empty());
    EXPECT_EQ(system->getName(), "");
  }
  PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace kite

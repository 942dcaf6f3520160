/*
 * Checks that the behaviour manager recognises only the case-sensitive type name "Slave", and that
 * the behaviour translator turns behaviour script objects into templates on a technique. The
 * fixture compiles a one-technique script, sets the technique node's context to its own particle
 * system, then runs the translator on each child object. The context must be set before
 * translating, because the tests expect templates to appear on that system. Every test clears the
 * current autorelease pool afterwards so that created objects do not carry over.
 */
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSBehaviourManager.h"
#include "particle3d/script/PSBehaviourTranslator.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSSlaveBehaviour.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

using script_test_support::compileText;

TEST(PSBehaviourManagerTest, KnowsOnlySlave) {
  PSBehaviourManager* manager = PSBehaviourManager::Instance();
  // Lookup is by exact name: "Slave" is found, while lowercase "slave" is not.
  EXPECT_NE(manager->getTranslator("Slave"), nullptr);
  EXPECT_EQ(manager->getTranslator("slave"), nullptr);
  EXPECT_NE(dynamic_cast<PSSlaveBehaviour*>(manager->createBehaviour("Slave")), nullptr);
  EXPECT_EQ(manager->createBehaviour("Master"), nullptr);
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// Translates every behaviour object of the script's first technique into
// a technique node standing in for the technique translator.
struct BehaviourFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  void translate(const std::string& behaviours) {
    const PSAbstractNodeList* nodes =
        compileText(compiler, "system s { technique t { " + behaviours + " } }");
    ASSERT_NE(nodes, nullptr);
    auto* system = static_cast<PSObjectAbstractNode*>(nodes->front());
    auto* techniqueNode = static_cast<PSObjectAbstractNode*>(system->children.front());
    techniqueNode->context = technique;
    // Each child is translated on its own, so a script with several behaviour objects goes through
    // the translator once per object.
    for (PSAbstractNode* child : techniqueNode->children) translator.translate(&compiler, child);
  }
  ~BehaviourFixture() override {
    // `technique` was created with plain new rather than create(), so the fixture drops its own
    // reference here.
    technique->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
  }

  PSScriptCompiler compiler;
  PSBehaviourTranslator translator;
  PSParticleSystem3D* technique = new PSParticleSystem3D();
};

TEST_F(BehaviourFixture, SlaveBecomesATemplateOfTheTechnique) {
  // An unknown property inside the object does not stop the Slave template from being created.
  translate("behaviour Slave { unknown_property 1 }");
  ASSERT_EQ(technique->getBehaviourTemplates().size(), 1u);
  PSBehaviour* behaviour = technique->getBehaviourTemplates().front();
  EXPECT_EQ(behaviour->getBehaviourType(), "Slave");
  EXPECT_EQ(behaviour->getParticleSystem(), technique);
  // The translator also keeps the last behaviour it built.
  EXPECT_EQ(translator.getBehaviour(), behaviour);
}

TEST_F(BehaviourFixture, OtherNamesAddNothing) {
  // None of these adds a template: "Master" is an unknown type, the second object has no type
  // name, and "slave" differs in case.
  translate("behaviour Master { } behaviour { } behaviour slave { }");
  EXPECT_TRUE(technique->getBehaviourTemplates().empty());
}

}  // namespace
}  // namespace kite

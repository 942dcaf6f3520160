#pragma once
// Translates affectors from one-technique scripts and clears the autorelease
// pool after each test.
#include <gtest/gtest.h>

#include <string>

#include "ScriptTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSTranslateManager.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace affector_test {

struct AffectorScriptFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  ~AffectorScriptFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  // The technique of "system s { technique t { body } }".
  PSParticleSystem3D* technique(const std::string& body) {
    system = PSParticleSystem3D::create();
    PSTranslateManager::getInstance()->translateParticleSystem(
        system, script_test_support::compileText(compiler, "system s { technique t { " + body + " } }"));
    return dynamic_cast<PSParticleSystem3D*>(system->getChildren().at(0));
  }
  // Its first affector as a T, or null.
  template <typename T = PSAffector>
  T* affectorOf(const std::string& body) {
    const auto& affectors = technique(body)->getAffectors();
    return affectors.empty() ? nullptr : dynamic_cast<T*>(affectors.front());
  }

  PSScriptCompiler compiler;
  PSParticleSystem3D* system = nullptr;
};

}  // namespace affector_test
}  // namespace kite

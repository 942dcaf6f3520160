// Tears down the pool and script managers after the last test, so the leak
// checker sees every autoreleased object released.
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/ScriptSupport.h"

namespace pool_test_environment {

class ManagersTeardown : public ::testing::Environment {
 public:
  void TearDown() override {
    kite::ScriptEngineManager::destroyInstance();
    kite::PoolManager::destroyInstance();
  }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ManagersTeardown);

}  // namespace pool_test_environment

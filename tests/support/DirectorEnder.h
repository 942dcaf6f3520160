#pragma once
// Ends the director a test made, so that the next test starts without one:
// the clean-state guard fails a test that leaves a director behind. Held
// as a fixture's first member (it goes last, after whatever still reads the
// director's caches) or as a test's first local. A director the test found
// is not its own and is left alone.
#include "base/AutoreleasePool.h"
#include "base/Director.h"

namespace kite_test {

// Drains the autorelease pool (its nodes hold the director's services),
// then ends the director, when one exists.
inline void endDirector() {
  kite::Director* director = kite::Director::getInstanceIfExists();
  if (director == nullptr) return;
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  director->end();
  director->mainLoop();
}

class DirectorEnder {
 public:
  DirectorEnder() : _found(kite::Director::getInstanceIfExists() != nullptr) {}
  ~DirectorEnder() {
    if (!_found) endDirector();
  }
  DirectorEnder(const DirectorEnder&) = delete;
  DirectorEnder& operator=(const DirectorEnder&) = delete;

 private:
  const bool _found;
};

}  // namespace kite_test

#pragma once
// Frames of the director's scheduler for the texture cache's tests: its
// loader thread hands pictures to the main thread one frame at a time.
#include <chrono>
#include <functional>
#include <thread>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"

namespace kite_test {

// Frames, each after `eachFrame`, until `done`; false when it never comes
// within a minute (the loader is stuck).
inline bool framesUntil(const std::function<bool()>& done, const std::function<void()>& eachFrame = [] {}) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    eachFrame();
    kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace kite_test

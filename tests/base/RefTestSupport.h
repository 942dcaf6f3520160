#pragma once
// Ref subclasses that report their own destruction, shared by the base tests.
#include <functional>

#include "base/Ref.h"

namespace ref_test {

class Tracked : public kite::Ref {
 public:
  explicit Tracked(int* destroyed = nullptr) : _destroyed(destroyed) {}
  ~Tracked() override {
    if (_destroyed) ++*_destroyed;
    if (onDestroy) onDestroy();
  }
  std::function<void()> onDestroy;

 private:
  int* _destroyed;
};

}  // namespace ref_test

#include "renderer/RefusedLoadRelease.h"

#include <utility>

#include "base/LoadAllowance.h"
#include "base/Ref.h"

namespace kite {
namespace refused_load_release_detail {

// Autoreleased after the refused load's nodes, so the pool gives it back
// after theirs.
class LaterRelease : public Ref {
 public:
  explicit LaterRelease(std::function<void()> release) : _release(std::move(release)) {}
  ~LaterRelease() override { _release(); }

 private:
  std::function<void()> _release;
};

}  // namespace refused_load_release_detail

void releaseWhenLoadRefused(std::function<void()> release) {
  if (!release || !LoadAllowance::active()) return;
  LoadAllowance::whenRefused([release]() {
    release();
    (new refused_load_release_detail::LaterRelease(release))->autorelease();
  });
}

}  // namespace kite

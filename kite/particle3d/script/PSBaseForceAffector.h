#pragma once
// Shared by the linear and sine forces: the force vector, its per-frame
// scaled form and whether it is added to or averaged with a particle's
// direction. Never created by itself.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSBaseForceAffector : public PSAffector {
 public:
  enum ForceApplication : uint32_t { FA_AVERAGE = 0, FA_ADD = 1 };

  void copyAttributesTo(PSAffector* affector) override;

  void setForceVector(const Vec3& force) { _forceVector = force; }
  const Vec3& getForceVector() const { return _forceVector; }
  void setForceApplication(uint32_t application) { _forceApplication = application; }
  uint32_t getForceApplication() const { return _forceApplication; }

 protected:
  Vec3 _forceVector;
  Vec3 _scaledVector;
  uint32_t _forceApplication = FA_ADD;
};

}  // namespace kite

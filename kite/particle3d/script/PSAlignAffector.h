#pragma once
// Turns each particle towards the one processed just before it in the same
// pass: the orientation's x, y and z become the unit direction to that
// particle (w is kept), and with `resize` the particle's height becomes the
// distance to it. The first particle of a pass is aligned with itself.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSAlignAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "Align";

  // Autoreleased.
  static PSAlignAffector* create();

  void firstParticleUpdate(PSParticle3D* particle, float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setResize(bool resize) { _resize = resize; }
  bool isResize() const { return _resize; }

 private:
  PSAlignAffector() = default;

  bool _resize = false;
  // Points into the technique's pool; read only in the pass that set it.
  PSParticle3D* _previousParticle = nullptr;
};

}  // namespace kite

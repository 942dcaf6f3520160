#pragma once
// Runs an affector, found by name in the technique or its siblings, on the
// triggering particle, enabled or not; with "pre_post" its per-frame hooks
// run around it, once per event. Fired without a particle, only the hooks
// run: an affector always expects a particle.
#include <string>

#include "particle3d/script/PSEventHandler.h"

namespace kite {

class PSDoAffectorEventHandler : public PSEventHandler {
 public:
  static constexpr const char* TYPE = "DoAffector";

  // Autoreleased.
  static PSDoAffectorEventHandler* create();

  void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSEventHandler* handler) override;

  void setAffectorName(const std::string& name) { _affectorName = name; }
  const std::string& getAffectorName() const { return _affectorName; }
  void setPrePost(bool prePost) { _prePost = prePost; }
  bool getPrePost() const { return _prePost; }

 private:
  std::string _affectorName;
  bool _prePost = false;
};

}  // namespace kite

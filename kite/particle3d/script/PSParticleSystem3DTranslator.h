#pragma once
// Configures the target particle system node from a top-level system object
// (its name, scale, velocity scale and local-space flag) and hands the
// objects inside it on.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSParticleSystem3D;

class PSParticleSystem3DTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

  bool isSystemTranslator() const override { return true; }

  // The node the next translation configures; set by the translate manager.
  void setParticleSystem3D(PSParticleSystem3D* system) { _system = system; }
  PSParticleSystem3D* getParticleSystem3D() const { return _system; }

 private:
  PSParticleSystem3D* _system = nullptr;
};

}  // namespace kite

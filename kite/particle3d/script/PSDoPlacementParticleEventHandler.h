#pragma once
// Places new particles at the triggering particle: emits them at once
// from an emitter found by name (in the technique or its siblings) and,
// as the technique's listener, copies what the inherit flags select from
// the triggering particle into each. Orientation, texture coordinates,
// colour and size pass only between visual particles.
//
// The handler finds its emitter once and stays registered with the
// technique that holds it. It withdraws when it is destroyed, and that
// technique clears the handler's links when it goes first, so neither
// side is ever left pointing at the other.
#include <cstdint>
#include <string>

#include "particle3d/script/PSEventHandler.h"
#include "particle3d/script/PSListener.h"

namespace kite {

class PSDoPlacementParticleEventHandler : public PSEventHandler, public PSListener {
 public:
  static constexpr const char* TYPE = "DoPlacementParticle";

  // Autoreleased.
  static PSDoPlacementParticleEventHandler* create();

  ~PSDoPlacementParticleEventHandler() override;

  void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSEventHandler* handler) override;

  void particleEmitted(PSParticleSystem3D* system, PSParticle3D* particle) override;
  void particleExpired(PSParticleSystem3D* /*system*/, PSParticle3D* /*particle*/) override {}
  void listenerDropped(PSParticleSystem3D* system) override;

  void setForceEmitterName(const std::string& name) { _forceEmitterName = name; }
  const std::string& getForceEmitterName() const { return _forceEmitterName; }
  void setNumberOfParticles(unsigned int count) { _numberOfParticles = count; }
  unsigned int getNumberOfParticles() const { return _numberOfParticles; }
  // The technique and emitter found, or null before the first successful
  // search (and after that technique is gone).
  PSParticleSystem3D* getFoundTechnique() const { return _system; }
  PSEmitter* getFoundEmitter() const { return _emitter; }

  void setInheritPosition(bool inherit) { _inheritPosition = inherit; }
  void setInheritDirection(bool inherit) { _inheritDirection = inherit; }
  void setInheritOrientation(bool inherit) { _inheritOrientation = inherit; }
  void setInheritTimeToLive(bool inherit) { _inheritTimeToLive = inherit; }
  void setInheritMass(bool inherit) { _inheritMass = inherit; }
  void setInheritTextureCoordinate(bool inherit) { _inheritTextureCoordinate = inherit; }
  void setInheritColour(bool inherit) { _inheritColour = inherit; }
  void setInheritParticleWidth(bool inherit) { _inheritParticleWidth = inherit; }
  void setInheritParticleHeight(bool inherit) { _inheritParticleHeight = inherit; }
  void setInheritParticleDepth(bool inherit) { _inheritParticleDepth = inherit; }
  bool isInheritPosition() const { return _inheritPosition; }
  bool isInheritDirection() const { return _inheritDirection; }
  bool isInheritOrientation() const { return _inheritOrientation; }
  bool isInheritTimeToLive() const { return _inheritTimeToLive; }
  bool isInheritMass() const { return _inheritMass; }
  bool isInheritTextureCoordinate() const { return _inheritTextureCoordinate; }
  bool isInheritColour() const { return _inheritColour; }
  bool isInheritParticleWidth() const { return _inheritParticleWidth; }
  bool isInheritParticleHeight() const { return _inheritParticleHeight; }
  bool isInheritParticleDepth() const { return _inheritParticleDepth; }

 private:
  std::string _forceEmitterName;
  unsigned int _numberOfParticles = 1;
  // Both not retained: the technique clears them through `listenerDropped`.
  PSParticleSystem3D* _system = nullptr;
  PSEmitter* _emitter = nullptr;
  bool _found = false;
  // The triggering particle while an emission runs.
  PSParticle3D* _baseParticle = nullptr;
  bool _inheritPosition = true;
  bool _inheritDirection = false;
  bool _inheritOrientation = false;
  bool _inheritTimeToLive = false;
  bool _inheritMass = false;
  bool _inheritTextureCoordinate = false;
  bool _inheritColour = false;
  bool _inheritParticleWidth = false;
  bool _inheritParticleHeight = false;
  bool _inheritParticleDepth = false;
};

}  // namespace kite

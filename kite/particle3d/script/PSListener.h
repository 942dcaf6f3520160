#pragma once
// Told by a technique of every particle it emits and every particle that
// expires; renderers and emitters that follow particles implement it.
namespace kite {

class PSParticle3D;
class PSParticleSystem3D;

class PSListener {
 public:
  virtual ~PSListener() = default;
  virtual void particleEmitted(PSParticleSystem3D* system, PSParticle3D* particle) = 0;
  virtual void particleExpired(PSParticleSystem3D* system, PSParticle3D* particle) = 0;
  // The technique drops this listener (it is being destroyed or overwritten
  // by a copy) and will not call it again; a listener that keeps a link to
  // the technique clears it here.
  virtual void listenerDropped(PSParticleSystem3D* /*system*/) {}
};

}  // namespace kite

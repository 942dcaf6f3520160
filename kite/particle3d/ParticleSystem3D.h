#pragma once
// The scene-graph node of a 3D particle system: one emitter, an ordered
// list of affectors, one renderer and a pool of particles, with a start,
// stop, pause and resume state machine. The base update runs the emitter
// and affectors over the live particles; it never emits, ages or retires
// them. The script-driven system derives from it and replaces the
// lifecycle, update and draw.
//
// Destruction releases the components but does not delete particles: the
// subclass that built them deletes them first.
#include <cstdint>
#include <vector>

#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "particle3d/ParticlePool.h"

namespace kite {

class Particle3DAffector;
class Particle3DEmitter;
class Particle3DRender;

class ParticleSystem3D : public Node, public BlendProtocol {
 public:
  enum class State : uint32_t { STOPPED = 0, RUNNING = 1, PAUSED = 2 };

  ParticleSystem3D();
  ~ParticleSystem3D() override;

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  void update(float delta) override;

  void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
  const BlendFunc& getBlendFunc() const override { return _blendFunc; }

  virtual void startParticleSystem();
  virtual void stopParticleSystem();
  virtual void pauseParticleSystem();
  virtual void resumeParticleSystem();
  virtual int getAliveParticleCount() const { return 0; }

  // Retains the emitter and releases the previous one.
  void setEmitter(Particle3DEmitter* emitter);
  Particle3DEmitter* getEmitter() const { return _emitter; }
  // Null clears the renderer; the same renderer again changes nothing.
  void setRender(Particle3DRender* render);
  Particle3DRender* getRender() const { return _render; }
  // Ignores null and an affector already present.
  void addAffector(Particle3DAffector* affector);
  void removeAllAffectors();
  const std::vector<Particle3DAffector*>& getAffectors() const { return _affectors; }

  State getState() const { return _state; }
  void setParticleQuota(uint32_t quota) { _particleQuota = quota; }
  uint32_t getParticleQuota() const { return _particleQuota; }
  void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }
  bool isKeepLocal() const { return _keepLocal; }
  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }
  ParticlePool& getParticlePool() { return _particlePool; }

 protected:
  // Retains the new component and hands it this system, then releases the
  // old one; the same component again changes nothing.
  template <typename Component>
  void replaceComponent(Component*& slot, Component* component) {
    if (component == slot) return;
    if (component != nullptr) {
      component->retain();
      component->setParticleSystem3D(this);
    }
    if (slot != nullptr) slot->release();
    slot = component;
  }

  State _state = State::STOPPED;
  // Retained.
  Particle3DEmitter* _emitter = nullptr;
  std::vector<Particle3DAffector*> _affectors;
  Particle3DRender* _render = nullptr;
  ParticlePool _particlePool;
  uint32_t _particleQuota = 0;
  BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  // Particles stay in the system's own space instead of the world's.
  bool _keepLocal = false;
  // Whether emitted techniques and emitters carried by particles are driven.
  bool _isEnabled = true;
};

}  // namespace kite

#pragma once
// Emits one particle for every particle a master technique (a sibling
// found by name) emits, at the master particle's position and along its
// direction; optionally only particles of one master emitter count. The
// slave stays disabled except during each of these forced emissions, and
// tells the new particle's "Slave" behaviours which master it follows.
//
// The slave holds its master by a weak link, not a reference: two
// techniques may slave each other without keeping each other alive, and a
// slave whose master was destroyed forgets it (so do the "Slave" behaviours
// following the master's particles). The slave withdraws from a master that
// still exists when it is unprepared or destroyed.
#include <memory>
#include <string>

#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSListener.h"

namespace kite {

class PSSlaveEmitter : public PSEmitter, public PSListener {
 public:
  static constexpr const char* TYPE = "Slave";

  // Autoreleased.
  static PSSlaveEmitter* create();

  ~PSSlaveEmitter() override;

  void notifyStart() override;
  void prepare() override;
  void unPrepare() override;
  PSEmitter* clone() override;
  void copyAttributesTo(PSEmitter* emitter) override;
  void initParticlePosition(PSParticle3D* particle) override;
  void initParticleDirection(PSParticle3D* particle) override;

  void particleEmitted(PSParticleSystem3D* system, PSParticle3D* particle) override;
  void particleExpired(PSParticleSystem3D* /*system*/, PSParticle3D* /*particle*/) override {}

  void setMasterTechniqueName(const std::string& name) { _masterTechniqueName = name; }
  const std::string& getMasterTechniqueName() const { return _masterTechniqueName; }
  void setMasterEmitterName(const std::string& name) {
    _masterEmitterName = name;
    _masterEmitterNameSet = true;
  }
  const std::string& getMasterEmitterName() const { return _masterEmitterName; }
  // The technique this slave listens to, or null (also once it is gone).
  PSParticleSystem3D* getMaster() const { return _masterLink.expired() ? nullptr : _master; }

 private:
  PSParticleSystem3D* findMaster() const;
  void withdraw();

  // Not owned.
  PSParticle3D* _masterParticle = nullptr;
  std::string _masterTechniqueName;
  std::string _masterEmitterName;
  Vec3 _masterPosition;
  Vec3 _masterDirection;
  bool _masterEmitterNameSet = false;
  // Registered with as a listener; not retained, valid while `_masterLink`
  // has not expired.
  PSParticleSystem3D* _master = nullptr;
  std::weak_ptr<PSParticleSystem3D> _masterLink;
  // Set during a forced emission, so a master that is (through other
  // slaves) fed by this slave cannot call back into it without end.
  bool _emitting = false;
};

}  // namespace kite

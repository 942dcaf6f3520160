#pragma once
// Base of the script-driven affectors: the hooks a technique calls around
// its particle pass, at emission and through its lifecycle, and the
// per-particle entry `processParticle`, which leaves alone the particles of
// excluded emitters. The types do the work in `affectParticle`.
#include <cstdint>
#include <string>
#include <vector>

#include "math/Vec3.h"
#include "particle3d/Particle3DAffector.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

class PSParticleSystem3D;

class PSAffector : public Particle3DAffector {
 public:
  enum AffectSpecialisation : uint32_t { AFSP_DEFAULT = 0, AFSP_TTL_INCREASE = 1, AFSP_TTL_DECREASE = 2 };

  ~PSAffector() override = default;

  virtual void notifyStart() {}
  virtual void notifyStop() {}
  virtual void notifyPause() {}
  virtual void notifyResume() {}
  virtual void notifyRescaled(const Vec3& scale) { _affectorScale = scale; }
  virtual void prepare() {}
  virtual void unprepare() {}
  virtual void preUpdateAffector(float /*deltaTime*/) {}
  virtual void affectParticle(PSParticle3D* /*particle*/, float /*deltaTime*/) {}
  virtual void postUpdateAffector(float /*deltaTime*/) {}
  virtual void firstParticleUpdate(PSParticle3D* /*particle*/, float /*deltaTime*/) {}
  virtual void initParticleForEmission(PSParticle3D* /*particle*/) {}
  virtual void copyAttributesTo(PSAffector* affector);

  // The first-particle hook when asked, then `affectParticle` unless the
  // particle comes from an excluded emitter.
  void processParticle(PSParticle3D* particle, float deltaTime, bool firstParticle) {
    if (firstParticle) firstParticleUpdate(particle, deltaTime);
    if (!_excludedEmitters.empty() && isExcluded(particle)) return;
    affectParticle(particle, deltaTime);
  }
  // Ignores a name already excluded.
  void addExcludedEmitter(const std::string& emitterName);
  const std::vector<std::string>& getExcludedEmitters() const { return _excludedEmitters; }
  // The world position: the technique's position plus its rotation of the
  // scaled local position. Stored for the types to read during the frame.
  const Vec3& getDerivedPosition();
  // How strongly a particle is affected at its age: 1, or its life
  // fraction rising or falling as the specialisation asks.
  float calculateAffectSpecialisationFactor(const PSParticle3D* particle) const {
    if (particle == nullptr) return 1.0f;
    switch (_affectSpecialisation) {
      case AFSP_TTL_INCREASE:
        return particle->timeFraction;
      case AFSP_TTL_DECREASE:
        return 1.0f - particle->timeFraction;
      default:
        return 1.0f;
    }
  }
  void setAffectSpecialisation(uint32_t specialisation) { _affectSpecialisation = specialisation; }
  uint32_t getAffectSpecialisation() const { return _affectSpecialisation; }

  PSParticleSystem3D* getParticleSystem() const;
  void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  void setAffectorType(const std::string& type) { _affectorType = type; }
  const std::string& getAffectorType() const { return _affectorType; }
  void setPosition(const Vec3& position) { _position = position; }
  const Vec3& getPosition() const { return _position; }
  void setMass(float mass) { _mass = mass; }
  float getMass() const { return _mass; }
  const Vec3& getAffectorScale() const { return _affectorScale; }

 protected:
  // True when the particle's emitter is one of the excluded.
  bool isExcluded(const PSParticle3D* particle) const;

  Vec3 _position;
  Vec3 _affectorScale{1.0f, 1.0f, 1.0f};
  Vec3 _derivedPosition;
  uint32_t _affectSpecialisation = AFSP_DEFAULT;
  std::string _affectorType;
  std::vector<std::string> _excludedEmitters;
  std::string _name;
  float _mass = 1.0f;
};

}  // namespace kite

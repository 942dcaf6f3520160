#include "particle3d/script/PSInterParticleColliderTranslator.h"

#include <string>

#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSParticle3DInterParticleCollider.h"

namespace kite {

bool PSInterParticleColliderTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  using Collider = PSParticle3DInterParticleCollider;
  PSComponentProperty<Collider> p(node);
  if (!p) return false;
  if (p.is(PSK_ADJUSTMENT, PSK_IP_ADJUSTMENT)) {
    float real = 0.0f;
    if (!readReal(compiler, p.property, &real)) return false;
    p.target->setAdjustment(real);
  } else if (p.is(PSK_COLLISION_RESPONSE, PSK_IP_COLLISION_RESPONSE)) {
    std::string word;
    if (!readString(compiler, p.property, &word)) return false;
    if (word == PS_SCRIPT_KEYWORDS[PSK_AVERAGE_VELOCITY]) {
      p.target->setInterParticleCollisionResponse(Collider::IPCR_AVERAGE_VELOCITY);
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_ANGLE_BASED_VELOCITY]) {
      p.target->setInterParticleCollisionResponse(Collider::IPCR_ANGLE_BASED_VELOCITY);
    } else {
      return false;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace kite

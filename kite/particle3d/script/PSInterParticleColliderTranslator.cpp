/*
 * Reads the inter-particle collider's adjustment and collision response from script properties
 * into the collider that the parent object built. Each property is accepted under a short and a
 * prefixed keyword.
 */
#include "particle3d/script/PSInterParticleColliderTranslator.h"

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
    uint32_t response = 0;
    // The listed keywords map onto the collider's response constants; when the read fails, the
    // setter is not called and false is returned.
    if (!p.readChoice(*this, compiler,
                      {{PSK_AVERAGE_VELOCITY, Collider::IPCR_AVERAGE_VELOCITY},
                       {PSK_ANGLE_BASED_VELOCITY, Collider::IPCR_ANGLE_BASED_VELOCITY}},
                      &response))
      return false;
    p.target->setInterParticleCollisionResponse(response);
  } else {
    // Names this translator does not know return false.
    return false;
  }
  return true;
}

}  // namespace kite

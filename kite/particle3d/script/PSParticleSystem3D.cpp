#include "particle3d/script/PSParticleSystem3D.h"

#include <algorithm>
#include <new>

#include "particle3d/script/PSBehaviour.h"

namespace kite {

PSParticleSystem3D* PSParticleSystem3D::create() {
  auto* system = new (std::nothrow) PSParticleSystem3D();
  if (system != nullptr) system->autorelease();
  return system;
}

PSParticleSystem3D::PSParticleSystem3D() { _particleQuota = 500; }

PSParticleSystem3D::~PSParticleSystem3D() {
  for (PSBehaviour* behaviour : _behaviourTemplates) behaviour->release();
}

void PSParticleSystem3D::addBehaviourTemplate(PSBehaviour* behaviour) {
  if (behaviour == nullptr) return;
  if (std::find(_behaviourTemplates.begin(), _behaviourTemplates.end(), behaviour) != _behaviourTemplates.end())
    return;
  behaviour->setParticleSystem(this);
  behaviour->retain();
  _behaviourTemplates.push_back(behaviour);
}

}  // namespace kite

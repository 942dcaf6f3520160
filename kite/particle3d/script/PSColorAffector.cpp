#include "particle3d/script/PSColorAffector.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSColorAffector* PSColorAffector::create() {
  auto* affector = new (std::nothrow) PSColorAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSColorAffector::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  if (_colourMap.empty()) return;
  const float age = (particle->totalTimeToLive - particle->timeToLive) / particle->totalTimeToLive;
  // The entry at or below the age; below the first key the first entry, so
  // the line through the first two entries extends backwards.
  auto lower = _colourMap.upper_bound(age);
  if (lower != _colourMap.begin()) --lower;
  Vec4 colour = lower->second;
  const auto upper = std::next(lower);
  if (upper != _colourMap.end()) {
    const float factor = (age - lower->first) / (upper->first - lower->first);
    colour = lower->second + (upper->second - lower->second) * factor;
  }
  if (_colourOperation == CAO_SET) {
    particle->color = colour;
  } else {
    particle->color = Vec4(colour.x * particle->initialColor.x, colour.y * particle->initialColor.y,
                           colour.z * particle->initialColor.z, colour.w * particle->initialColor.w);
  }
}

void PSColorAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* colour = dynamic_cast<PSColorAffector*>(affector);
  if (colour == nullptr || colour == this) return;
  colour->_colourMap = _colourMap;
  colour->_colourOperation = _colourOperation;
}

}  // namespace kite

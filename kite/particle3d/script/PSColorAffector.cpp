/*
 * Keeps colour entries in a time-ordered map mirrored into a flat array. affectParticle searches
 * that array by the particle's age fraction, interpolates a colour, and then sets or tints the
 * particle with it.
 */
#include "particle3d/script/PSColorAffector.h"

#include <algorithm>
#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSColorAffector* PSColorAffector::create() {
  auto* affector = new (std::nothrow) PSColorAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSColorAffector::addColour(float timeFraction, const Vec4& colour) {
  _colourMap[timeFraction] = colour;
  // The array is rebuilt on every add, so it always matches the map and stays sorted by time,
  // which the binary search needs.
  syncKeys();
}

void PSColorAffector::syncKeys() {
  _keys.clear();
  for (const auto& entry : _colourMap) _keys.push_back(Key{entry.first, entry.second});
}

void PSColorAffector::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  if (_keys.empty()) return;
  // The fraction of life used; for example, a total of 4 with 1 left gives 0.75.
  const float age = (particle->totalTimeToLive - particle->timeToLive) / particle->totalTimeToLive;
  // The entry at or below the age; below the first key the first entry, so
  // the line through the first two entries extends backwards.
  auto lower = std::upper_bound(_keys.begin(), _keys.end(), age,
                                [](float value, const Key& key) { return value < key.time; });
  if (lower != _keys.begin()) --lower;
  Vec4 colour = lower->colour;
  const auto upper = lower + 1;
  // Past the last key the last colour holds; for example, keys 0 red and 0.5 blue give factor 0.5
  // at age 0.25, and so the purple (0.5, 0, 0.5, 1).
  if (upper != _keys.end()) {
    const float factor = (age - lower->time) / (upper->time - lower->time);
    colour = lower->colour + (upper->colour - lower->colour) * factor;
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
  // The target's array is rebuilt so that it matches the copied map.
  colour->syncKeys();
  colour->_colourOperation = _colourOperation;
}

}  // namespace kite

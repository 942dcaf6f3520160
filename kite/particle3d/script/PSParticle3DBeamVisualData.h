#pragma once
// The beam of one particle slot: the chain it drives and the intermediate
// points of its curve, now and where they are heading, relative to the
// system's position.
#include <cstddef>

#include "base/Ref.h"
#include "math/Vec3.h"

namespace kite {

class PSBillboardChain;

class PSParticle3DBeamVisualData : public Ref {
 public:
  static constexpr size_t MAX_POINTS = 100;

  PSParticle3DBeamVisualData(size_t chainIndex, PSBillboardChain* chain) : chainIndex(chainIndex), chain(chain) {}

  // Every element of the chain gets the width when visible, 0 otherwise.
  void setVisible(bool visible, float width = 0.0f);

  size_t chainIndex;
  Vec3 current[MAX_POINTS];
  Vec3 target[MAX_POINTS];
  float timeToNextUpdate = 0.0f;
  // Owned by the renderer.
  PSBillboardChain* chain;
};

}  // namespace kite

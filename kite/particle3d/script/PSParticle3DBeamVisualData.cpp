/*
 * Switches a beam on or off by rewriting the width of every element of its chain.
 */
#include "particle3d/script/PSParticle3DBeamVisualData.h"

#include "particle3d/script/PSBillboardChain.h"

namespace kite {

void PSParticle3DBeamVisualData::setVisible(bool visible, float width) {
  if (chain == nullptr) return;
  const size_t count = chain->getElementCount(chainIndex);
  for (size_t j = 0; j < count; ++j) {
    // Each element is read, changed and written back, because the chain hands out copies.
    PSBillboardChain::ChainElement element = chain->getElement(chainIndex, j);
    element.width = visible ? width : 0.0f;
    chain->setElement(chainIndex, j, element);
  }
}

}  // namespace kite

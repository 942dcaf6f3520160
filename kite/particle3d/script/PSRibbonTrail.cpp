/*
 * A ribbon trail keeps one billboard chain per followed node. Each chain is a ring of elements:
 * the head follows the node and older elements trail behind it at a fixed element length. addNode
 * takes a free chain and seeds it. update fades widths and colours in half-second batches, then
 * moves every followed node's chain. removeNode empties the chain and returns it to the free list.
 * Per-chain colours and widths live in vectors sized to the chain count, and _nodes, _nodeChains
 * and _chainOfNode must stay in step.
 */
#include "particle3d/script/PSRibbonTrail.h"

#include <algorithm>
#include <cmath>

#include "base/Node.h"
#include "math/Mat4.h"

namespace kite {

PSRibbonTrail::PSRibbonTrail(const std::string& name, const std::string& textureFile, size_t maxElements,
                             size_t chainCount, bool useTextureCoords, bool useVertexColours)
    : PSBillboardChain(name, textureFile, maxElements, 0, useTextureCoords, useVertexColours, true) {
  // Zero maximum elements gives an element length of 0, which turns off stepping in followNode.
  updateElementLength();
  // Sizes the per-chain lists and the free list. No node is followed yet, so the reset does
  // nothing.
  PSRibbonTrail::setChainCount(chainCount);
  setTexCoordDirection(1);
}

void PSRibbonTrail::updateElementLength() {
  // Example: a trail length of 400 over 20 elements gives 20, and a squared length of 400.
  _elementLength = _maxElements == 0 ? 0.0f : _trailLength / static_cast<float>(_maxElements);
  _squaredElementLength = _elementLength * _elementLength;
}

void PSRibbonTrail::setTrailLength(float length) {
  _trailLength = length;
  updateElementLength();
}

void PSRibbonTrail::setMaxElements(size_t count) {
  const size_t oldCount = getChainCount();
  PSBillboardChain::setMaxElements(count);
  // A new ring size can change how many chains fit.
  if (getChainCount() != oldCount) fitChainLists(oldCount);
  updateElementLength();
  // Every followed trail restarts at its node, because the rings were resized.
  resetAllTrails();
}

void PSRibbonTrail::setChainCount(size_t count) {
  const size_t oldCount = getChainCount();
  PSBillboardChain::setChainCount(count);
  fitChainLists(oldCount);
  resetAllTrails();
}

void PSRibbonTrail::fitChainLists(size_t oldCount) {
  const size_t count = getChainCount();
  // New chains get white, no colour change, width 10 and no width change. Existing chains keep
  // their values.
  _initialColours.resize(count, Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  _colourChanges.resize(count, Vec4(0.0f, 0.0f, 0.0f, 0.0f));
  _initialWidths.resize(count, 10.0f);
  _widthChanges.resize(count, 0.0f);
  if (oldCount > count) {
    _freeChains.erase(std::remove_if(_freeChains.begin(), _freeChains.end(),
                                     [count](size_t chain) { return chain >= count; }),
                      _freeChains.end());
    // Nodes on chains that no longer exist are no longer followed.
    for (size_t i = _nodes.size(); i-- > 0;) {
      // Walking backwards keeps the indices still to be visited valid after each erase.
      if (_nodeChains[i] < count) continue;
      _chainOfNode.erase(_nodes[i]);
      _nodes.erase(_nodes.begin() + static_cast<std::ptrdiff_t>(i));
      _nodeChains.erase(_nodeChains.begin() + static_cast<std::ptrdiff_t>(i));
    }
  } else {
    // Each new chain goes to the front of the free list. Starting from no chains, the list becomes
    // n-1 ... 0, so addNode, which takes from the back, hands out chain 0 first.
    for (size_t chain = oldCount; chain < count; ++chain) _freeChains.insert(_freeChains.begin(), chain);
  }
  // Shrinking can drop the only chains that had any change, so the flag is recomputed.
  refreshFadeFlag();
}

void PSRibbonTrail::clearChain(size_t chainIndex) {
  // A followed chain is reseeded at its node, so it keeps tracking. A chain no node follows stays
  // empty.
  PSBillboardChain::clearChain(chainIndex);
  for (size_t i = 0; i < _nodes.size(); ++i) {
    if (_nodeChains[i] == chainIndex) {
      resetTrail(chainIndex, _nodes[i]);
      break;
    }
  }
}

void PSRibbonTrail::addNode(Node* node) {
  // Ignored when no chain is free or the node is already followed.
  if (_freeChains.empty() || _chainOfNode.count(node) != 0) return;
  const size_t chain = _freeChains.back();
  _freeChains.pop_back();
  _nodeChains.push_back(chain);
  _chainOfNode[node] = chain;
  resetTrail(chain, node);
  _nodes.push_back(node);
}

void PSRibbonTrail::removeNode(Node* node) {
  const auto found = std::find(_nodes.begin(), _nodes.end(), node);
  if (found == _nodes.end()) return;
  const auto i = static_cast<size_t>(found - _nodes.begin());
  const size_t chain = _nodeChains[i];
  // The base clear is used, so the chain is left empty rather than reseeded at the removed node.
  PSBillboardChain::clearChain(chain);
  _freeChains.push_back(chain);
  _nodes.erase(found);
  _nodeChains.erase(_nodeChains.begin() + static_cast<std::ptrdiff_t>(i));
  _chainOfNode.erase(node);
}

size_t PSRibbonTrail::getChainIndexOfNode(Node* node) const {
  const auto found = _chainOfNode.find(node);
  // EMPTY for a node that is not being followed.
  return found == _chainOfNode.end() ? EMPTY : found->second;
}

void PSRibbonTrail::setInitialColour(size_t chainIndex, const Vec4& colour) {
  setInitialColour(chainIndex, colour.x, colour.y, colour.z, colour.w);
}

void PSRibbonTrail::setInitialColour(size_t chainIndex, float r, float g, float b, float a) {
  // The chain index must be below the chain count, because the vector is indexed directly.
  _initialColours[chainIndex] = Vec4(r, g, b, a);
}

void PSRibbonTrail::setColourChange(size_t chainIndex, const Vec4& change) {
  setColourChange(chainIndex, change.x, change.y, change.z, change.w);
}

void PSRibbonTrail::setColourChange(size_t chainIndex, float r, float g, float b, float a) {
  _colourChanges[chainIndex] = Vec4(r, g, b, a);
  // Only colour and width changes affect the fade flag; initial values do not.
  refreshFadeFlag();
}

void PSRibbonTrail::setInitialWidth(size_t chainIndex, float width) { _initialWidths[chainIndex] = width; }

void PSRibbonTrail::setWidthChange(size_t chainIndex, float change) {
  _widthChanges[chainIndex] = change;
  refreshFadeFlag();
}

void PSRibbonTrail::refreshFadeFlag() {
  const Vec4 none(0.0f, 0.0f, 0.0f, 0.0f);
  _fadeEnabled = false;
  // Stops at the first chain that has any width or colour change.
  for (size_t c = 0; c < getChainCount() && !_fadeEnabled; ++c)
    _fadeEnabled = _widthChanges[c] != 0.0f || !(_colourChanges[c] == none);
}

Vec3 PSRibbonTrail::positionOf(Node* node) const {
  Vec3 position = node->getPosition3D();
  // Takes the node's own position, and moves it into the relative node's space when one is set.
  if (_relativeNode != nullptr) _relativeNode->getWorldToNodeTransform().transformPoint(&position);
  return position;
}

PSRibbonTrail::ChainElement PSRibbonTrail::freshElement(size_t chainIndex, Node* node, const Vec3& position) const {
  // Uses the chain's initial width and colour, and the node's current rotation.
  return ChainElement(position, _initialWidths[chainIndex], 0.0f, _initialColours[chainIndex],
                      node->getRotationQuat());
}

void PSRibbonTrail::resetTrail(size_t chainIndex, Node* node) {
  PSBillboardChain::clearChain(chainIndex);
  if (_maxElements == 0) return;
  const ChainElement element = freshElement(chainIndex, node, positionOf(node));
  // Two identical elements: the head that will move and the element it trails from, so the ring
  // holds a segment from the start.
  pushElement(chainIndex, element);
  pushElement(chainIndex, element);
}

void PSRibbonTrail::resetAllTrails() {
  for (size_t i = 0; i < _nodes.size(); ++i) resetTrail(_nodeChains[i], _nodes[i]);
}

void PSRibbonTrail::followNode(size_t chainIndex, Node* node) {
  ChainRing& ring = _segments[chainIndex];
  // An empty ring is not followed, for example one with zero maximum elements.
  if (ring.head == EMPTY) return;
  const Vec3 target = positionOf(node);
  Vec3 diff;
  // Without a positive element length no step would advance; and one
  // update adds at most a ring's worth of elements, so a node that jumps
  // far away cannot keep the loop going.
  const bool stepping = _elementLength > 0.0f;
  for (size_t pushed = 0;; ++pushed) {
    ChainElement& head = _elements[ring.start + ring.head];
    const Vec3 next = _elements[ring.start + nextInRing(ring.head)].position;
    diff = target - next;
    const float squared = diff.lengthSquared();
    // The head simply moves onto the target when there is no stepping, when a ring's worth has
    // already been pushed, or when the target is within one element length. The negated test also
    // catches a NaN distance.
    if (!stepping || pushed >= _maxElements || !(squared >= _squaredElementLength)) {
      head.position = target;
      break;
    }
    // Example with element length 10 and a target 25 away. The head is fixed 10 along and a new
    // head is pushed at the target. The remaining 15 loops again, fixing the next head at 20. The
    // remaining 5 stops the loop.
    head.position = next + diff * (_elementLength / std::sqrt(squared));
    const Vec3 moved = head.position;
    pushElement(chainIndex, freshElement(chainIndex, node, target));
    diff = target - moved;
    if (diff.lengthSquared() <= _squaredElementLength) break;
  }
  // A full ring: the oldest segment gives up what the newest one gained.
  if (nextInRing(ring.tail) == ring.head) {
    ChainElement& tail = _elements[ring.start + ring.tail];
    const Vec3& beforeTail = _elements[ring.start + previousInRing(ring.tail)].position;
    const Vec3 span = tail.position - beforeTail;
    const float length = span.length();
    const float kept = std::max(_elementLength - diff.length(), 0.0f);
    // A near-zero tail segment is left alone, which avoids dividing by zero.
    if (length > 1e-6f) tail.position = beforeTail + span * (kept / length);
  }
  _verticesDirty = true;
}

void PSRibbonTrail::fadeElements(float time) {
  for (size_t c = 0; c < getChainCount(); ++c) {
    const ChainRing& ring = _segments[c];
    // A chain with fewer than two elements has nothing to fade.
    if (!holdsTwoOrMore(ring)) continue;
    const float widthChange = _widthChanges[c] * time;
    const Vec4 colourChange = _colourChanges[c] * time;
    // Starts after the head, so the head element that follows the node never fades.
    size_t e = ring.head;
    do {
      e = nextInRing(e);
      ChainElement& element = _elements[ring.start + e];
      element.width -= widthChange;
      // The negated test also clamps a NaN width to 0.
      if (!(element.width > 0.0f)) element.width = 0.0f;
      element.colour -= colourChange;
      element.colour.x = std::min(std::max(element.colour.x, 0.0f), 1.0f);
      element.colour.y = std::min(std::max(element.colour.y, 0.0f), 1.0f);
      element.colour.z = std::min(std::max(element.colour.z, 0.0f), 1.0f);
      element.colour.w = std::min(std::max(element.colour.w, 0.0f), 1.0f);
    } while (e != ring.tail);
  }
  _verticesDirty = true;
}

void PSRibbonTrail::update(float deltaTime) {
  if (_fadeEnabled) {
    _fadeTime += deltaTime;
    // Fading runs in batches: once more than half a second has built up, it is applied at once. At
    // 60 fps the 31st frame applies about 0.517 s of change.
    if (_fadeTime > 0.5f) {
      fadeElements(_fadeTime);
      _fadeTime = 0.0f;
    }
  }
  // Every followed node moves its chain each frame, whether or not fading ran.
  for (const auto& entry : _chainOfNode) followNode(entry.second, entry.first);
}

}  // namespace kite

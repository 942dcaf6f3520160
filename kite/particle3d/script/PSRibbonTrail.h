#pragma once
// A billboard chain whose chains follow scene nodes: each followed node has
// a chain of its own, extended towards the node's position in steps of one
// element length, its oldest segment shortened by as much, so a trail
// keeps its length. Widths and colours of the older elements fade at set
// rates per second.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "math/Vec4.h"
#include "particle3d/script/PSBillboardChain.h"

namespace kite {

class Node;

class PSRibbonTrail : public PSBillboardChain {
 public:
  PSRibbonTrail(const std::string& name, const std::string& textureFile = "", size_t maxElements = 20,
                size_t chainCount = 1, bool useTextureCoords = true, bool useVertexColours = true);

  // Empties every chain, then restarts every followed trail.
  void setMaxElements(size_t count) override;
  void setChainCount(size_t count) override;
  // A followed node's chain starts again at the node.
  void clearChain(size_t chainIndex) override;

  // Follows the node with a free chain; nothing when none is free.
  virtual void addNode(Node* node);
  virtual void removeNode(Node* node);
  // The chain of a followed node; EMPTY for any other node.
  virtual size_t getChainIndexOfNode(Node* node) const;
  virtual void setTrailLength(float length);
  virtual float getTrailLength() const { return _trailLength; }
  virtual void setInitialColour(size_t chainIndex, const Vec4& colour);
  virtual void setInitialColour(size_t chainIndex, float r, float g, float b, float a = 1.0f);
  virtual const Vec4& getInitialColour(size_t chainIndex) const { return _initialColours[chainIndex]; }
  virtual void setColourChange(size_t chainIndex, const Vec4& change);
  virtual void setInitialWidth(size_t chainIndex, float width);
  virtual float getInitialWidth(size_t chainIndex) const { return _initialWidths[chainIndex]; }
  virtual void setWidthChange(size_t chainIndex, float change);
  virtual float getWidthChange(size_t chainIndex) const { return _widthChanges[chainIndex]; }
  virtual void setColourChange(size_t chainIndex, float r, float g, float b, float a);
  virtual const Vec4& getColourChange(size_t chainIndex) const { return _colourChanges[chainIndex]; }

  // Fades (every half second, by the time gathered since the last fade)
  // and follows every node. Runs once per frame.
  void update(float deltaTime);
  void fadeElements(float time);
  // Empties the chain and puts two elements at the node.
  void resetTrail(size_t chainIndex, Node* node);
  void resetAllTrails();
  void followNode(size_t chainIndex, Node* node);

  // Node positions are taken in this node's space when set.
  void setRelativeNode(Node* node) { _relativeNode = node; }
  Node* getRelativeNode() const { return _relativeNode; }
  float getElementLength() const { return _elementLength; }
  bool isFadeEnabled() const { return _fadeEnabled; }
  const std::vector<Node*>& getNodes() const { return _nodes; }
  const std::vector<size_t>& getFreeChains() const { return _freeChains; }

 private:
  void refreshFadeFlag();
  // Sizes the per-chain settings and free list to the chain count, after
  // it changed from `oldCount`.
  void fitChainLists(size_t oldCount);
  void updateElementLength();
  Vec3 positionOf(Node* node) const;
  ChainElement freshElement(size_t chainIndex, Node* node, const Vec3& position) const;

  std::vector<Node*> _nodes;
  std::vector<size_t> _nodeChains;
  std::vector<size_t> _freeChains;
  std::map<Node*, size_t> _chainOfNode;
  float _trailLength = 100.0f;
  float _elementLength = 0.0f;
  float _squaredElementLength = 0.0f;
  std::vector<Vec4> _initialColours;
  std::vector<Vec4> _colourChanges;
  std::vector<float> _initialWidths;
  std::vector<float> _widthChanges;
  Node* _relativeNode = nullptr;
  bool _fadeEnabled = false;
  // Time gathered since the last fade; each trail its own.
  float _fadeTime = 0.0f;
};

}  // namespace kite

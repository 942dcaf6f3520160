#pragma once
// Draws a fading ribbon behind every live particle. One invisible node per
// particle slot sits in a holder node beside the system; each frame the
// nodes move to their particles and a ribbon trail follows them, one chain
// per node, all drawn with one mesh command. A particle's trail starts
// when it first gets a node and ends when it expires.
#include <cstddef>
#include <string>
#include <vector>

#include "math/Vec4.h"
#include "particle3d/script/PSListener.h"
#include "particle3d/script/PSRender.h"

namespace kite {

class Node;
class ParticlePool;
class PSRibbonTrail;
class PSRibbonTrailVisualData;

class PSRibbonTrailRender : public PSRender, public PSListener {
 public:
  // Autoreleased.
  static PSRibbonTrailRender* create(const std::string& textureFile = "");
  ~PSRibbonTrailRender() override;

  void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
  void notifyRescaled(const Vec3& scale) override;
  // Makes the holder node (under the system's parent; nothing without
  // one), the trail and a node and visual-data object per
  // slot.
  void prepareRender() override;
  bool drawWhatStartBuilds() override;
  // A particle's chain, full.
  uint64_t quadsPerParticle() const override;
  // Takes the visual data back from every particle and frees it all; the
  // emptied holder node leaves its parent at the end of the frame's update.
  void unprepareRender() override;
  // Updates the trail once per frame, on the frame's first particle.
  void updateForParticle(PSParticle3D* particle, float deltaTime, bool firstParticle) override;
  PSRender* clone() override;
  void particleEmitted(PSParticleSystem3D* /*system*/, PSParticle3D* /*particle*/) override {}
  void particleExpired(PSParticleSystem3D* system, PSParticle3D* particle) override;

  void setUseVertexColours(bool use) { _useVertexColours = use; }
  bool getUseVertexColours() const { return _useVertexColours; }
  void setMaxElements(size_t count) { _maxElements = count; }
  size_t getMaxElements() const { return _maxElements; }
  void setTrailLength(float length);
  float getTrailLength() const { return _trailLength; }
  void setTrailWidth(float width);
  float getTrailWidth() const { return _trailWidth; }
  void setRandomInitialColour(bool random) { _randomInitialColour = random; }
  bool isRandomInitialColour() const { return _randomInitialColour; }
  void setInitialColour(const Vec4& colour) { _initialColour = colour; }
  const Vec4& getInitialColour() const { return _initialColour; }
  void setColourChange(const Vec4& change) { _colourChange = change; }
  const Vec4& getColourChange() const { return _colourChange; }

  const std::string& getTextureFile() const { return _textureFile; }
  PSRibbonTrail* getTrail() const { return _trail; }
  Node* getHolderNode() const { return _childNode; }
  size_t getFreeVisualDataCount() const { return _freeVisualData.size(); }

 protected:
  PSRibbonTrailRender() { _skipsSystemRotation = false; }

 private:
  // Gives visual data to the pool's live particles and moves their nodes;
  // true when the pool had live particles.
  bool track(const ParticlePool& pool);
  // Forgets the holder node and takes it out of its parent later.
  void dropHolderNode();

  std::vector<PSRibbonTrailVisualData*> _allVisualData;
  std::vector<PSRibbonTrailVisualData*> _freeVisualData;
  size_t _quota = 0;
  PSRibbonTrail* _trail = nullptr;
  bool _useVertexColours = true;
  size_t _maxElements = 10;
  float _trailLength = 400.0f;
  float _trailWidth = 5.0f;
  bool _randomInitialColour = true;
  bool _trailLengthSet = false;
  bool _trailWidthSet = false;
  Vec4 _initialColour{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 _colourChange{0.5f, 0.5f, 0.5f, 0.5f};
  // Retained; a child of the system's parent from a preparation until the
  // renderer stops or goes.
  Node* _childNode = nullptr;
  std::string _textureFile;
};

}  // namespace kite

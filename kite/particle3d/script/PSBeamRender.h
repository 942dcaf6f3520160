#pragma once
// Draws a lightning-like beam from the system's position to every live
// particle: one chain of a billboard chain per particle slot, laid along a
// spline through a few points that take new random targets every update
// interval and move towards them (or jump) in between. Beams are given to
// particles at emission and taken back at expiry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "particle3d/script/PSListener.h"
#include "particle3d/script/PSRender.h"
#include "particle3d/script/PSSimpleSpline.h"

namespace kite {

class PSBillboardChain;
class PSParticle3DBeamVisualData;

class PSBeamRender : public PSRender, public PSListener {
 public:
  // Autoreleased.
  static PSBeamRender* create(const std::string& textureFile = "");
  ~PSBeamRender() override;

  void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
  // One chain and one visual-data object per slot that fits the chain.
  void prepareRender() override;
  bool drawWhatStartBuilds() override;
  // A particle's chain, full.
  uint64_t quadsPerParticle() const override;
  // Takes every beam back from the particles and frees them.
  void unprepareRender() override;
  void updateForParticle(PSParticle3D* particle, float deltaTime, bool firstParticle) override;
  PSRender* clone() override;
  void particleEmitted(PSParticleSystem3D* system, PSParticle3D* particle) override;
  void particleExpired(PSParticleSystem3D* system, PSParticle3D* particle) override;

  // True: the chain writes element colours and no texture coordinates.
  void setUseVertexColours(bool use);
  bool getUseVertexColours() const { return _useVertexColours; }
  void setMaxElements(size_t count) { _maxElements = count; }
  size_t getMaxElements() const { return _maxElements; }
  void setUpdateInterval(float interval) { _updateInterval = interval; }
  float getUpdateInterval() const { return _updateInterval; }
  void setDeviation(float deviation) { _deviation = deviation; }
  float getDeviation() const { return _deviation; }
  // At most the visual data's point count (100).
  void setSegmentCount(size_t count);
  size_t getSegmentCount() const { return _segmentCount; }
  void setJump(bool jump) { _jump = jump; }
  bool isJump() const { return _jump; }
  void setTexCoordDirection(int32_t direction) { _texCoordDirection = direction; }
  int32_t getTexCoordDirection() const { return _texCoordDirection; }

  const std::string& getTextureFile() const { return _textureFile; }
  PSBillboardChain* getChain() const { return _chain; }
  size_t getFreeVisualDataCount() const { return _freeVisualData.size(); }
  size_t getVisualDataCount() const { return _allVisualData.size(); }

 protected:
  PSBeamRender() { _skipsSystemRotation = true; }

 private:
  std::string _textureFile;
  PSBillboardChain* _chain = nullptr;
  // Owned (one reference each).
  std::vector<PSParticle3DBeamVisualData*> _allVisualData;
  std::vector<PSParticle3DBeamVisualData*> _freeVisualData;
  size_t _quota = 0;
  bool _useVertexColours = false;
  size_t _maxElements = 10;
  float _updateInterval = 0.1f;
  float _deviation = 300.0f;
  size_t _segmentCount = 2;
  bool _jump = false;
  int32_t _texCoordDirection = 1;
  // Rebuilt for every beam at every draw; kept to reuse its storage.
  PSSimpleSpline _spline;
};

}  // namespace kite

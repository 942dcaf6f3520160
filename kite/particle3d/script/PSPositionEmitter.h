#pragma once
// Emits from a list of positions around the emitter: random ones, or each
// in turn once per start.
#include <vector>

#include "particle3d/script/PSEmitter.h"

namespace kite {

class PSPositionEmitter : public PSEmitter {
 public:
  static constexpr const char* TYPE = "Position";

  // Autoreleased.
  static PSPositionEmitter* create();

  void notifyStart() override;
  unsigned int calculateRequestedParticles(float deltaTime) override;
  PSEmitter* clone() override;
  void copyAttributesTo(PSEmitter* emitter) override;
  void initParticlePosition(PSParticle3D* particle) override;

  void addPosition(const Vec3& position) { _positionList.push_back(position); }
  const std::vector<Vec3>& getPositions() const { return _positionList; }
  void setRandomized(bool randomized) { _randomized = randomized; }
  bool isRandomized() const { return _randomized; }

 private:
  std::vector<Vec3> _positionList;
  bool _randomized = true;
  size_t _index = 0;
};

}  // namespace kite

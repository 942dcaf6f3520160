#pragma once
// Sets or tints a particle's colour from a map of colours over its age,
// interpolating between the entries around it.
#include <map>
#include <vector>

#include "math/Vec4.h"
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSColorAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "Colour";
  enum ColourOperation : uint32_t { CAO_MULTIPLY = 0, CAO_SET = 1 };

  // Autoreleased.
  static PSColorAffector* create();

  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  // A repeated time replaces its colour.
  void addColour(float timeFraction, const Vec4& colour);
  const std::map<float, Vec4>& getColourMap() const { return _colourMap; }
  void setColourOperation(uint32_t operation) { _colourOperation = operation; }
  uint32_t getColourOperation() const { return _colourOperation; }

 private:
  struct Key {
    float time;
    Vec4 colour;
  };
  // Refills `_keys` from the map.
  void syncKeys();

  std::map<float, Vec4> _colourMap;
  // The map's entries in one array, searched in the particle pass.
  std::vector<Key> _keys;
  uint32_t _colourOperation = CAO_SET;
};

}  // namespace kite

/*
 * Declares the box emitter, whose setters keep each size paired with the half-extent that particle
 * placement uses.
 */
#pragma once
// Emits from random points inside a box centred on the emitter.
#include "particle3d/script/PSEmitter.h"

namespace kite {

class PSBoxEmitter : public PSEmitter {
 public:
  static constexpr const char* TYPE = "Box";

  // Autoreleased.
  static PSBoxEmitter* create();

  PSEmitter* clone() override;
  void copyAttributesTo(PSEmitter* emitter) override;
  void initParticlePosition(PSParticle3D* particle) override;

  void setWidth(float width);
  void setHeight(float height);
  void setDepth(float depth);
  float getWidth() const { return _width; }
  float getHeight() const { return _height; }
  float getDepth() const { return _depth; }

 private:
  float _height = 100.0f;
  float _width = 100.0f;
  float _depth = 100.0f;
  // Half of the matching size, updated by its setter and copied along with it.
  float _xRange = 50.0f;
  float _yRange = 50.0f;
  float _zRange = 50.0f;
};

}  // namespace kite

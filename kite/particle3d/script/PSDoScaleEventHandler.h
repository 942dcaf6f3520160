#pragma once
// Scales the triggering particle's remaining life or its velocity by the
// fraction per second: f = fraction × deltaTime; life loses f of itself,
// velocity gains f of itself.
#include <cstdint>

#include "particle3d/script/PSEventHandler.h"

namespace kite {

class PSDoScaleEventHandler : public PSEventHandler {
 public:
  static constexpr const char* TYPE = "DoScale";
  enum ScaleType : uint32_t { ST_TIME_TO_LIVE = 0, ST_VELOCITY = 1 };

  // Autoreleased.
  static PSDoScaleEventHandler* create();

  void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSEventHandler* handler) override;

  void setScaleFraction(float fraction) { _scaleFraction = fraction; }
  float getScaleFraction() const { return _scaleFraction; }
  void setScaleType(uint32_t type) { _scaleType = type; }
  uint32_t getScaleType() const { return _scaleType; }

 private:
  float _scaleFraction = 0.2f;
  uint32_t _scaleType = ST_TIME_TO_LIVE;
};

}  // namespace kite

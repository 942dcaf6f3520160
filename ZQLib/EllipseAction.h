#pragma once
// Moves its target along part of an ellipse, for instance a fairy circling
// the hero. It has no clone and no reverse.
#include "2d/ActionInterval.h"

struct EllipseConfig {
  float centreX = 0.0f;
  float centreY = 0.0f;
  // The horizontal reach; the vertical one is sqrt((aLength / 2)^2 - cLength^2).
  float aLength = 0.0f;
  float cLength = 0.0f;
  // Where the path starts and how far it goes, in turns; 0 is the bottom.
  float startFraction = 0.0f;
  float sweepFraction = 0.0f;
};

class EllipseAction : public kite::ActionInterval {
 public:
  static EllipseAction* create(float duration, const EllipseConfig& config);

  void update(float t) override;

 private:
  EllipseAction() = default;

  EllipseConfig _config;
};

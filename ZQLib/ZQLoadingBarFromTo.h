#pragma once
// Runs a loading bar from one percentage to another over a duration. Its
// target must be a kite::ui::LoadingBar; other targets are left alone.
#include "2d/ActionInterval.h"

class ZQLoadingBarFromTo : public kite::ActionInterval {
 public:
  static ZQLoadingBarFromTo* create(float duration, float fromPercent, float toPercent);

  ZQLoadingBarFromTo* clone() const override;
  ZQLoadingBarFromTo* reverse() const override { return nullptr; }
  // Shows fromPercent at once, before the first update.
  void startWithTarget(kite::Node* target) override;
  void update(float t) override;

 private:
  ZQLoadingBarFromTo() = default;

  float _toPercent = 0.0f;
  float _fromPercent = 0.0f;
};

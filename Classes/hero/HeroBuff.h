#pragma once
// One movement modifier on the hero (a net slows, wind carries, a skill
// boosts). Its owner keeps it; HeroBuffManager only points at it while it is
// active, so its values must not change until it is removed again.
struct HeroBuff {
  float value0 = 0.0f;
  // Added to the hero's jump.
  float value1 = 0.0f;
  // Added to the hero's horizontal speed.
  float value2 = 0.0f;
  float value3 = 0.0f;
  float value4 = 0.0f;
};

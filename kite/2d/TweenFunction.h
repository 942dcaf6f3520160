#pragma once
// Easing curves: each maps a linear progress t in 0..1 to an eased value that
// also runs from 0 to 1 but changes pace, overshoots or bounces on the way.
// Stored data (timeline key frames, bone tweens) names a curve by its
// TweenType number and evaluates it through tweenTo.

namespace kite {

// The numbers are what stored data carries; keep them stable.
enum class TweenType : int {
  Custom = -1,
  Linear = 0,
  SineIn = 1,
  SineOut = 2,
  SineInOut = 3,
  QuadIn = 4,
  QuadOut = 5,
  QuadInOut = 6,
  CubicIn = 7,
  CubicOut = 8,
  CubicInOut = 9,
  QuartIn = 10,
  QuartOut = 11,
  QuartInOut = 12,
  QuintIn = 13,
  QuintOut = 14,
  QuintInOut = 15,
  ExpoIn = 16,
  ExpoOut = 17,
  ExpoInOut = 18,
  CircIn = 19,
  CircOut = 20,
  CircInOut = 21,
  ElasticIn = 22,
  ElasticOut = 23,
  ElasticInOut = 24,
  BackIn = 25,
  BackOut = 26,
  BackInOut = 27,
  BounceIn = 28,
  BounceOut = 29,
  BounceInOut = 30,
};

// The curve of `type` at t. `params` is read only by Custom (its floats 1, 3,
// 5 and 7 are the Bezier control values) and by the elastic types (float 0 is
// the period; null means 0.3). A number outside -1..30 gives SineInOut.
float tweenTo(float t, TweenType type, float* params);

float tweenCustom(float t, float* params);

float tweenSineIn(float t);
float tweenSineOut(float t);
float tweenSineInOut(float t);

float tweenQuadIn(float t);
float tweenQuadOut(float t);
float tweenQuadInOut(float t);

float tweenCubicIn(float t);
float tweenCubicOut(float t);
float tweenCubicInOut(float t);

float tweenQuartIn(float t);
float tweenQuartInOut(float t);

float tweenQuintIn(float t);
float tweenQuintOut(float t);
float tweenQuintInOut(float t);

// ExpoIn ends at 0.999, not 1; ExpoInOut has no special value at either end.
float tweenExpoIn(float t);
float tweenExpoOut(float t);
float tweenExpoInOut(float t);

float tweenCircIn(float t);
float tweenCircOut(float t);
float tweenCircInOut(float t);

// A period of 0 gives NaN inside 0..1 for In and Out; InOut then uses 0.45.
float tweenElasticIn(float t, float period);
float tweenElasticOut(float t, float period);
float tweenElasticInOut(float t, float period);

float tweenBackIn(float t);
float tweenBackOut(float t);
float tweenBackInOut(float t);

// Four parabolic arcs rising to 1 at 1/2.75, 2/2.75, 2.5/2.75 and 1.
float tweenBounceTime(float t);
float tweenBounceIn(float t);
float tweenBounceOut(float t);
float tweenBounceInOut(float t);

// Curves of the rate and Bezier eases, which no type number selects.
float tweenPowerIn(float t, float rate);
float tweenPowerOut(float t, float rate);
float tweenBezierAt(float p0, float p1, float p2, float p3, float t);

}  // namespace kite

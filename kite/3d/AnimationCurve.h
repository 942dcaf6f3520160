#pragma once
// A keyframe curve of N floats per key (3 for translation and scale, 4 for a
// rotation quaternion), sampled at a normalised time by one of a few
// interpolation rules. Key times run from 0 (start) to 1 (end).
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "base/Ref.h"
#include "math/Quaternion.h"

namespace kite {

// Interpolation rules of `AnimationCurve::evaluate`; any other value leaves
// the destination unchanged.
enum AnimationEvaluateType : int32_t {
  EvalLinear = 0,
  EvalNearest = 1,
  EvalSlerp = 2,  // four-component curves only
  EvalFunction = 3,
};

template <int N>
class AnimationCurve : public Ref {
  static_assert(N == 3 || N == 4, "a key holds a vector or a quaternion");

 public:
  using EvaluateFunction = std::function<void(float time, float* destination)>;

  // Copies `count` key times and count × N values; null when there is no key.
  static AnimationCurve* create(const float* keyTimes, const float* values, int32_t count) {
    if (keyTimes == nullptr || values == nullptr || count < 1) return nullptr;
    auto* curve = new (std::nothrow) AnimationCurve();
    if (curve == nullptr) return nullptr;
    curve->_keyTimes.reset(new float[count]);
    curve->_values.reset(new float[static_cast<size_t>(count) * N]);
    std::memcpy(curve->_keyTimes.get(), keyTimes, sizeof(float) * count);
    std::memcpy(curve->_values.get(), values, sizeof(float) * N * count);
    curve->_count = count;
    curve->autorelease();
    return curve;
  }

  // Writes N floats. Times at or before the first key give the first value,
  // at or after the last key the last value.
  void evaluate(float time, float* destination, int32_t type) const {
    if (_count == 1 || _keyTimes[0] >= time) {
      std::memcpy(destination, _values.get(), _componentSizeBytes);
      return;
    }
    if (_keyTimes[_count - 1] <= time) {
      std::memcpy(destination, keyValue(_count - 1), _componentSizeBytes);
      return;
    }
    // Key times out of order can leave no interval around the time.
    const int32_t index = determineIndex(time);
    if (index < 0) return;
    const float* from = keyValue(index);
    const float* to = keyValue(index + 1);
    const float interval = _keyTimes[index + 1] - _keyTimes[index];
    // Two keys at one time: the later one holds from that time on.
    const bool atLaterKey = !(interval > 0.0f);
    const float t = atLaterKey ? 1.0f : (time - _keyTimes[index]) / interval;
    switch (type) {
      case EvalLinear:
        if (atLaterKey) {
          std::memcpy(destination, to, _componentSizeBytes);
        } else {
          for (int c = 0; c < N; ++c) destination[c] = from[c] + t * (to[c] - from[c]);
        }
        break;
      case EvalNearest:
        std::memcpy(destination, (t < 0.0f ? -t : t) > 0.5f ? to : from, _componentSizeBytes);
        break;
      case EvalSlerp:
        if constexpr (N == 4) {
          if (atLaterKey) {
            std::memcpy(destination, to, _componentSizeBytes);
          } else {
            Quaternion::slerp(from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3], t, &destination[0],
                              &destination[1], &destination[2], &destination[3]);
          }
        }
        break;
      case EvalFunction:
        if (_evaluateFunction) _evaluateFunction(time, destination);
        break;
      default:
        break;
    }
  }

  // The key index i with keyTimes[i] <= time <= keyTimes[i + 1], or -1.
  int32_t determineIndex(float time) const {
    int32_t low = 0;
    int32_t high = _count - 2;  // the last key starts no interval
    while (low <= high) {
      const int32_t mid = low + (high - low) / 2;
      if (_keyTimes[mid] <= time) {
        if (_keyTimes[mid + 1] >= time) return mid;
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    return -1;
  }

  void setEvaluateFunction(EvaluateFunction function) { _evaluateFunction = std::move(function); }

  int32_t getKeyCount() const { return _count; }
  int32_t getComponentSizeBytes() const { return _componentSizeBytes; }
  const float* getKeyTimes() const { return _keyTimes.get(); }
  const float* getValues() const { return _values.get(); }

 protected:
  AnimationCurve() = default;
  ~AnimationCurve() override = default;

  const float* keyValue(int32_t index) const { return _values.get() + static_cast<size_t>(index) * N; }

  std::unique_ptr<float[]> _values;    // count × N, key after key
  std::unique_ptr<float[]> _keyTimes;  // ascending
  int32_t _count = 0;
  const int32_t _componentSizeBytes = N * static_cast<int32_t>(sizeof(float));
  EvaluateFunction _evaluateFunction;  // used by EvalFunction only
};

}  // namespace kite

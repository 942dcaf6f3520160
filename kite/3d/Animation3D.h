#pragma once
// One skeletal animation of a 3D model: per bone name up to three keyframe
// curves (translation, rotation, scale) and the length in seconds. Read once
// per file and name, then shared through the animation cache by every
// action that plays it; never changed after it is built.
#include <memory>
#include <string>
#include <unordered_map>

#include "3d/AnimationCurve.h"
#include "3d/Bundle3DData.h"
#include "base/Ref.h"

namespace kite {

class Animation3D : public Ref {
 public:
  // The curves of one bone; each retained, null when the bone has no keys
  // of that kind.
  struct Curve {
    Curve() = default;
    ~Curve();
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;

    AnimationCurve<3>* translationCurve = nullptr;
    AnimationCurve<4>* rotationCurve = nullptr;
    AnimationCurve<3>* scaleCurve = nullptr;
  };

  // The cached animation of the file and name when there is one, else a new
  // one read from the file; null when the file cannot be read or holds no
  // such animation. An empty name asks for the file's first animation.
  static Animation3D* create(const std::string& fileName, const std::string& animationName = std::string());

  // Reads the animation and adds it to the cache; false leaves nothing cached.
  bool initWithFile(const std::string& fileName, const std::string& animationName);
  bool init(const Animation3DData& data);

  Curve* getBoneCurveByName(const std::string& name) const;
  const std::unordered_map<std::string, std::unique_ptr<Curve>>& getBoneCurves() const { return _boneCurves; }
  float getDuration() const { return _duration; }

  // The cache key of a file's animation.
  static std::string cacheKey(const std::string& fullPath, const std::string& animationName);

 protected:
  Animation3D() = default;
  ~Animation3D() override = default;

  Curve* curveOfBone(const std::string& name);

  std::unordered_map<std::string, std::unique_ptr<Curve>> _boneCurves;
  float _duration = 0.0f;  // seconds
};

}  // namespace kite

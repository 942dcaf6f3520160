#pragma once
// Emits from points on a circle around the emitter: random points, or
// points stepping round it. The circle lies in the x-z plane turned onto
// its normal; with auto direction particles leave it outward.
#include "particle3d/script/PSEmitter.h"

namespace kite {

class PSCircleEmitter : public PSEmitter {
 public:
  static constexpr const char* TYPE = "Circle";

  // Autoreleased.
  static PSCircleEmitter* create();

  // The base reset, then the circle starts again from its first angle.
  void notifyStart() override;
  PSEmitter* clone() override;
  void copyAttributesTo(PSEmitter* emitter) override;
  void initParticlePosition(PSParticle3D* particle) override;
  void initParticleDirection(PSParticle3D* particle) override;

  void setRadius(float radius) { _radius = radius; }
  float getRadius() const { return _radius; }
  // Radians; also the angle every start goes back to.
  void setCircleAngle(float angle) {
    _circleAngle = angle;
    _originalCircleAngle = angle;
  }
  float getCircleAngle() const { return _circleAngle; }
  void setStep(float step) { _step = step; }
  float getStep() const { return _step; }
  void setRandom(bool random) { _random = random; }
  bool isRandom() const { return _random; }
  void setNormal(const Vec3& normal);
  const Vec3& getNormal() const { return _normal; }
  const Quaternion& getOrientation() const { return _orientation; }

  // The shortest rotation taking `from` onto `to`.
  static Quaternion rotationTo(const Vec3& from, const Vec3& to);

 private:
  float _radius = 100.0f;
  float _circleAngle = 0.0f;
  float _originalCircleAngle = 0.0f;
  float _step = 0.1f;
  float _x = 0.0f;
  float _z = 0.0f;
  bool _random = true;
  Quaternion _orientation;
  Vec3 _normal;
};

}  // namespace kite

#pragma once
// Keeps particles outside (or, with inner collision, inside) an
// axis-aligned box centred on the affector, sized by the affector scale.
// A collision acts on the axis of the face nearest to the particle.
#include "3d/AABB.h"
#include "particle3d/script/PSBaseCollider.h"

namespace kite {

class PSBoxCollider : public PSBaseCollider {
 public:
  static constexpr const char* TYPE = "BoxCollider";

  // Autoreleased.
  static PSBoxCollider* create();

  // Places the box on the affector for this frame.
  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setWidth(float width) { _width = width; }
  float getWidth() const { return _width; }
  void setHeight(float height) { _height = height; }
  float getHeight() const { return _height; }
  void setDepth(float depth) { _depth = depth; }
  float getDepth() const { return _depth; }
  void setInnerCollision(bool inner) { _innerCollision = inner; }
  bool isInnerCollision() const { return _innerCollision; }
  const AABB& getBox() const { return _box; }

 private:
  PSBoxCollider() = default;

  // Whether the particle placed at `position` touches the box.
  bool touches(const PSParticle3D* particle, const Vec3& position) const;
  // 0 to 5 for the faces at xmin, xmax, ymin, ymax, zmin, zmax, the earlier
  // on a tie; -1 when none can be told.
  int nearestFace(const Vec3& position) const;
  void collide(PSParticle3D* particle) const;

  float _width = 100.0f;
  float _height = 100.0f;
  float _depth = 100.0f;
  float _xmin = 0.0f;
  float _xmax = 0.0f;
  float _ymin = 0.0f;
  float _ymax = 0.0f;
  float _zmin = 0.0f;
  float _zmax = 0.0f;
  AABB _box;
  Vec3 _predictedPosition;
  bool _innerCollision = false;
};

}  // namespace kite

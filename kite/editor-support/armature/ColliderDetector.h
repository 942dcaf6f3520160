#pragma once
// editor::ColliderBody and editor::ColliderDetector: the collision contours
// of an image display, kept transformed into the armature's parent space
// while the display is its bone's current one. Geometry only: no physics.
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

namespace editor {

class Bone;
class ContourData;

class ColliderBody : public kite::Ref {
 public:
  // Retains the contour, which may be null.
  explicit ColliderBody(ContourData* contourData);
  ~ColliderBody() override;
  ColliderBody(const ColliderBody&) = delete;
  ColliderBody& operator=(const ColliderBody&) = delete;

  // One point per contour vertex, in the detector's last transform.
  virtual std::vector<kite::Vec2>& getCalculatedVertexList() { return _calculatedVertexList; }
  ContourData* getContourData() const { return _contourData; }

 private:
  std::vector<kite::Vec2> _calculatedVertexList;
  ContourData* _contourData;
};

class ColliderDetector : public kite::Ref {
 public:
  // Autoreleased; null when init fails.
  static ColliderDetector* create();
  static ColliderDetector* create(Bone* bone);

  ColliderDetector() = default;
  ~ColliderDetector() override = default;

  virtual bool init();
  virtual bool init(Bone* bone);

  // A body for the contour, its calculated vertices all (0, 0); drawn from
  // the load's points, and without vertices once the load is refused.
  void addContourData(ContourData* contourData);
  void addContourDataList(const kite::Vector<ContourData*>& contourDataList);

  void setActive(bool active) { _active = active; }
  bool getActive() const { return _active; }

  const kite::Vector<ColliderBody*>& getColliderBodyList() const { return _colliderBodyList; }

  // Recomputes every body's calculated vertices, only while active.
  void updateTransform(const kite::Mat4& transform);

  virtual void setBone(Bone* bone) { _bone = bone; }
  virtual Bone* getBone() const { return _bone; }

 private:
  kite::Vector<ColliderBody*> _colliderBodyList;
  // Not retained: the bone owns the display that owns this detector.
  Bone* _bone = nullptr;
  bool _active = false;
};

}  // namespace editor

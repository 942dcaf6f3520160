/*
 * Collision geometry for a display. Each ColliderBody retains its contour and a list of calculated
 * points whose size is fixed when it is added. ColliderDetector holds the bodies, and while
 * active, updateTransform maps every contour vertex through a matrix into those points. The create
 * functions autorelease a detector whose init succeeded and delete one whose init failed.
 */
#include "editor-support/armature/ColliderDetector.h"

#include <new>

#include "base/LoadAllowance.h"
#include "editor-support/armature/ContourData.h"
#include "math/AffineTransform.h"

namespace editor {

ColliderBody::ColliderBody(ContourData* contourData) : _contourData(contourData) {
  if (_contourData != nullptr) _contourData->retain();
}

ColliderBody::~ColliderBody() {
  if (_contourData != nullptr) _contourData->release();
}

ColliderDetector* ColliderDetector::create() {
  auto* detector = new (std::nothrow) ColliderDetector();
  if (detector != nullptr && detector->init()) {
    detector->autorelease();
    return detector;
  }
  delete detector;
  return nullptr;
}

ColliderDetector* ColliderDetector::create(Bone* bone) {
  auto* detector = new (std::nothrow) ColliderDetector();
  if (detector != nullptr && detector->init(bone)) {
    detector->autorelease();
    return detector;
  }
  delete detector;
  return nullptr;
}

bool ColliderDetector::init() {
  _colliderBodyList.clear();
  return true;
}

bool ColliderDetector::init(Bone* bone) {
  _colliderBodyList.clear();
  setBone(bone);
  return true;
}

// The body is released once it is listed.
void ColliderDetector::addContourData(ContourData* contourData) {
  auto* body = new ColliderBody(contourData);
  _colliderBodyList.pushBack(body);
  body->release();

  // Every display of a texture copies its contours: points drawn from the
  // load each time.
  const size_t vertexCount = contourData != nullptr ? contourData->vertices.size() : 0;
  // When refused, the body keeps an empty point list, so updateTransform writes nothing into it
  // and drawContour skips it.
  if (!kite::LoadAllowance::draw(kite::LoadAllowance::Kind::POINTS, vertexCount)) return;
  body->getCalculatedVertexList().assign(vertexCount, kite::Vec2(0, 0));
}

void ColliderDetector::addContourDataList(const kite::Vector<ContourData*>& contourDataList) {
  for (ContourData* contourData : contourDataList) addContourData(contourData);
}

void ColliderDetector::updateTransform(const kite::Mat4& transform) {
  // An inactive detector leaves every body's points as they were last computed.
  if (!_active) return;
  for (ColliderBody* body : _colliderBodyList) {
    ContourData* contourData = body->getContourData();
    if (contourData == nullptr) continue;
    std::vector<kite::Vec2>& calculated = body->getCalculatedVertexList();
    const std::vector<kite::Vec2>& vertices = contourData->vertices;
    // Bounded by both sizes: a contour with more vertices than were sized at add time has only the
    // first ones mapped.
    for (size_t i = 0; i < vertices.size() && i < calculated.size(); ++i) {
      calculated[i] = kite::PointApplyTransform(vertices[i], transform);
    }
  }
}

}  // namespace editor

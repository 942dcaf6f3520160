/*
 * Loads one named animation from a model file into per-bone keyframe curves and caches it. create
 * first looks in the cache under the canonical-path key. Only on a miss does initWithFile read the
 * file through a bundle, build the curves with init and add the result to the cache.
 */
#include "3d/Animation3D.h"

#include <new>
#include <vector>

#include "3d/Animation3DCache.h"
#include "3d/Bundle3D.h"
#include "base/LoadAllowance.h"
#include "platform/FileUtils.h"

namespace kite {

namespace {

// Key times and flat values of a translation or scale track.
AnimationCurve<3>* makeVec3CurveOfKeys(const std::vector<Animation3DData::Vec3Key>& keys) {
  // Flattens the keys into parallel arrays of times and x, y, z triples, the layout
  // AnimationCurve::create copies. With no keys, create returns null.
  std::vector<float> times;
  std::vector<float> values;
  times.reserve(keys.size());
  values.reserve(keys.size() * 3);
  for (const Animation3DData::Vec3Key& key : keys) {
    times.push_back(key.time);
    values.insert(values.end(), {key.value.x, key.value.y, key.value.z});
  }
  return AnimationCurve<3>::create(times.data(), values.data(), static_cast<int32_t>(keys.size()));
}

// Same as above, with x, y, z, w per key.
AnimationCurve<4>* makeQuatCurveOfKeys(const std::vector<Animation3DData::QuatKey>& keys) {
  std::vector<float> times;
  std::vector<float> values;
  times.reserve(keys.size());
  values.reserve(keys.size() * 4);
  for (const Animation3DData::QuatKey& key : keys) {
    times.push_back(key.time);
    values.insert(values.end(), {key.value.x, key.value.y, key.value.z, key.value.w});
  }
  return AnimationCurve<4>::create(times.data(), values.data(), static_cast<int32_t>(keys.size()));
}

template <typename CurveType>
void retainCurveInto(CurveType*& slot, CurveType* curve) {
  // A null curve leaves the slot as it was. The new curve is retained before the old one is
  // released, so passing the slot's own curve keeps it alive.
  if (curve == nullptr) return;
  curve->retain();
  if (slot != nullptr) slot->release();
  slot = curve;
}

}  // namespace

Animation3D::Curve::~Curve() {
  if (translationCurve != nullptr) translationCurve->release();
  if (rotationCurve != nullptr) rotationCurve->release();
  if (scaleCurve != nullptr) scaleCurve->release();
}

std::string Animation3D::cacheKey(const std::string& fullPath, const std::string& animationName) {
  // One entry for every spelling of the file's path.
  return FileUtils::canonicalPath(fullPath) + "#" + animationName;
}

Animation3D* Animation3D::create(const std::string& fileName, const std::string& animationName) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
  if (Animation3D* cached = Animation3DCache::getInstance()->getAnimation(cacheKey(fullPath, animationName))) {
    // A cached animation is returned as the cache holds it, with no further retain or autorelease.
    return cached;
  }
  auto* animation = new (std::nothrow) Animation3D();
  if (animation == nullptr) return nullptr;
  if (!animation->initWithFile(fileName, animationName)) {
    // It is not yet autoreleased, so a failed one is deleted directly.
    delete animation;
    return nullptr;
  }
  animation->autorelease();
  return animation;
}

bool Animation3D::initWithFile(const std::string& fileName, const std::string& animationName) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
  // The file read and its keys draw from one allowance.
  const LoadAllowance::Scope scope(fullPath);
  Bundle3D* bundle = Bundle3D::createBundle();
  if (bundle == nullptr) return false;
  Animation3DData data;
  const bool loaded = bundle->load(fullPath) && bundle->loadAnimationData(animationName, &data);
  // The bundle is destroyed before the result is checked, so a failed read frees it too.
  Bundle3D::destroyBundle(bundle);
  // Data read while the allowance scope reports failure is discarded, and nothing reaches the
  // cache.
  if (!loaded || !scope.ok()) return false;
  init(data);
  Animation3DCache::getInstance()->addAnimation(cacheKey(fullPath, animationName), this);
  return true;
}

bool Animation3D::init(const Animation3DData& data) {
  _duration = data.totalTime;
  // The key maps are ordered by bone name.
  for (const auto& track : data.translationKeys) {
    Curve* curve = curveOfBone(track.first);
    // curveOfBone runs even for an empty track, so a bone with only empty keys still gets a Curve
    // with all three pointers null. A bone named in several maps shares one Curve.
    if (!track.second.empty()) retainCurveInto(curve->translationCurve, makeVec3CurveOfKeys(track.second));
  }
  for (const auto& track : data.rotationKeys) {
    Curve* curve = curveOfBone(track.first);
    if (!track.second.empty()) retainCurveInto(curve->rotationCurve, makeQuatCurveOfKeys(track.second));
  }
  for (const auto& track : data.scaleKeys) {
    Curve* curve = curveOfBone(track.first);
    if (!track.second.empty()) retainCurveInto(curve->scaleCurve, makeVec3CurveOfKeys(track.second));
  }
  return true;
}

Animation3D::Curve* Animation3D::getBoneCurveByName(const std::string& name) const {
  const auto found = _boneCurves.find(name);
  return found == _boneCurves.end() ? nullptr : found->second.get();
}

Animation3D::Curve* Animation3D::curveOfBone(const std::string& name) {
  // operator[] inserts an empty pointer for a new name, which is then filled.
  std::unique_ptr<Curve>& slot = _boneCurves[name];
  if (!slot) slot.reset(new Curve());
  return slot.get();
}

}  // namespace kite

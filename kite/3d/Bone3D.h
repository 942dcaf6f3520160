#pragma once
// One bone of a 3D skeleton. Animation actions do not write the local matrix
// directly: each leaves a blend state keyed by its own address, and the bone
// mixes the states into one local matrix the next time its world matrix is
// needed.
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Vec3.h"

namespace kite {

class Bone3D : public Ref {
 public:
  struct BlendState {
    Vec3 localTranslate;
    Quaternion localRot = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    Vec3 localScale = Vec3(1.0f, 1.0f, 1.0f);
    float weight = 1.0f;
    const void* tag = nullptr;  // the action that left the state; compared by address
  };

  static Bone3D* create(const std::string& name);

  // Appends the bone unless it is already a child; the caller sets its parent.
  void addChildBone(Bone3D* bone);
  void setParentBone(Bone3D* parent) { _parent = parent; }
  Bone3D* getParentBone() const { return _parent; }
  const Vector<Bone3D*>& getChildBones() const { return _children; }
  const std::string& getName() const { return _name; }

  // The rest pose, relative to the parent bone.
  void setOriPose(const Mat4& pose) { _oriPose = pose; }
  const Mat4& getOriPose() const { return _oriPose; }
  // The local matrix becomes the rest pose, here and below; dirty flags stay.
  void resetPose();

  void markWorldDirty(bool dirty);
  void updateWorldTree();
  // Blends the left states and recomputes the world matrix when dirty.
  const Mat4& getWorldMat();
  const Mat4& getLocalMat() const { return _local; }

  // Overwrites the state of the tag, or appends one; a null value keeps the
  // state's default (or what it held).
  void setAnimationValue(const float* translation, const float* rotation, const float* scale, const void* tag,
                         float weight);
  const std::vector<BlendState>& getBlendStates() const { return _blendStates; }

 protected:
  explicit Bone3D(const std::string& name) : _name(name) {}
  ~Bone3D() override;

  // Mixes the blend states into the local matrix and removes them.
  void blendLocalMatrix();

  std::string _name;
  Mat4 _oriPose;
  Bone3D* _parent = nullptr;  // not retained
  Vector<Bone3D*> _children;
  bool _worldDirty = true;
  Mat4 _world;
  Mat4 _local;
  std::vector<BlendState> _blendStates;
};

}  // namespace kite

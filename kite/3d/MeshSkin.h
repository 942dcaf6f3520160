#pragma once
// Binds one mesh to a subset of a skeleton's bones and turns their world
// matrices and inverse bind poses into the palette the skinning programs
// read: three rows of world × inverse bind pose per bone.
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Vec4.h"

namespace kite {

class Bone3D;
class Skeleton3D;

class MeshSkin : public Ref {
 public:
  // The skinning programs hold a palette for this many bones.
  static constexpr int MAX_SKIN_BONES = 60;

  // Null when a name names no bone of the skeleton, when there are fewer
  // inverse bind poses than names, or when there are more names than the
  // programs' palette holds: such a skin would draw with made-up matrices.
  static MeshSkin* create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                          const std::vector<Mat4>& invBindPose);

  // Recomputed on every call into an array allocated once.
  const Vec4* getMatrixPalette();
  // Entries of the palette: three per bone.
  int getMatrixPaletteSize() const { return static_cast<int>(_skinBones.size()) * 3; }
  // The bone's inverse bind pose, or the identity for a bone not in the skin.
  const Mat4& getInvBindPose(const Bone3D* bone) const;

  const Vector<Bone3D*>& getBones() const { return _skinBones; }
  Skeleton3D* getSkeleton() const { return _skeleton; }

 protected:
  MeshSkin() = default;
  ~MeshSkin() override;

  Vector<Bone3D*> _skinBones;
  std::vector<Mat4> _invBindPoses;
  Skeleton3D* _skeleton = nullptr;  // retained
  std::unique_ptr<Vec4[]> _matrixPalette;
};

}  // namespace kite

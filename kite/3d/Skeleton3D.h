#pragma once
// The bone tree of one 3D sprite, built from the model's skeleton roots.
#include <string>
#include <unordered_map>
#include <vector>

#include "3d/Bone3D.h"
#include "3d/Bundle3DData.h"
#include "base/Ref.h"
#include "base/Vector.h"

namespace kite {

class Skeleton3D : public Ref {
 public:
  static Skeleton3D* create(const std::vector<NodeData*>& skeletonRoots);

  // The first bone of the list with exactly this name, or null.
  Bone3D* getBoneByName(const std::string& name) const;
  // Every bone, each after all of its descendants.
  const Vector<Bone3D*>& getBones() const { return _bones; }
  const Vector<Bone3D*>& getRootBones() const { return _rootBones; }

  // Blends every bone and recomputes the world matrices, roots first.
  void updateBoneMatrix();

 protected:
  Skeleton3D() = default;
  ~Skeleton3D() override;

  Bone3D* createBoneSubtree(const NodeData* node);

  Vector<Bone3D*> _bones;
  Vector<Bone3D*> _rootBones;
  // The first bone of the list of each name: skins and animations look
  // their bones up by name, one lookup per bone of theirs.
  std::unordered_map<std::string, Bone3D*> _bonesByName;
};

}  // namespace kite

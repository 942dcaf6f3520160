#pragma once
// editor::timeline::SkeletonNode: the root bone of a scene-editor skeleton.
// Its bones register here by name, and tell it through two flags when the
// set of bones or their drawing order changed; it collects the racks of all
// its bones into one batch. Its own rack flag (the inherited debug-draw
// flag) decides whether racks count in the bones' bounding boxes.
#include <string>
#include <vector>

#include "base/Map.h"
#include "base/Types.h"
#include "editor-support/timeline/BoneNode.h"
#include "math/Vec3.h"

namespace editor {
namespace timeline {

class SkeletonNode : public BoneNode {
 public:
  // Autoreleased; null when init fails.
  static SkeletonNode* create();

  // The bones below lose their skeleton before the map lets them go.
  ~SkeletonNode() override;

  // The skeleton is its own root; its rack is 20 by 20.
  bool init() override;

 protected:
  friend class BoneNode;

  SkeletonNode() = default;

  // Every bone below the skeleton by name (retained); a second bone of a
  // name already present is not entered.
  kite::Map<std::string, BoneNode*> _subBonesMap;
  // The bones below changed: the list of bones whose skins are drawn must be
  // gathered again.
  bool _subBonesDirty = true;
  // A bone's order or visibility changed: that list must be sorted again.
  bool _subBonesOrderDirty = true;

  // The racks of all bones, four points each, transformed; the vectors grow
  // in steps of 100 points and are reused from frame to frame.
  std::vector<kite::Vec3> _batchedBoneVertices;
  std::vector<kite::Color4F> _batchedBoneColors;
  int _batchedVeticesCount = 0;
};

}  // namespace timeline
}  // namespace editor

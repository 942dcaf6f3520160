#pragma once
// editor::timeline::SkeletonNode: the root bone of a scene-editor skeleton.
// Its bones register here by name, and tell it through two flags when the
// set of bones or their drawing order changed.
//
// The skeleton draws the skins of all its bones itself, in one order for the
// whole hierarchy (ascending local z order of the bones, then their order of
// arrival), so a deep bone can draw above or below any other. A skeleton
// nested under one of its bones is one entry of that order: it draws its own
// bones, once, when its turn comes. With debug
// drawing on it draws its own marker (a cross of two thin diamonds) and the
// racks of all its bones in one batched draw. Its own rack flag also decides
// whether racks count in the bones' bounding boxes.
#include <string>
#include <vector>

#include "base/Map.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "editor-support/timeline/BoneNode.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "renderer/CustomCommand.h"

namespace editor {
namespace timeline {

class SkeletonNode : public BoneNode {
 public:
  // Autoreleased; null when init fails.
  static SkeletonNode* create();

  // The bones below lose their skeleton before the map lets them go.
  ~SkeletonNode() override;

  // The skeleton is its own root; its marker is 20 by 20 and stays
  // transparent until the next colour update.
  bool init() override;

  using kite::Node::draw;
  // Queues the skeleton's own marker.
  void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
  using kite::Node::visit;
  // Transforms the hierarchy, then visits the bones' skins in draw order
  // and, with debug drawing on, queues the markers.
  void visit(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) override;
  // The visible skins of the whole skeleton, in the parent's space.
  kite::Rect getBoundingBox() const override;

  // Draws the racks of all draw bones in one pass, at render time.
  void batchDrawAllSubBones(const kite::Mat4& transform);
  // Gathers and sorts the draw bones again when a flag says so.
  void checkSubBonesDirty();
  // The visible bones below the skeleton; a hidden bone leaves out its
  // whole subtree.
  void updateAllDrawBones();

 protected:
  friend class BoneNode;

  SkeletonNode();

  void updateColor() override;
  void updateVertices() override;
  void onDraw(const kite::Mat4& transform, uint32_t flags) override;
  // Visits the draw bones' skins in draw order, then queues the markers
  // when debug drawing is on.
  void drawBonesSkinsAndMarkers(kite::Renderer* renderer, uint32_t flags);
  // How an enclosing skeleton draws this one at its place in its order:
  // after the skeleton's own skins (visitSkins), its bones' skins and its
  // markers.
  void visitSkinsBelow(kite::Renderer* renderer, uint32_t flags) override;

  // Every bone below the skeleton by name (retained); a second bone of a
  // name already present is not entered.
  kite::Map<std::string, BoneNode*> _subBonesMap;

  // The marker in node space: a diamond across the bone (0 to 3) and one
  // along it (4 to 7); its colours and its eye-space points as drawn.
  kite::Vec2 _shapeVertices[8];
  kite::Color4F _shapeColors[8];
  kite::Vec3 _transformedShape[8];

  // The visible bones in skin-drawing order (retained).
  kite::Vector<BoneNode*> _drawBones;
  // The bones below changed: the draw bones must be gathered again.
  bool _subBonesDirty = true;
  // A bone's order or visibility changed: the draw bones must be sorted
  // again.
  bool _subBonesOrderDirty = true;

  // The racks of all bones, four points each, transformed; the vectors grow
  // in steps of 100 points and are reused from frame to frame.
  std::vector<kite::Vec3> _batchedBoneVertices;
  std::vector<kite::Color4F> _batchedBoneColors;
  int _batchedVeticesCount = 0;
  kite::CustomCommand _batchBoneCommand;
  kite::Mat4 _batchTransform;
};

}  // namespace timeline
}  // namespace editor

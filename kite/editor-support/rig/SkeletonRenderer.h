#pragma once
// The scene-graph node that shows a rig skeleton: it loads the atlas and the
// skeleton file, owns the skeleton made from them and draws its attachments
// through one custom command per frame, batching textured triangles. It does
// not animate; SkeletonAnimation adds that.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "renderer/CustomCommand.h"

namespace kite {
class Texture2D;
}

namespace rig {

struct Atlas;
struct MeshAttachment;
struct RegionAttachment;
struct Skeleton;
struct SkinnedMeshAttachment;
struct Slot;
class PolygonBatch;

class SkeletonRenderer : public kite::Node, public kite::BlendProtocol {
 public:
  // Loads both files (see initWithFile); getSkeleton is none when they could
  // not be loaded.
  SkeletonRenderer(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
  ~SkeletonRenderer() override;

  // Loads the atlas and the skeleton file and makes the skeleton in its setup
  // pose. False, with a logged message, when either file cannot be read.
  bool initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale);

  // Callers may set its fields, such as flipX.
  Skeleton* getSkeleton() const { return _skeleton; }

  void setTimeScale(float timeScale) { _timeScale = timeScale; }
  float getTimeScale() const { return _timeScale; }
  void setDebugSlots(bool debugSlots) { _debugSlots = debugSlots; }
  bool getDebugSlots() const { return _debugSlots; }
  void setDebugBones(bool debugBones) { _debugBones = debugBones; }
  bool getDebugBones() const { return _debugBones; }

  // The skeleton's time runs only while the node is on stage.
  void onEnter() override;
  void onExit() override;
  void update(float deltaTime) override;
  void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
  // The attachments' world vertices times the node's scale, moved by its
  // position; rotation, skew and anchor are ignored. A skeleton showing
  // nothing gives an empty rectangle at the position.
  kite::Rect getBoundingBox() const override;
  // Whether colours are premultiplied by alpha when drawn.
  void setOpacityModifyRGB(bool value) override { _premultipliedAlpha = value; }
  bool isOpacityModifyRGB() const override { return _premultipliedAlpha; }

  // The body of the render command.
  virtual void drawSkeleton(const kite::Mat4& transform, uint32_t transformFlags);
  // Blending of normal slots; additive slots use its source with GL_ONE.
  void setBlendFunc(const kite::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
  const kite::BlendFunc& getBlendFunc() const override { return _blendFunc; }

  // The page texture of the atlas region the attachment draws, or none.
  virtual kite::Texture2D* getTexture(RegionAttachment* attachment) const;
  virtual kite::Texture2D* getTexture(MeshAttachment* attachment) const;
  virtual kite::Texture2D* getTexture(SkinnedMeshAttachment* attachment) const;

  PolygonBatch* getBatch() const { return _batch; }

 protected:
  void initialize();

 private:
  // What one slot's attachment draws; vertices are in _worldVertices.
  struct AttachmentGeometry {
    const float* uvs;
    int verticesFloatCount;
    const int* triangles;
    int triangleIndicesCount;
    float r, g, b, a;
    kite::Texture2D* texture;
  };
  // False for a slot showing no region or mesh.
  bool computeGeometry(const Slot* slot, AttachmentGeometry* geometry) const;
  // A mesh or skinned mesh whose world vertices take floatCount floats.
  template <typename Mesh>
  void computeMeshGeometry(Mesh* mesh, int floatCount, const Slot* slot, AttachmentGeometry* geometry) const;
  void drawDebug(const kite::Mat4& transform);

  bool _ownsSkeletonData = false;
  Atlas* _atlas = nullptr;
  kite::CustomCommand _drawCommand;
  // What the queued command draws with.
  kite::Mat4 _drawTransform;
  uint32_t _drawFlags = 0;
  kite::BlendFunc _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  PolygonBatch* _batch = nullptr;
  // Scratch for one attachment's world vertices; grows for larger meshes.
  mutable std::vector<float> _worldVertices;
  bool _premultipliedAlpha = true;
  Skeleton* _skeleton = nullptr;
  float _timeScale = 1;
  bool _debugSlots = false;
  bool _debugBones = false;
};

}  // namespace rig

/*
 * Draws a skeleton loaded from an atlas and a JSON skeleton file. initWithFile builds the atlas, a
 * reader over it, the skeleton data and the skeleton under one load scope. While the node is on
 * stage, update advances the skeleton by scaled time. draw queues a command that later runs
 * drawSkeleton: it walks the slots in draw order and asks computeGeometry for each attachment's
 * world vertices, which are written into the shared _worldVertices buffer and then fed to the
 * PolygonBatch. Each computeGeometry call overwrites that buffer, so callers use each result
 * before asking for the next; getBoundingBox follows the same pattern.
 */
#include "editor-support/rig/SkeletonRenderer.h"

#include <algorithm>
#include <cfloat>

#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "editor-support/rig/Atlas.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/PolygonBatch.h"
#include "editor-support/rig/RegionAttachment.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SkeletonJson.h"
#include "editor-support/rig/SkinnedMeshAttachment.h"
#include "editor-support/rig/Slot.h"
#include "editor-support/rig/SlotData.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace rig {
namespace skeleton_renderer_detail {

constexpr int kBatchCapacity = 2000;
// Starting size of _worldVertices in floats. Regions write 8 floats, and computeMeshGeometry grows
// the buffer for larger meshes.
constexpr int kWorldVerticesFloats = 1000;
// Two triangles over the four corners of a region.
const int kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// Treats rendererObject as an AtlasRegion and returns its page's texture. It returns null when
// there is no region or no page, and drawSkeleton then skips the slot.
kite::Texture2D* pageTexture(void* rendererObject) {
  auto* region = static_cast<AtlasRegion*>(rendererObject);
  if (!region || !region->page) return nullptr;
  return static_cast<kite::Texture2D*>(region->page->rendererObject);
}

// Truncates through int before narrowing, so 127.9 becomes 127.
GLubyte channel(float value) { return static_cast<GLubyte>(static_cast<int>(value)); }

}  // namespace skeleton_renderer_detail

SkeletonRenderer::SkeletonRenderer(const std::string& skeletonDataFile, const std::string& atlasFile, float scale) {
  initWithFile(skeletonDataFile, atlasFile, scale);
}

// The data pointer is read before the skeleton is disposed, because the skeleton is the only place
// it is reachable from. The data is freed only when this node loaded it itself.
SkeletonRenderer::~SkeletonRenderer() {
  SkeletonData* data = _skeleton ? _skeleton->data : nullptr;
  Skeleton::dispose(_skeleton);
  if (_ownsSkeletonData) SkeletonData::dispose(data);
  if (_atlas) Atlas::dispose(_atlas);
  KT_SAFE_RELEASE(_batch);
}

// Each failure returns false. The order matters: the atlas must exist before a reader can be built
// over it, and the data before a skeleton can be made.
bool SkeletonRenderer::initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale) {
  initialize();
  // The atlas, its pages, the skeleton file and the skeleton built of it
  // are one load, on their own as inside a layout: each bone the file sets
  // is drawn once, for its data and its pose together.
  kite::LoadAllowance::Scope scope(skeletonDataFile);
  _atlas = Atlas::createFromFile(atlasFile.c_str(), nullptr);
  // A refused load has said why in its one line.
  if (!_atlas) {
    if (!kite::LoadAllowance::refused()) kite::log("Rig: Cannot load atlas: %s", atlasFile.c_str());
    return false;
  }
  SkeletonJson* json = SkeletonJson::createWithAtlas(_atlas);
  json->scale = scale;
  // A non-null result can still carry an error naming a dropped animation. Only null counts as
  // failure here.
  SkeletonData* data = SkeletonJson::readSkeletonDataFile(json, skeletonDataFile.c_str());
  if (!data) {
    if (!kite::LoadAllowance::refused()) {
      kite::log("Rig: Cannot load skeleton: %s: %s", skeletonDataFile.c_str(), json->error ? json->error : "");
    }
    SkeletonJson::dispose(json);
    return false;
  }
  // The reader is no longer needed once data is read. _atlas stays with this node and is disposed
  // in the destructor.
  SkeletonJson::dispose(json);
  _skeleton = Skeleton::createWithBonesDrawn(data);
  // Checked against the heap too before it is kept.
  if (!scope.prepareNodes()) {
    Skeleton::dispose(_skeleton);
    _skeleton = nullptr;
    SkeletonData::dispose(data);
    return false;
  }
  // Set only after every check has passed, so the destructor never frees data twice.
  _ownsSkeletonData = true;
  // Drawable in its setup pose before any update.
  Skeleton::updateWorldTransform(_skeleton);
  return true;
}

void SkeletonRenderer::initialize() {
  _debugSlots = false;
  _debugBones = false;
  _timeScale = 1;
  // Resets the buffer to its starting size of zeros on every init.
  _worldVertices.assign(skeleton_renderer_detail::kWorldVerticesFloats, 0.0f);
  // The batch is created once and retained, so a repeated initialize reuses it. KT_SAFE_RELEASE in
  // the destructor balances the retain.
  if (!_batch) {
    _batch = PolygonBatch::createWithCapacity(skeleton_renderer_detail::kBatchCapacity);
    _batch->retain();
  }
  // Source ONE suits premultiplied colors. drawSkeleton swaps the destination factor for additive
  // slots.
  _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  setOpacityModifyRGB(true);
  setGLProgram(kite::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor"));
  // Bound once: a capturing function made every frame would allocate.
  _drawCommand.func = [this] { drawSkeleton(_drawTransform, _drawFlags); };
}

void SkeletonRenderer::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void SkeletonRenderer::onExit() {
  Node::onExit();
  unscheduleUpdate();
}

void SkeletonRenderer::update(float deltaTime) {
  if (_skeleton) Skeleton::update(_skeleton, deltaTime * _timeScale);
}

void SkeletonRenderer::draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) {
  if (!_skeleton) return;
  _drawCommand.init(_globalZOrder, transform, flags);
  // Kept because the bound command runs later, from the renderer, and reads these fields then.
  _drawTransform = transform;
  _drawFlags = flags;
  renderer->addCommand(&_drawCommand);
}

// floatCount is a count of floats, two per vertex. The buffer only grows, so later smaller meshes
// reuse it.
template <typename Mesh>
void SkeletonRenderer::computeMeshGeometry(Mesh* mesh, int floatCount, const Slot* slot,
                                           AttachmentGeometry* geometry) const {
  if (_worldVertices.size() < static_cast<size_t>(floatCount)) _worldVertices.resize(static_cast<size_t>(floatCount));
  Mesh::computeWorldVertices(mesh, slot, _worldVertices.data());
  *geometry = {mesh->uvs, floatCount, mesh->triangles, mesh->trianglesCount,
               mesh->r, mesh->g, mesh->b, mesh->a, getTexture(mesh)};
}

// Returns false for slots with no attachment or with a type it does not draw. The geometry's
// pointers refer to the attachment and to _worldVertices.
bool SkeletonRenderer::computeGeometry(const Slot* slot, AttachmentGeometry* geometry) const {
  Attachment* attachment = slot->attachment;
  if (!attachment) return false;
  switch (attachment->type) {
    case AttachmentRegion: {
      auto* region = static_cast<RegionAttachment*>(attachment);
      // Writes the 4 corners as 8 floats, well within the buffer's minimum of 1000. kQuadTriangles
      // turns them into two triangles.
      RegionAttachment::computeWorldVertices(region, slot->bone, _worldVertices.data());
      *geometry = {region->uvs, 8, skeleton_renderer_detail::kQuadTriangles, 6,
                   region->r, region->g, region->b, region->a, getTexture(region)};
      return true;
    }
    case AttachmentMesh: {
      auto* mesh = static_cast<MeshAttachment*>(attachment);
      computeMeshGeometry(mesh, mesh->verticesCount, slot, geometry);
      return true;
    }
    case AttachmentSkinnedMesh: {
      auto* mesh = static_cast<SkinnedMeshAttachment*>(attachment);
      // The skinned mesh passes uvsCount as its float count.
      computeMeshGeometry(mesh, mesh->uvsCount, slot, geometry);
      return true;
    }
    default:
      return false;
  }
}

void SkeletonRenderer::drawSkeleton(const kite::Mat4& transform, uint32_t) {
  getGLProgramState()->apply(transform);

  const kite::Color3B& color = getColor();
  // Node color and opacity become the skeleton-wide tint in the range 0 to 1.
  _skeleton->r = color.r / 255.0f;
  _skeleton->g = color.g / 255.0f;
  _skeleton->b = color.b / 255.0f;
  _skeleton->a = getDisplayedOpacity() / 255.0f;

  // -1: no blend mode set yet, so the first drawn slot sets it.
  int additive = -1;
  AttachmentGeometry geometry;
  for (int i = 0; i < _skeleton->slotsCount; ++i) {
    Slot* slot = _skeleton->drawOrder[i];
    if (!computeGeometry(slot, &geometry) || !geometry.texture) continue;

    const int slotAdditive = slot->data->additiveBlending ? 1 : 0;
    // The batch is flushed before the blend changes, so triangles already queued draw with the
    // blend they were added under. Additive slots use ONE as the destination factor.
    if (slotAdditive != additive) {
      _batch->flush();
      kite::GL::blendFunc(_blendFunc.src, slotAdditive ? GL_ONE : _blendFunc.dst);
      additive = slotAdditive;
    }

    // Example: attachment alpha 1, node opacity 255 and slot alpha 0.5 give alpha 127.5. With
    // premultiplied alpha the multiplier is 127, so a fully red tint yields red 127 and alpha 127;
    // without it the multiplier is 255 and red stays 255.
    const float alpha = geometry.a * _skeleton->a * slot->a * 255;
    const float multiplier = _premultipliedAlpha ? static_cast<float>(static_cast<int>(alpha)) : 255;
    using skeleton_renderer_detail::channel;
    const kite::Color4B vertexColor(channel(multiplier * geometry.r * _skeleton->r * slot->r),
                                    channel(multiplier * geometry.g * _skeleton->g * slot->g),
                                    channel(multiplier * geometry.b * _skeleton->b * slot->b), channel(alpha));
    _batch->add(geometry.texture, _worldVertices.data(), geometry.uvs, geometry.verticesFloatCount,
                geometry.triangles, geometry.triangleIndicesCount, vertexColor);
  }
  // Draws whatever is still queued after the last slot.
  _batch->flush();

  if (_debugSlots || _debugBones) drawDebug(transform);
}

void SkeletonRenderer::drawDebug(const kite::Mat4& transform) {
  using kite::DrawPrimitives::drawLine;
  using kite::DrawPrimitives::drawPoint;
  using kite::DrawPrimitives::drawPoly;
  using kite::DrawPrimitives::setDrawColor4B;
  using kite::Vec2;
  kite::Director* director = kite::Director::getInstance();
  // The node transform is loaded as the modelview matrix so primitives are drawn in skeleton
  // space. It is popped again at the end.
  director->pushMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  director->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, transform);

  if (_debugSlots) {
    kite::gl.LineWidth(1);
    setDrawColor4B(0, 0, 255, 255);
    float corners[8];
    for (int i = 0; i < _skeleton->slotsCount; ++i) {
      Slot* slot = _skeleton->drawOrder[i];
      // Only region attachments are outlined; meshes are not.
      if (!slot->attachment || slot->attachment->type != AttachmentRegion) continue;
      RegionAttachment::computeWorldVertices(static_cast<RegionAttachment*>(slot->attachment), slot->bone, corners);
      const Vec2 points[4] = {Vec2(corners[0], corners[1]), Vec2(corners[2], corners[3]),
                              Vec2(corners[4], corners[5]), Vec2(corners[6], corners[7])};
      drawPoly(points, 4, true);
    }
  }
  if (_debugBones) {
    kite::gl.LineWidth(2);
    setDrawColor4B(255, 0, 0, 255);
    for (int i = 0; i < _skeleton->bonesCount; ++i) {
      const Bone* bone = _skeleton->bones[i];
      const float length = bone->data->length;
      // Each line runs from the bone's world origin along its local x axis, given by m00 and m10,
      // for the bone's length.
      drawLine(Vec2(bone->worldX, bone->worldY),
               Vec2(length * bone->m00 + bone->worldX, length * bone->m10 + bone->worldY));
    }
    kite::DrawPrimitives::setPointSize(4);
    setDrawColor4B(0, 0, 255, 255);  // the root
    for (int i = 0; i < _skeleton->bonesCount; ++i) {
      const Bone* bone = _skeleton->bones[i];
      drawPoint(Vec2(bone->worldX, bone->worldY));
      // The colour switches after the first point, so only bones[0] is drawn blue and the rest
      // green.
      if (i == 0) setDrawColor4B(0, 255, 0, 255);
    }
  }
  director->popMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Unlike drawing, this walks slots in their data order and counts attachments even when they have
// no texture. Vertices are scaled by the node scale and then offset by the position.
kite::Rect SkeletonRenderer::getBoundingBox() const {
  const kite::Vec2& position = getPosition();
  if (!_skeleton) return kite::Rect(position.x, position.y, 0, 0);
  const float scaleX = getScaleX();
  const float scaleY = getScaleY();
  float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
  AttachmentGeometry geometry;
  for (int i = 0; i < _skeleton->slotsCount; ++i) {
    if (!computeGeometry(_skeleton->slots[i], &geometry)) continue;
    // The v + 1 check keeps a final odd float from being read as an x without its y.
    for (int v = 0; v + 1 < geometry.verticesFloatCount; v += 2) {
      const float x = _worldVertices[static_cast<size_t>(v)] * scaleX;
      const float y = _worldVertices[static_cast<size_t>(v) + 1] * scaleY;
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x);
      maxY = std::max(maxY, y);
    }
  }
  // No vertex was seen, so the box is empty and sits at the position.
  if (minX > maxX) return kite::Rect(position.x, position.y, 0, 0);
  return kite::Rect(minX + position.x, minY + position.y, maxX - minX, maxY - minY);
}

// All three overloads find the texture the same way, through the attachment's atlas region.
kite::Texture2D* SkeletonRenderer::getTexture(RegionAttachment* attachment) const {
  return skeleton_renderer_detail::pageTexture(attachment->rendererObject);
}

kite::Texture2D* SkeletonRenderer::getTexture(MeshAttachment* attachment) const {
  return skeleton_renderer_detail::pageTexture(attachment->rendererObject);
}

kite::Texture2D* SkeletonRenderer::getTexture(SkinnedMeshAttachment* attachment) const {
  return skeleton_renderer_detail::pageTexture(attachment->rendererObject);
}

}  // namespace rig

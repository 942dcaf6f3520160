#pragma once
// One drawable part of a 3D model: the geometry of one mesh part drawn with
// one texture, one material and, for a skinned part, one skin. It owns the
// command the renderer executes for it and fills the uniforms that depend on
// the node at draw time: colour, skin palette and the scene's lights.
#include <functional>
#include <string>

#include "3d/AABB.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "math/Mat4.h"
#include "math/Vec4.h"
#include "renderer/MeshCommand.h"

namespace kite {

class GLProgramState;
class Material;
class MeshIndexData;
class MeshSkin;
class Pass;
class Renderer;
class Scene;
class Texture2D;

class Mesh : public Ref {
 public:
  // The key of the one transparent black pixel every mesh without a texture
  // shares.
  static const char* const DUMMY_TEXTURE_KEY;

  static Mesh* create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin);

  // Through the director's texture cache; a file that fails to load leaves
  // the shared dummy texture.
  void setTexture(const std::string& path);
  // Null sets the shared dummy texture.
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture; }

  void setSkin(MeshSkin* skin);
  MeshSkin* getSkin() const { return _skin; }
  void setMeshIndexData(MeshIndexData* indexData);
  MeshIndexData* getMeshIndexData() const { return _meshIndexData; }

  // Makes the material from the program state; the texture and blend
  // function already set carry over to it.
  void setGLProgramState(GLProgramState* glProgramState);
  GLProgramState* getGLProgramState() const;
  void setMaterial(Material* material);
  Material* getMaterial() const { return _material; }

  // Applied to the material's state block (and the command rebound) even
  // when it is the one already stored.
  void setBlendFunc(const BlendFunc& blendFunc);
  const BlendFunc& getBlendFunc() const { return _blend; }

  bool isVisible() const { return _visible; }
  void setTransparent(bool transparent) { _isTransparent = transparent; }
  bool isTransparent() const { return _isTransparent; }
  void setVisibleChangedCallback(const std::function<void()>& callback) { _visibleChanged = callback; }

  const std::string& getName() const { return _name; }
  // The part's box, moved by the skin's root bone when the skin was set.
  const AABB& getAABB() const { return _aabb; }
  MeshCommand& getMeshCommand() { return _meshCommand; }

  // Queues the mesh's command; a mesh without a material or drawable
  // geometry queues nothing.
  void draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags, unsigned int lightMask,
            const Vec4& color, bool forceDepthWrite);

 protected:
  Mesh() = default;
  ~Mesh() override;

  // Gives every pass of the material a binding of the part and its state.
  void bindMeshCommand();
  // The batching id and the fixed states the command draws with.
  void rebindCommand();
  void updateBoundingBox();
  // Fills the pass's light uniforms from the scene's lights (MeshLighting.cpp).
  void applyLightUniforms(Pass* pass, Scene* scene, const Vec4& color, unsigned int lightMask);

  Texture2D* _texture = nullptr;  // retained
  MeshSkin* _skin = nullptr;      // retained
  bool _visible = true;
  bool _isTransparent = false;
  std::string _name;
  MeshCommand _meshCommand;
  MeshIndexData* _meshIndexData = nullptr;  // retained
  BlendFunc _blend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  Material* _material = nullptr;  // retained
  AABB _aabb;
  std::function<void()> _visibleChanged;
};

}  // namespace kite

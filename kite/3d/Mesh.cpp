/*
 * Holds one drawable part: its index data, optional skin, texture and material, each retained by
 * the mesh and released in its destructor. Setters keep the material in step with the rest: a new
 * material gets fresh vertex-attribute bindings, and texture, blend or index changes regenerate
 * the batching id through rebindCommand. draw fills the one reused mesh command, sets colour,
 * palette and light uniforms on every pass of the current technique, and queues it.
 */
#include "3d/Mesh.h"

#include <new>

#include "3d/Bone3D.h"
#include "3d/MeshIndexData.h"
#include "3d/MeshSkin.h"
#include "base/Director.h"
#include "base/Macros.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "renderer/GLProgramState.h"
#include "renderer/Image.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Renderer.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexAttribBinding.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {

const char* const Mesh::DUMMY_TEXTURE_KEY = "/dummyTexture";

namespace {

// Built once: a uniform name longer than the short-string buffer would
// allocate on every draw.
const std::string& colorUniformName() {
  static const std::string name = "u_color";
  return name;
}

const std::string& paletteUniformName() {
  static const std::string name = "u_matrixPalette";
  return name;
}

// Gets the 1×1 transparent-black texture from the cache, making it on first use under
// DUMMY_TEXTURE_KEY so every mesh without a texture shares one. Returns null when there is no
// cache or the image cannot be made; the local image reference is released whether or not the
// cache took it.
Texture2D* sharedDummyTexture() {
  TextureCache* cache = Director::getInstance()->getTextureCache();
  if (cache == nullptr) return nullptr;
  Texture2D* texture = cache->getTextureForKey(Mesh::DUMMY_TEXTURE_KEY);
  if (texture != nullptr) return texture;
  const unsigned char transparentBlack[4] = {0, 0, 0, 0};
  auto* image = new (std::nothrow) Image();
  if (image == nullptr) return nullptr;
  if (image->initWithRawData(transparentBlack, 4, 1, 1, 8, false)) {
    texture = cache->addImage(image, Mesh::DUMMY_TEXTURE_KEY);
  }
  image->release();
  return texture;
}

}  // namespace

Mesh* Mesh::create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin) {
  auto* mesh = new (std::nothrow) Mesh();
  if (mesh == nullptr) return nullptr;
  mesh->bindMeshCommand();
  mesh->_name = name;
  mesh->setMeshIndexData(indexData);
  mesh->setSkin(skin);
  // The mesh is autoreleased: a caller that keeps it must retain it.
  mesh->autorelease();
  return mesh;
}

Mesh::~Mesh() {
  KT_SAFE_RELEASE(_texture);
  KT_SAFE_RELEASE(_skin);
  KT_SAFE_RELEASE(_meshIndexData);
  KT_SAFE_RELEASE(_material);
}

void Mesh::setTexture(const std::string& path) {
  TextureCache* cache = Director::getInstance()->getTextureCache();
  setTexture(cache != nullptr ? cache->addImage(path) : nullptr);
}

void Mesh::setTexture(Texture2D* texture) {
  // A null texture, including a path the cache failed to load, becomes the shared dummy.
  if (texture == nullptr) texture = sharedDummyTexture();
  if (texture != _texture) {
    KT_SAFE_RETAIN(texture);
    KT_SAFE_RELEASE(_texture);
    _texture = texture;
  }
  // Every pass gets the texture even when it did not change, which is how setGLProgramState
  // re-applies it to a new material.
  if (_material != nullptr) {
    for (Pass* pass : _material->getTechnique()->getPasses()) pass->setTexture(_texture);
  }
  rebindCommand();
}

void Mesh::setSkin(MeshSkin* skin) {
  if (skin == _skin) return;
  KT_SAFE_RETAIN(skin);
  KT_SAFE_RELEASE(_skin);
  _skin = skin;
  // The box depends on the skin's root bone, so it is recomputed whenever the skin changes.
  updateBoundingBox();
}

void Mesh::setMeshIndexData(MeshIndexData* indexData) {
  if (indexData == _meshIndexData) return;
  KT_SAFE_RETAIN(indexData);
  KT_SAFE_RELEASE(_meshIndexData);
  _meshIndexData = indexData;
  updateBoundingBox();
  // New index data brings new buffers, so the batching id is regenerated.
  rebindCommand();
}

void Mesh::setGLProgramState(GLProgramState* glProgramState) {
  // The order matters: the new material has to exist before the texture and blend are re-applied
  // to its passes and state block.
  setMaterial(Material::createWithGLStateProgram(glProgramState));
  if (_texture != nullptr) setTexture(_texture);
  setBlendFunc(_blend);
  rebindCommand();
}

GLProgramState* Mesh::getGLProgramState() const {
  if (_material == nullptr) return nullptr;
  const Vector<Pass*>& passes = _material->getTechnique()->getPasses();
  return passes.empty() ? nullptr : passes.at(0)->getGLProgramState();
}

void Mesh::setMaterial(Material* material) {
  // Only a different material is swapped in; setting null releases the old one and returns before
  // binding anything.
  if (material != _material) {
    KT_SAFE_RELEASE(_material);
    _material = material;
    if (material == nullptr) return;
    material->retain();
  }
  // Bindings are rebuilt for every pass of every technique, not just the current one, and only
  // once index data is also set.
  bindMeshCommand();
}

void Mesh::bindMeshCommand() {
  if (_material == nullptr || _meshIndexData == nullptr) return;
  for (Technique* technique : _material->getTechniques()) {
    for (Pass* pass : technique->getPasses()) {
      pass->setVertexAttribBinding(VertexAttribBinding::create(_meshIndexData, pass->getGLProgramState()));
    }
  }
}

void Mesh::setBlendFunc(const BlendFunc& blendFunc) {
  if (_blend != blendFunc) _blend = blendFunc;
  if (_material == nullptr) return;
  _material->getStateBlock()->setBlendFunc(_blend);
  rebindCommand();
}

void Mesh::rebindCommand() {
  if (_material == nullptr || _meshIndexData == nullptr) return;
  const Vector<Pass*>& passes = _material->getTechnique()->getPasses();
  if (passes.empty()) return;
  Pass* first = passes.at(0);
  // Texture 0 stands in when the first pass has none.
  const GLuint texture = first->getTexture() != nullptr ? first->getTexture()->getName() : 0;
  const VertexBuffer* vertices = _meshIndexData->getVertexBuffer();
  const IndexBuffer* indices = _meshIndexData->getIndexBuffer();
  // The id leaves the blend function out: meshes that share everything
  // else batch together and each pass still binds its own blend.
  _meshCommand.genMaterialID(texture, first->getGLProgramState(), vertices != nullptr ? vertices->getVBO() : 0,
                             indices != nullptr ? indices->getVBO() : 0, BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  // Cull face and depth test are forced on each time the id is regenerated.
  _material->getStateBlock()->setCullFace(true);
  _material->getStateBlock()->setDepthTest(true);
}

// Starts from the index data's box; for a skinned mesh it climbs from the first bone to its
// topmost ancestor still in this skin and moves the box by that bone's world matrix times its
// inverse bind pose.
void Mesh::updateBoundingBox() {
  if (_meshIndexData == nullptr) return;
  _aabb = _meshIndexData->getAABB();
  if (_skin == nullptr || _skin->getBones().empty()) return;
  Bone3D* root = _skin->getBones().at(0);
  if (root == nullptr) return;
  while (root->getParentBone() != nullptr && _skin->getBones().contains(root->getParentBone())) {
    root = root->getParentBone();
  }
  _aabb.transform(root->getWorldMat() * _skin->getInvBindPose(root));
}

void Mesh::draw(Renderer* renderer, float globalZOrder, const Mat4& transform, uint32_t flags,
                unsigned int lightMask, const Vec4& color, bool forceDepthWrite) {
  if (!_visible || _material == nullptr || _meshIndexData == nullptr) return;
  const VertexBuffer* vertices = _meshIndexData->getVertexBuffer();
  const IndexBuffer* indices = _meshIndexData->getIndexBuffer();
  // A part without indices (or vertices) has nothing to draw.
  if (vertices == nullptr || indices == nullptr) return;

  // Transparency comes from the mesh flag or from colour alpha below 1, so alpha 0.5 draws an
  // opaque mesh as transparent: z order 0, the 3D flag, no batching and no depth write unless
  // forceDepthWrite.
  const bool transparent = _isTransparent || color.w < 1.0f;
  if (transparent) {
    globalZOrder = 0.0f;
    flags |= Node::FLAGS_RENDER_AS_3D;
  }
  _meshCommand.init(globalZOrder, _material, vertices->getVBO(), indices->getVBO(), _meshIndexData->getPrimitiveType(),
                    GL_UNSIGNED_SHORT, indices->getIndexNumber(), transform, flags);
  _material->getStateBlock()->setDepthWrite(!transparent || forceDepthWrite);
  _meshCommand.setTransparent(transparent);
  _meshCommand.setSkipBatching(transparent);
  _meshCommand.set3D(true);

  Scene* scene = Director::getInstance()->getRunningScene();
  // Light uniforms are set only when the running scene has at least one light.
  const bool lit = scene != nullptr && !scene->getLights().empty();
  for (Pass* pass : _material->getTechnique()->getPasses()) {
    GLProgramState* state = pass->getGLProgramState();
    state->setUniformVec4(colorUniformName(), color);
    if (_skin != nullptr) {
      state->setUniformVec4v(paletteUniformName(), _skin->getMatrixPaletteSize(), _skin->getMatrixPalette());
    }
    if (lit) applyLightUniforms(pass, scene, color, lightMask);
  }
  renderer->addCommand(&_meshCommand);
}

}  // namespace kite

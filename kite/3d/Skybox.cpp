#include "3d/Skybox.h"

#include <new>

#include "3d/TextureCube.h"
#include "base/Configuration.h"
#include "base/LoadAllowance.h"
#include "base/Director.h"
#include "renderer/Camera.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"

namespace kite {

namespace skybox_detail {

// The cube's corners; its z = +1 and z = -1 faces each cover the screen.
const GLfloat kCorners[8 * 3] = {
    1, -1, 1,  1, 1, 1,  -1, 1, 1,  -1, -1, 1,  1, -1, -1,  1, 1, -1,  -1, 1, -1,  -1, -1, -1,
};

// Twelve triangles; with front faces culled only the z = +1 face remains.
const GLubyte kIndices[36] = {
    2, 1, 0, 3, 2, 0, 1, 5, 4, 1, 4, 0, 4, 5, 6, 4, 6, 7,
    7, 6, 2, 7, 2, 3, 2, 6, 5, 2, 5, 1, 3, 0, 4, 3, 4, 7,
};

constexpr GLsizei kStride = 3 * sizeof(GLfloat);

}  // namespace skybox_detail

Skybox* Skybox::create(const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
                       const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ) {
  auto* skybox = new (std::nothrow) Skybox();
  if (skybox == nullptr) return nullptr;
  // Kept even when the faces fail: such a skybox simply draws nothing.
  skybox->init(positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ);
  skybox->autorelease();
  return skybox;
}

Skybox::~Skybox() {
  if (_vertexBuffer != 0) gl.DeleteBuffers(1, &_vertexBuffer);
  if (_indexBuffer != 0) gl.DeleteBuffers(1, &_indexBuffer);
  _vertexBuffer = _indexBuffer = 0;
  if (_vao != 0) {
    GL::bindVAO(0);
    gl.DeleteVertexArraysOES(1, &_vao);
    _vao = 0;
  }
  KT_SAFE_RELEASE(_texture);
}

bool Skybox::init(const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
                  const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ) {
  TextureCube* texture = TextureCube::create(positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ);
  if (texture == nullptr) return false;
  init();
  setTexture(texture);
  return true;
}

bool Skybox::init() {
  GLProgram* program = GLProgramCache::getInstance()->getGLProgram("Shader3DSkybox");
  GLProgramState* state = program != nullptr ? GLProgramState::create(program) : nullptr;
  if (state == nullptr) return false;
  state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, skybox_detail::kStride, nullptr);
  setGLProgramState(state);
  initBuffers();
  return true;
}

void Skybox::initBuffers() {
  // The driver's records of the vertex array and the two buffers, with
  // their contents: about 2.4 KB in the software driver, measured.
  if (LoadAllowance::active()) LoadAllowance::draw(LoadAllowance::Kind::BUFFER_BYTES, 1536);
  const bool useVAO = Configuration::getInstance()->supportsShareableVAO();
  if (useVAO) {
    gl.GenVertexArraysOES(1, &_vao);
    GL::bindVAO(_vao);
  }
  gl.GenBuffers(1, &_vertexBuffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(skybox_detail::kCorners), skybox_detail::kCorners, GL_STATIC_DRAW);
  gl.GenBuffers(1, &_indexBuffer);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(skybox_detail::kIndices), skybox_detail::kIndices, GL_STATIC_DRAW);
  if (useVAO) {
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    getGLProgramState()->applyAttributes(false);
    GL::bindVAO(0);
  }
}

void Skybox::setTexture(TextureCube* texture) {
  if (texture != nullptr) texture->retain();
  KT_SAFE_RELEASE(_texture);
  _texture = texture;
  // Without a texture the skybox draws nothing, so the sampler can stay.
  if (texture != nullptr && getGLProgramState() != nullptr) getGLProgramState()->setUniformTexture("u_Env", texture);
}

void Skybox::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // Without its texture, program state and buffers there is nothing to draw.
  if (_texture == nullptr || getGLProgramState() == nullptr || _vertexBuffer == 0) return;
  _customCommand.init(_globalZOrder);
  _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
  renderer->addCommand(&_customCommand);
}

void Skybox::onDraw(const Mat4& transform, uint32_t) {
  const Camera* camera = Camera::getVisitingCamera();
  Mat4 cameraRotation = camera != nullptr ? camera->getNodeToWorldTransform() : Mat4::IDENTITY;

  GLProgramState* state = getGLProgramState();
  const Color3B& colour = getDisplayedColor();
  // The node's colour tints the sky; its opacity does not.
  state->setUniformVec4("u_color", Vec4(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f));
  cameraRotation.m[12] = cameraRotation.m[13] = cameraRotation.m[14] = 0.0f;
  state->setUniformMat4("u_cameraRot", cameraRotation);
  state->apply(transform);

  // Later state blocks restore from the default block, so it must learn
  // what is set here.
  RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState();
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.Enable(GL_CULL_FACE);
  gl.CullFace(GL_FRONT);
  if (defaults != nullptr) {
    defaults->setDepthTest(true);
    defaults->setDepthFunction(GL_LEQUAL);
    defaults->setCullFace(true);
    defaults->setCullFaceSide(GL_FRONT);
  }

  if (_vao != 0) {
    GL::bindVAO(_vao);
  } else {
    GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION);
    gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, skybox_detail::kStride,
                           nullptr);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  }

  gl.DrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, nullptr);

  if (_vao != 0) {
    GL::bindVAO(0);
  } else {
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

  Renderer* renderer = Director::getInstance()->getRenderer();
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(8);
}

}  // namespace kite

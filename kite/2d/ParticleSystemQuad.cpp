/*
 * Keeps one coloured, textured quad and six indices per particle slot and hands the live quads to
 * the renderer. Initialising allocates both arrays, fills the indices, creates GL buffers (with a
 * vertex array object where the driver shares them) and picks the shader. Each frame the
 * simulation calls updateQuadWithParticle for each live particle, postStep uploads the quads, and
 * draw queues one quad command over the first _particleIdx of them. With a batch node attached,
 * quads go into its atlas from _atlasIndex on, and the system's own arrays and buffers are
 * released.
 */
#include "2d/ParticleSystemQuad.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "2d/ParticleBatchNode.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite {

namespace particle_quad_detail {

constexpr float kDegreesToRadians = 0.017453292f;

// Truncated into 0..255: colours drift past 0 and 1 by rounding, and a
// value outside a byte has no defined conversion.
inline GLubyte colorByte(float value) {
  // NaN also gives 0, because any comparison with NaN is false; 1.02 * 255 = 260.1 gives 255, and
  // the cast truncates 127.9 to 127.
  if (!(value > 0.0f)) return 0;
  return value < 255.0f ? static_cast<GLubyte>(value) : 255;
}

// Vertex array objects need both the configuration flag and a loaded GenVertexArraysOES entry
// point.
bool usesVAO() { return Configuration::getInstance()->supportsShareableVAO() && gl.GenVertexArraysOES != nullptr; }

}  // namespace particle_quad_detail

ParticleSystemQuad* ParticleSystemQuad::create() { return createWithTotalParticles(150); }

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
  auto* system = new (std::nothrow) ParticleSystemQuad();
  if (system != nullptr && system->initWithFile(plistFile)) {
    system->autorelease();
    return system;
  }
  // Reached when allocation or initialisation failed; deleting null does nothing.
  delete system;
  return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
  auto* system = new (std::nothrow) ParticleSystemQuad();
  if (system != nullptr && system->initWithTotalParticles(numberOfParticles)) {
    system->autorelease();
    return system;
  }
  delete system;
  return nullptr;
}

ParticleSystemQuad::~ParticleSystemQuad() {
  // Freeing null does nothing, so a batched system, whose arrays were freed and nulled, is
  // destroyed the same way.
  free(_quads);
  free(_indices);
  deleteBuffers();
}

std::string ParticleSystemQuad::getDescription() const {
  char text[96];
  std::snprintf(text, sizeof(text), "<ParticleSystemQuad | Tag = %d, Total Particles = %d>", getTag(),
                _totalParticles);
  return text;
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
  // The base init sets _totalParticles, which sizes the arrays, and the indices must exist before
  // setupBuffers copies them into the index buffer.
  if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
  if (!allocMemory()) return false;
  initIndices();
  setupBuffers();
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"));
  return true;
}

bool ParticleSystemQuad::allocMemory() {
  free(_quads);
  free(_indices);
  // A total of 0 or less still gets one slot (1 quad, 6 indices), so calloc is never asked for
  // zero bytes.
  const size_t slots = _totalParticles > 0 ? static_cast<size_t>(_totalParticles) : 1;
  _quads = static_cast<V3F_C4B_T2F_Quad*>(calloc(slots, sizeof(V3F_C4B_T2F_Quad)));
  _indices = static_cast<GLushort*>(calloc(slots * 6, sizeof(GLushort)));
  // Either failure frees and nulls both arrays; draw and postStep test for null and skip.
  if (_quads == nullptr || _indices == nullptr) {
    log("ParticleSystemQuad: not enough memory for %d quads", _totalParticles);
    free(_quads);
    free(_indices);
    _quads = nullptr;
    _indices = nullptr;
    return false;
  }
  return true;
}

void ParticleSystemQuad::initIndices() { TextureAtlas::fillQuadIndices(_indices, _totalParticles); }

void ParticleSystemQuad::deleteBuffers() {
  // Zeroing the names keeps a later call or the destructor from deleting them a second time.
  if (_buffersVBO[0] != 0 || _buffersVBO[1] != 0) gl.DeleteBuffers(2, _buffersVBO);
  _buffersVBO[0] = _buffersVBO[1] = 0;
  if (_VAOname != 0) {
    gl.DeleteVertexArraysOES(1, &_VAOname);
    GL::bindVAO(0);
    _VAOname = 0;
  }
}

void ParticleSystemQuad::setupBuffers() {
  // The driver's records of the vertex array and the two buffers, beside
  // their contents (counted with the particles): about 1.5 KB in the
  // software driver, measured over 128 one-particle systems.
  if (LoadAllowance::active()) LoadAllowance::draw(LoadAllowance::Kind::BUFFER_BYTES, 1024);
  if (particle_quad_detail::usesVAO()) {
    setupVBOandVAO();
  } else {
    setupVBO();
  }
}

void ParticleSystemQuad::setupVBOandVAO() {
  deleteBuffers();
  GL::bindVAO(0);
  gl.GenVertexArraysOES(1, &_VAOname);
  // While bound, the vertex array records the attribute pointers and the element buffer set below,
  // so binding it later restores them.
  GL::bindVAO(_VAOname);
  gl.GenBuffers(2, _buffersVBO);

  const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
  gl.BindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
  // Sized for every slot, not the live count; dynamic because postStep rewrites it on each update.
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad) * size_t(_totalParticles)), _quads,
                GL_DYNAMIC_DRAW);
  gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
  gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
  // Normalised bytes: 255 reaches the shader as 1.0.
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
  gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));

  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * size_t(_totalParticles)),
                _indices, GL_STATIC_DRAW);

  // The vertex array is unbound first, because unbinding the element buffer while it is still
  // bound would erase its recorded index buffer.
  GL::bindVAO(0);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Only the buffer contents are uploaded here; no attribute layout is recorded.
void ParticleSystemQuad::setupVBO() {
  deleteBuffers();
  gl.GenBuffers(2, _buffersVBO);
  gl.BindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad) * size_t(_totalParticles)), _quads,
                GL_DYNAMIC_DRAW);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * size_t(_totalParticles)),
                _indices, GL_STATIC_DRAW);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

V3F_C4B_T2F_Quad* ParticleSystemQuad::batchQuads(int first, int count) const {
  TextureAtlas* atlas = _batchNode != nullptr ? _batchNode->getTextureAtlas() : nullptr;
  // The end is computed as ssize_t so that first + count cannot overflow int; with capacity 100,
  // first 90 and count 20, the end of 110 is outside the atlas and null comes back.
  if (atlas == nullptr || first < 0 || count < 0 || first + static_cast<ssize_t>(count) > atlas->getCapacity()) {
    log("ParticleSystemQuad: quads %d to %d are outside the batch node's atlas", first, first + count - 1);
    return nullptr;
  }
  return atlas->getQuads() + first;
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect) {
  // Points become pixels before dividing by the texture's pixel size: with scale 2, a
  // 16-point-wide rectangle at 0 and a 64-pixel texture, right = 32 / 64 = 0.5.
  const float scale = Director::getInstance()->getContentScaleFactor();
  const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                  pointRect.size.height * scale);
  float wide = pointRect.size.width;
  float high = pointRect.size.height;
  if (_texture != nullptr) {
    wide = static_cast<float>(_texture->getPixelsWide());
    high = static_cast<float>(_texture->getPixelsHigh());
  }
  const float left = rect.origin.x / wide;
  const float right = left + rect.size.width / wide;
  // Texture rows run downwards.
  const float top = rect.origin.y / high;
  const float bottom = top + rect.size.height / high;

  V3F_C4B_T2F_Quad* quads = _batchNode != nullptr ? batchQuads(_atlasIndex, _totalParticles) : _quads;
  if (quads == nullptr) return;
  // Every slot is written, so particles emitted later already carry the coordinates.
  for (int i = 0; i < _totalParticles; ++i) {
    V3F_C4B_T2F_Quad& quad = quads[i];
    quad.bl.texCoords = {left, bottom};
    quad.br.texCoords = {right, bottom};
    quad.tl.texCoords = {left, top};
    quad.tr.texCoords = {right, top};
  }
}

void ParticleSystemQuad::updateTexCoords() {
  if (_texture != nullptr) {
    const Size size = _texture->getContentSize();
    initTexCoordsWithRect(Rect(0.0f, 0.0f, size.width, size.height));
  }
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
  // Compares GL names, so a different Texture2D object with the current name is not reinstalled;
  // texture must be non-null here.
  if (_texture == nullptr || texture->getName() != _texture->getName()) ParticleSystem::setTexture(texture);
  initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
  if (texture == nullptr) {
    ParticleSystem::setTexture(nullptr);
    return;
  }
  const Size size = texture->getContentSize();
  setTextureWithRect(texture, Rect(0.0f, 0.0f, size.width, size.height));
}

void ParticleSystemQuad::updateQuadWithParticle(Particle* particle, const Vec2& newPosition) {
  using particle_quad_detail::colorByte;
  // Unbatched, _particleIdx is the particle's live index in the update loop, so the live quads
  // stay packed at the front.
  V3F_C4B_T2F_Quad* quad = nullptr;
  if (_batchNode != nullptr) {
    quad = batchQuads(_atlasIndex + static_cast<int>(particle->atlasIndex), 1);
  } else if (_quads != nullptr) {
    quad = &_quads[_particleIdx];
  }
  if (quad == nullptr) return;

  const Color4F& c = particle->color;
  // Premultiplied when _opacityModifyRGB is set: (1, 0.5, 0, 0.5) gives (127, 63, 0, 127), and
  // otherwise (255, 127, 0, 127).
  const Color4B color = _opacityModifyRGB
                            ? Color4B(colorByte(c.r * c.a * 255.0f), colorByte(c.g * c.a * 255.0f),
                                      colorByte(c.b * c.a * 255.0f), colorByte(c.a * 255.0f))
                            : Color4B(colorByte(c.r * 255.0f), colorByte(c.g * 255.0f), colorByte(c.b * 255.0f),
                                      colorByte(c.a * 255.0f));
  quad->bl.colors = color;
  quad->br.colors = color;
  quad->tl.colors = color;
  quad->tr.colors = color;

  const float h = particle->size / 2.0f;
  const float x = newPosition.x;
  const float y = newPosition.y;
  if (particle->rotation == 0.0f) {
    quad->bl.vertices.x = x - h;
    quad->bl.vertices.y = y - h;
    quad->br.vertices.x = x + h;
    quad->br.vertices.y = y - h;
    quad->tl.vertices.x = x - h;
    quad->tl.vertices.y = y + h;
    quad->tr.vertices.x = x + h;
    quad->tr.vertices.y = y + h;
    return;
  }
  // A positive rotation turns the square clockwise on screen.
  const float r = -particle->rotation * particle_quad_detail::kDegreesToRadians;
  // Corners turn about the origin and then move to (x, y): at rotation 90, r = -pi/2 with cos 0
  // and sin -1, so bottom-left (-h, -h) lands at (-h, h).
  const float cr = std::cos(r);
  const float sr = std::sin(r);
  const float x1 = -h;
  const float y1 = -h;
  const float x2 = h;
  const float y2 = h;
  quad->bl.vertices.x = x1 * cr - y1 * sr + x;
  quad->bl.vertices.y = x1 * sr + y1 * cr + y;
  quad->br.vertices.x = x2 * cr - y1 * sr + x;
  quad->br.vertices.y = x2 * sr + y1 * cr + y;
  quad->tr.vertices.x = x2 * cr - y2 * sr + x;
  quad->tr.vertices.y = x2 * sr + y2 * cr + y;
  quad->tl.vertices.x = x1 * cr - y2 * sr + x;
  quad->tl.vertices.y = x1 * sr + y2 * cr + y;
}

void ParticleSystemQuad::postStep() {
  if (_buffersVBO[0] == 0 || _quads == nullptr) return;
  gl.BindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
  // Every slot is uploaded, dead ones included.
  gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad) * size_t(_totalParticles)),
                   _quads);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // Nothing to draw, nothing to draw with, or the batch node draws.
  if (_particleIdx <= 0 || _texture == nullptr || _batchNode != nullptr || _quads == nullptr) return;
  // After an update _particleIdx equals the live count, so only live quads are drawn.
  _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quads, _particleIdx,
                    transform, flags);
  renderer->addCommand(&_quadCommand);
}

void ParticleSystemQuad::setTotalParticles(int tp) {
  // Only growth past the allocation reallocates; any smaller total just replaces _totalParticles.
  if (tp > _allocatedParticles) {
    if (!fitsInMemory(tp)) {
      log("ParticleSystemQuad: %s: %d particles refused, the budget is 0 to %d",
          _plistFile.empty() ? "a system made without a file" : _plistFile.c_str(), tp, kMaxParticleSlots);
      return;
    }
    if (!LoadAllowance::drawRendered(LoadAllowance::Kind::PARTICLES, static_cast<uint64_t>(tp - _allocatedParticles))) return;
    const auto slots = static_cast<size_t>(tp);
    // Each pointer is kept as soon as realloc succeeds, because a successful realloc may already
    // have freed the old block.
    auto* particlesNew = static_cast<Particle*>(realloc(_particles, slots * sizeof(Particle)));
    if (particlesNew != nullptr) _particles = particlesNew;
    auto* quadsNew = static_cast<V3F_C4B_T2F_Quad*>(realloc(_quads, slots * sizeof(V3F_C4B_T2F_Quad)));
    if (quadsNew != nullptr) _quads = quadsNew;
    auto* indicesNew = static_cast<GLushort*>(realloc(_indices, slots * 6 * sizeof(GLushort)));
    if (indicesNew != nullptr) _indices = indicesNew;
    if (particlesNew == nullptr || quadsNew == nullptr || indicesNew == nullptr) {
      log("ParticleSystemQuad: not enough memory to resize to %d particles", tp);
      return;
    }
    memset(static_cast<void*>(_particles), 0, slots * sizeof(Particle));
    memset(static_cast<void*>(_quads), 0, slots * sizeof(V3F_C4B_T2F_Quad));
    memset(_indices, 0, slots * 6 * sizeof(GLushort));
    _allocatedParticles = _totalParticles = tp;
    if (_batchNode != nullptr) {
      // Batched records start with atlas index i in slot i; the update loop only exchanges these
      // indices, so each atlas quad keeps one owner.
      for (int i = 0; i < tp; ++i) _particles[i].atlasIndex = static_cast<uint32_t>(i);
    }
    initIndices();
    setupBuffers();
    updateTexCoords();
  } else {
    _totalParticles = tp;
  }
  // Spreads the total over one life: 100 particles living 2 seconds give 50 per second.
  _emissionRate = static_cast<float>(_totalParticles) / _life;
  // Every live particle gets zero life and is removed on the next update.
  resetSystem();
}

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode) {
  if (_batchNode == batchNode) return;
  ParticleBatchNode* oldBatch = _batchNode;
  ParticleSystem::setBatchNode(batchNode);

  if (batchNode == nullptr) {
    // Back to drawing itself.
    if (!allocMemory()) return;
    initIndices();
    setTexture(oldBatch->getTexture());
    setupBuffers();
  } else if (oldBatch == nullptr) {
    // The own quads move into the batch node's atlas.
    V3F_C4B_T2F_Quad* batch = batchQuads(_atlasIndex, _totalParticles);
    if (batch != nullptr && _quads != nullptr) {
      memcpy(batch, _quads, sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(_totalParticles));
    }
    free(_quads);
    free(_indices);
    _quads = nullptr;
    _indices = nullptr;
    deleteBuffers();
  }
}

}  // namespace kite

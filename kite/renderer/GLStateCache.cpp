/*
 * Mirrors the last program, blend pair, active unit, per-unit textures, VAO and enabled attribute
 * mask in file-scope variables, and skips the GL call when a request matches them. Each setter
 * compares, records and then calls GL. Deletions forget names GL may reuse. invalidateStateCache
 * resets the records to a value no request matches, so the next call of each kind reaches GL.
 */
#include "renderer/GLStateCache.h"

#include "base/Configuration.h"
#include "base/Director.h"
#include "base/Macros.h"
#include "renderer/RenderState.h"

namespace kite {
namespace GL {
namespace gl_state_cache_detail {

// All bits set matches no real name or enum, so the first request reaches GL.
constexpr GLuint kUnknown = static_cast<GLuint>(-1);

GLuint currentProgram = kUnknown;
GLenum blendingSource = kUnknown;
GLenum blendingDest = kUnknown;
GLenum activeTexture = kUnknown;
GLuint boundTextures[kMaxTextureUnits] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                          kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                          kUnknown, kUnknown, kUnknown, kUnknown};
uint32_t enabledAttributes = 0;
// False once invalidated: GL may still have arrays on that the mask does not
// show, so the next enableVertexAttribs sets every tracked location.
bool attributesKnown = true;
GLuint currentVAO = 0;

void activateUnit(GLuint textureUnit) {
  // Unit 4, for example, becomes GL_TEXTURE0 + 4.
  const GLenum unit = GL_TEXTURE0 + textureUnit;
  if (activeTexture == unit) return;
  activeTexture = unit;
  gl.ActiveTexture(unit);
}

}  // namespace gl_state_cache_detail

void invalidateStateCache() {
  using namespace gl_state_cache_detail;
  // The matrix stacks are reset only when a director already exists; none is created here.
  if (Director* director = Director::getInstanceIfExists()) director->resetMatrixStack();
  currentProgram = kUnknown;
  blendingSource = kUnknown;
  blendingDest = kUnknown;
  for (GLuint& texture : boundTextures) texture = kUnknown;
  // Unknown rather than GL's defaults: an array left on behind the cache
  // would otherwise stay on, reading a buffer or client memory long gone.
  enabledAttributes = 0;
  attributesKnown = false;
  // With the VAO marked unknown, even bindVAO(0) reaches GL next time.
  currentVAO = kUnknown;
}

void useProgram(GLuint program) {
  using gl_state_cache_detail::currentProgram;
  if (program == currentProgram) return;
  currentProgram = program;
  gl.UseProgram(program);
}

void deleteProgram(GLuint program) {
  using namespace gl_state_cache_detail;
  // GL may hand a deleted name out again, so forgetting it makes a later useProgram of the same
  // number reach GL.
  if (program == currentProgram) currentProgram = kUnknown;
  gl.DeleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
  using namespace gl_state_cache_detail;
  if (sfactor == blendingSource && dfactor == blendingDest) return;
  blendingSource = sfactor;
  blendingDest = dfactor;
  setBlending(sfactor, dfactor);
}

void setBlending(GLenum sfactor, GLenum dfactor) {
  RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState();
  // (ONE, ZERO) yields the source colour unchanged, so blending is switched off instead of being
  // set to that pair.
  if (sfactor == GL_ONE && dfactor == GL_ZERO) {
    gl.Disable(GL_BLEND);
    // The default render-state block is kept in step with what GL was just told.
    if (defaults != nullptr) defaults->setBlend(false);
  } else {
    gl.Enable(GL_BLEND);
    gl.BlendFunc(sfactor, dfactor);
    if (defaults != nullptr) {
      defaults->setBlend(true);
      defaults->setBlendFunc(BlendFunc{sfactor, dfactor});
    }
  }
}

void bindTexture2D(GLuint textureId) { bindTexture2DN(0, textureId); }

void bindTexture2DN(GLuint textureUnit, GLuint textureId) { bindTextureN(textureUnit, textureId, GL_TEXTURE_2D); }

void bindTextureN(GLuint textureUnit, GLuint textureId, GLenum textureType) {
  using namespace gl_state_cache_detail;
  KTASSERT(textureUnit < static_cast<GLuint>(kMaxTextureUnits), "texture unit out of range");
  if (boundTextures[textureUnit] == textureId) return;
  boundTextures[textureUnit] = textureId;
  // The unit is switched only when a bind is actually needed, so a matching request leaves the
  // active unit as it was.
  activateUnit(textureUnit);
  gl.BindTexture(textureType, textureId);
}

void deleteTexture(GLuint textureId) {
  using namespace gl_state_cache_detail;
  for (GLuint& texture : boundTextures) {
    // Each unit holding the deleted name is forgotten, not just the first one.
    if (texture == textureId) texture = kUnknown;
  }
  gl.DeleteTextures(1, &textureId);
}

void bindVAO(GLuint vaoId) {
  using gl_state_cache_detail::currentVAO;
  // Without support, not even the record changes.
  if (!Configuration::getInstance()->supportsShareableVAO()) return;
  if (vaoId == currentVAO) return;
  currentVAO = vaoId;
  gl.BindVertexArrayOES(vaoId);
}

void enableVertexAttribs(uint32_t flags) {
  using namespace gl_state_cache_detail;
  // Attribute array enables belong to the bound VAO, so VAO 0 is bound first and the changes land
  // on the default vertex array.
  bindVAO(0);
  // With flags 0b0101 and enabled 0b0011, changed is 0b0110: location 1 is disabled and location 2
  // enabled. After invalidation, every location is set.
  const uint32_t changed = attributesKnown ? flags ^ enabledAttributes : ~0u;
  for (GLuint location = 0; location < kMaxVertexAttribs; ++location) {
    const uint32_t bit = 1u << location;
    if ((changed & bit) == 0) continue;
    if ((flags & bit) != 0) {
      gl.EnableVertexAttribArray(location);
    } else {
      gl.DisableVertexAttribArray(location);
    }
  }
  enabledAttributes = flags;
  attributesKnown = true;
}

void setProjectionMatrixDirty() {}

}  // namespace GL
}  // namespace kite

#pragma once
// Remembers the GL state last set (program, blend function, texture units,
// vertex array object, enabled vertex attributes) so that a request equal to
// it costs no GL call. Code that changes this state behind the cache's back
// must put it back or call invalidateStateCache.
#include <cstdint>

#include "renderer/GLFunctions.h"

namespace kite {
namespace GL {

// Texture units the cache tracks; units must be below this.
constexpr int kMaxTextureUnits = 16;
// Attribute locations enableVertexAttribs manages.
constexpr int kMaxVertexAttribs = 16;

// Forgets everything cached (and resets the director's matrix stacks) so the
// next call of each operation reaches GL; the active texture unit is kept.
// The next enableVertexAttribs sets every tracked location, on or off.
void invalidateStateCache();

void useProgram(GLuint program);
// Deletes the program and forgets it when it is the current one.
void deleteProgram(GLuint program);

// Sets the blend factors when they differ from the stored pair; (ONE, ZERO)
// turns blending off.
void blendFunc(GLenum sfactor, GLenum dfactor);
// Applies the pair to GL unconditionally and mirrors it into the default
// render-state block.
void setBlending(GLenum sfactor, GLenum dfactor);

void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
// As bindTexture2DN for another target (cube maps); the per-unit record does
// not tell targets apart.
void bindTextureN(GLuint textureUnit, GLuint textureId, GLenum textureType);
// Deletes the texture and forgets it on every unit that holds it.
void deleteTexture(GLuint textureId);

// Binds a vertex array object; does nothing at all without shareable VAO
// support.
void bindVAO(GLuint vaoId);
// Enables exactly the attribute arrays whose bit is set (bit n for location n)
// and disables the others, touching only those that change. Unbinds any VAO.
void enableVertexAttribs(uint32_t flags);

// Nothing depends on the projection here.
void setProjectionMatrixDirty();

}  // namespace GL
}  // namespace kite

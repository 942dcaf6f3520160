#pragma once
// Remembers GL state last set so redundant GL calls are skipped.
#include <GLES2/gl2.h>

namespace kite {
namespace GL {

// Sets the blend factors when they differ from the stored pair; (ONE, ZERO)
// turns blending off.
void blendFunc(GLenum sfactor, GLenum dfactor);
// Forgets the cached state (and resets the director's matrix stacks) so the
// next call of each setter reaches GL.
void invalidateStateCache();
// Nothing depends on the projection yet.
void setProjectionMatrixDirty();

}  // namespace GL
}  // namespace kite

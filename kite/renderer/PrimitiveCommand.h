#pragma once
// A command that draws a primitive with a program state.
#include <cstdint>

#include "base/Types.h"
#include "math/Mat4.h"
#include "renderer/RenderCommand.h"

namespace kite {

class GLProgramState;
class Primitive;

class PrimitiveCommand : public RenderCommand {
 public:
  PrimitiveCommand();
  ~PrimitiveCommand() override = default;

  void init(float globalOrder, GLuint textureId, GLProgramState* glProgramState, BlendFunc blendType,
            Primitive* primitive, const Mat4& modelViewTransform, uint32_t flags);
  // Texture, blend function, the whole program state, the primitive's draw;
  // counted as one batch in the director's renderer.
  void execute() const;

  GLuint getTextureID() const { return _textureID; }
  GLProgramState* getGLProgramState() const { return _glProgramState; }
  BlendFunc getBlendType() const { return _blendType; }
  Primitive* getPrimitive() const { return _primitive; }
  const Mat4& getModelView() const { return _mv; }

 protected:
  GLuint _textureID = 0;
  GLProgramState* _glProgramState = nullptr;  // not retained
  BlendFunc _blendType = {GL_ONE, GL_ZERO};
  Primitive* _primitive = nullptr;  // not retained
  Mat4 _mv;
};

}  // namespace kite

#pragma once
// A command that draws the quads of a texture atlas with one call.
#include <cstdint>

#include "base/Types.h"
#include "math/Mat4.h"
#include "renderer/RenderCommand.h"

namespace kite {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
 public:
  BatchCommand();
  ~BatchCommand() override = default;

  void init(float globalOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
            const Mat4& modelViewTransform, uint32_t flags);
  // Program, built-in uniforms, texture, blend function, then the atlas's
  // quads.
  void execute();

  GLuint getTextureID() const { return _textureID; }

 protected:
  GLuint _textureID = 0;
  GLProgram* _shader = nullptr;  // not retained
  BlendFunc _blendType = {GL_ONE, GL_ZERO};
  TextureAtlas* _textureAtlas = nullptr;  // not retained
  Mat4 _mv;
};

}  // namespace kite

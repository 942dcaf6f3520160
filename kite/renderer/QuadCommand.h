#pragma once
// Quads the renderer copies into its shared buffer and draws together with
// the quads of neighbouring commands of the same material.
#include <sys/types.h>

#include <cstdint>

#include "base/Types.h"
#include "math/Mat4.h"
#include "renderer/RenderCommand.h"

namespace kite {

class GLProgramState;

class QuadCommand : public RenderCommand {
 public:
  QuadCommand();
  ~QuadCommand() override = default;

  // The material id is hashed again only when the texture, blend function or
  // program state differs from the stored one.
  void init(float globalOrder, GLuint textureId, GLProgramState* glProgramState, const BlendFunc& blendType,
            V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& modelView, uint32_t flags);

  // Binds the texture, the blend function, the program with its built-in
  // uniforms and the uniform values; the renderer's buffers hold the
  // attributes.
  void useMaterial() const;

  uint32_t getMaterialID() const { return _materialID; }
  GLuint getTextureID() const { return _textureID; }
  V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
  ssize_t getQuadCount() const { return _quadsCount; }
  GLProgramState* getGLProgramState() const { return _glProgramState; }
  BlendFunc getBlendType() const { return _blendType; }
  const Mat4& getModelView() const { return _mv; }

 protected:
  // 0, and never batched, for a program state with uniform values of its own.
  void generateMaterialID();

  uint32_t _materialID = 0;
  GLuint _textureID = 0;
  GLProgramState* _glProgramState = nullptr;  // not retained
  BlendFunc _blendType = {GL_ONE, GL_ZERO};
  V3F_C4B_T2F_Quad* _quads = nullptr;
  ssize_t _quadsCount = 0;
  Mat4 _mv;
};

}  // namespace kite

#pragma once
// Indexed triangles the renderer copies into its shared buffers and draws
// together with neighbouring triangles of the same material.
#include <sys/types.h>

#include <cstdint>

#include "base/Types.h"
#include "math/Mat4.h"
#include "renderer/RenderCommand.h"

namespace kite {

class GLProgramState;

class TrianglesCommand : public RenderCommand {
 public:
  // Borrowed arrays; the producer keeps them unchanged until the frame is
  // rendered.
  struct Triangles {
    V3F_C4B_T2F* verts = nullptr;
    unsigned short* indices = nullptr;
    ssize_t vertCount = 0;
    ssize_t indexCount = 0;
  };

  TrianglesCommand();
  ~TrianglesCommand() override = default;

  // Indices beyond the last whole triangle are dropped. The material id is
  // hashed again only when the texture, blend function or program state
  // differs from the stored one.
  void init(float globalOrder, GLuint textureId, GLProgramState* glProgramState, BlendFunc blendType,
            const Triangles& triangles, const Mat4& modelView, uint32_t flags);

  // Binds the texture and the blend function and applies the whole program
  // state.
  void useMaterial() const;

  uint32_t getMaterialID() const { return _materialID; }
  GLuint getTextureID() const { return _textureID; }
  const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
  const unsigned short* getIndices() const { return _triangles.indices; }
  ssize_t getVertexCount() const { return _triangles.vertCount; }
  ssize_t getIndexCount() const { return _triangles.indexCount; }
  GLProgramState* getGLProgramState() const { return _glProgramState; }
  BlendFunc getBlendType() const { return _blendType; }
  const Mat4& getModelView() const { return _mv; }

 protected:
  // 0 for a program state with uniform values of its own; the skip-batching
  // flag is left as it is.
  void generateMaterialID();

  uint32_t _materialID = 0;
  GLuint _textureID = 0;
  GLProgramState* _glProgramState = nullptr;  // not retained
  BlendFunc _blendType = {GL_ONE, GL_ZERO};
  Triangles _triangles;
  Mat4 _mv;
};

}  // namespace kite

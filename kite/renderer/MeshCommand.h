#pragma once
// A command that draws a mesh from its own GL buffers, through the passes of
// a material or, without one, through a program state and a state block.
// Consecutive mesh commands of one material id share the buffer set-up.
#include <sys/types.h>

#include <cstdint>

#include "base/Types.h"
#include "math/Mat4.h"
#include "math/Vec4.h"
#include "renderer/RenderCommand.h"
#include "renderer/RenderState.h"

namespace kite {

class GLProgramState;
class Material;

class MeshCommand : public RenderCommand {
 public:
  MeshCommand();
  // Deletes the vertex array object.
  ~MeshCommand() override;

  void init(float globalOrder, Material* material, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
            GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags);
  void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
            RenderState::StateBlock* stateBlock, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
            GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags);

  // Hashes the texture, the program state's address, the buffers and the
  // blend factors; the owning mesh calls it when one of them changes.
  void genMaterialID(GLuint texId, void* glProgramState, GLuint vertexBuffer, GLuint indexBuffer,
                     BlendFunc blend);
  uint32_t getMaterialID() const { return _materialID; }

  // Opening, drawing and closing a batch of commands of one material.
  void preBatchDraw();
  void batchDraw();
  void postBatchDraw();
  // The unbatched draw: binds and applies everything itself.
  void execute();

  void setDisplayColor(const Vec4& color) { _displayColor = color; }
  const Vec4& getDisplayColor() const { return _displayColor; }
  void setMatrixPalette(const float* matrixPalette) { _matrixPalette = matrixPalette; }
  void setMatrixPaletteSize(int size) { _matrixPaletteSize = size; }
  const float* getMatrixPalette() const { return _matrixPalette; }
  int getMatrixPaletteSize() const { return _matrixPaletteSize; }

  Material* getMaterial() const { return _material; }
  GLProgramState* getGLProgramState() const { return _glProgramState; }
  GLuint getVAO() const { return _vao; }

 protected:
  void buildVAO();
  void releaseVAO();
  // The draw call of the bound buffers, counted in the director's renderer.
  void drawElements() const;

  Vec4 _displayColor = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
  const float* _matrixPalette = nullptr;  // not owned
  int _matrixPaletteSize = 0;
  uint32_t _materialID = 0;
  GLuint _vao = 0;
  GLuint _vertexBuffer = 0;
  GLuint _indexBuffer = 0;
  GLenum _primitive = GL_TRIANGLES;
  GLenum _indexFormat = GL_UNSIGNED_SHORT;
  ssize_t _indexCount = 0;
  Mat4 _mv;
  Material* _material = nullptr;                   // not retained
  GLProgramState* _glProgramState = nullptr;       // not retained
  RenderState::StateBlock* _stateBlock = nullptr;  // not retained
  GLuint _textureID = 0;
};

}  // namespace kite

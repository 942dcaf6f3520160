#pragma once
// What every renderer that draws `ParticleVertex` geometry shares: the
// program state with its attribute bindings, and the one transparent mesh
// command queued per frame.
#include <cstddef>
#include <string>

#include "math/Mat4.h"
#include "renderer/RenderState.h"

namespace kite {

class GLProgramState;
class IndexBuffer;
class MeshCommand;
class Renderer;
class Texture2D;
class VertexBuffer;

struct PSParticleDrawing {
  // The world transform of the camera being visited; identity without one.
  static Mat4 visitingCameraTransform();
  // A retained program state: the textured program when `textureFile`
  // loads (then `texture` is set), the colour-only one otherwise. Null
  // without programs.
  static GLProgramState* createProgramState(const std::string& textureFile, Texture2D** texture);
  // A transparent mesh command that skips batching; owned by the caller.
  static MeshCommand* createMeshCommand();
  // Initialises the command with the first `indexCount` indices, drawn as
  // 3D with the transform, and queues it.
  static void queueMesh(Renderer* renderer, MeshCommand* command, Texture2D* texture, GLProgramState* programState,
                        RenderState::StateBlock* stateBlock, VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer,
                        size_t indexCount, const Mat4& transform);
};

}  // namespace kite

#pragma once
// Sorts and executes the render commands a visited scene queues. Quad and
// triangles commands are copied into shared buffers (positions already in
// world space) and neighbours of one material share a draw call; the other
// kinds execute themselves.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Types.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "renderer/RenderQueue.h"

namespace kite {

class Camera;
class GroupCommandManager;
class MeshCommand;
class QuadCommand;
class TrianglesCommand;

class Renderer {
 public:
  // Vertices the triangle and the quad buffers hold.
  static constexpr int VBO_SIZE = 65536;
  // Indices of the triangle buffer; the quad buffer has six per quad.
  static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
  static constexpr int MAX_QUADS = VBO_SIZE / 4;
  static constexpr int BATCH_TRIAGCOMMAND_RESERVED_SIZE = 64;

  // Holds the default queue, index 0; touches no GL.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Creates the GL objects; only afterwards does render draw.
  void initGLView();
  bool isGLViewAssigned() const { return _glViewAssigned; }

  // Files the command into the queue on top of the group stack. Inline:
  // every command of every frame comes through here.
  void addCommand(RenderCommand* command) {
    _renderGroups[static_cast<size_t>(_commandGroupStack.back())].push_back(command);
  }
  // Later commands go to this queue until popGroup.
  void pushGroup(int renderQueueID);
  void popGroup();
  // Appends an empty queue and returns its index; for group commands.
  int createRenderQueue();
  ssize_t getRenderQueueCount() const { return static_cast<ssize_t>(_renderGroups.size()); }

  // Sorts and executes everything queued, then empties the queues. Before
  // initGLView it only empties them.
  void render();
  // Empties every queue and the batching state without drawing.
  void clean();
  // Clears the colour and depth buffers.
  void clear();
  const Color4F& getClearColor() const { return _clearColor; }

  // Depth test for the negative and zero lists (and the GL depth test now).
  void setDepthTest(bool enable);
  bool isDepthTestEnabled() const { return _isDepthTestFor2D; }

  // Whether content of the size under the transform can be on screen; only
  // the default camera culls.
  bool checkVisibility(const Mat4& transform, const Size& size);

  // Null only when it could not be allocated.
  GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }

  void addDrawnBatches(size_t number) { _drawnBatches += number; }
  void addDrawnVertices(size_t number) { _drawnVertices += number; }
  void clearDrawStats() {
    _drawnBatches = 0;
    _drawnVertices = 0;
  }
  size_t getDrawnBatches() const { return _drawnBatches; }
  size_t getDrawnVertices() const { return _drawnVertices; }

 private:
  // Consecutive commands waiting in a shared buffer with one non-zero
  // material id are kept as one run: its first command sets the material up
  // for all of them. A command larger than the buffer comes in slices.
  struct BatchedQuads {
    QuadCommand* command;
    uint32_t materialID;
    ssize_t quadCount;
  };
  struct BatchedTriangles {
    TrianglesCommand* command;
    uint32_t materialID;
    ssize_t indexCount;
  };

  // What the visibility test needs of the camera being visited. Read once
  // per render pass: a pass draws with the view-projection loaded at its
  // start, and the window cannot change while the scene is visited.
  struct VisibilityView {
    const Camera* camera = nullptr;
    bool culls = false;
    Mat4 viewProjection;
    Rect visibleRect;
    Size winSize;
  };
  const VisibilityView& visibilityViewFor(const Camera* visiting);

  void visitRenderQueue(RenderQueue& queue);
  void processRenderCommand(RenderCommand* command);
  void processQuadCommand(QuadCommand* command);
  // Batches the run of quad commands starting at first and returns the
  // index past it; the common small command takes a short path.
  size_t processQuadRun(const std::vector<RenderCommand*>& commands, size_t first);
  void processTrianglesCommand(TrianglesCommand* command);
  // Batches the run of triangles commands starting at first and returns the
  // index past it, like processQuadRun.
  size_t processTrianglesRun(const std::vector<RenderCommand*>& commands, size_t first);
  void processMeshCommand(MeshCommand* command);
  // Sets GL and the default state block for the depth of a list.
  void setListDepthState(bool depthTest, bool depthWrite);

  void flush();
  void flush2D();
  void closeMeshBatch();
  // Draw what the other buffer (and an open mesh batch) holds before quads,
  // or before triangles, are added.
  void beginQuads();
  void beginTriangles();
  // Appends quads of the command (drawing what is pending first when they do
  // not fit) with their positions moved to world space.
  void batchQuads(QuadCommand* command, ssize_t firstQuad, ssize_t quadCount);
  void fillVerticesAndIndices(const TrianglesCommand* command, ssize_t firstIndex, ssize_t indexCount);
  void drawBatchedTriangles();
  void drawBatchedQuads();
  // Replaces the vertex buffer's storage with the first bytes of data.
  void uploadVertices(GLuint vao, GLuint vbo, const V3F_C4B_T2F* data, ssize_t vertexCount);
  void drawPending(ssize_t* pendingIndices, ssize_t* startIndex);
  template <typename Run, typename IndicesOf>
  void drawRuns(const std::vector<Run>& runs, IndicesOf indicesOf);

  void setupBuffer();
  void setupVBOAndVAO();
  void setupVBO();
  static void setupVertexLayout();

  Color4F _clearColor = Color4F(0.0f, 0.0f, 0.0f, 1.0f);
  std::vector<int> _commandGroupStack;
  std::vector<RenderQueue> _renderGroups;

  uint32_t _lastMaterialID = 0;
  MeshCommand* _lastBatchedMeshCommand = nullptr;
  std::vector<BatchedTriangles> _batchedTriangles;
  std::vector<BatchedQuads> _batchedQuads;

  std::unique_ptr<V3F_C4B_T2F[]> _verts;
  std::unique_ptr<GLushort[]> _indices;
  GLuint _buffersVAO = 0;
  GLuint _buffersVBO[2] = {0, 0};  // vertices, indices
  ssize_t _filledVertex = 0;
  ssize_t _filledIndex = 0;

  std::unique_ptr<V3F_C4B_T2F[]> _quadVerts;
  std::unique_ptr<GLushort[]> _quadIndices;
  GLuint _quadVAO = 0;
  GLuint _quadbuffersVBO[2] = {0, 0};
  ssize_t _numberQuads = 0;

  bool _glViewAssigned = false;
  // Decided once when the buffers are made, so they are always used the way
  // they were set up.
  bool _useVAO = false;
  size_t _drawnBatches = 0;
  size_t _drawnVertices = 0;
  bool _isDepthTestFor2D = false;
  // Valid until the pass ends (clean).
  bool _visibilityViewValid = false;
  VisibilityView _visibilityView;
  GroupCommandManager* _groupCommandManager = nullptr;  // owned
};

}  // namespace kite

/*
 * Collects each frame's render commands into queues and draws them. Quad and triangle commands are
 * copied, with positions moved to world space by their model-view matrix, into one of two CPU-side
 * buffer sets, and each stretch of runs sharing a material becomes one glDrawElements call.
 * initGLView must run before render draws anything: it fills the fixed quad index pattern and
 * creates the GL buffers, plus vertex array objects when available. render sorts every queue,
 * walks queue 0 list by list, and reaches other queues through group commands; any command that
 * cannot be batched first flushes the pending batches, so drawing order matches command order.
 * Depth changes are mirrored into RenderState's default block so that block keeps matching GL.
 */
#include "renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "base/Configuration.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "base/Scene.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "renderer/BatchCommand.h"
#include "renderer/Camera.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/MeshCommand.h"
#include "renderer/PrimitiveCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderState.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TrianglesCommand.h"

namespace kite {

namespace renderer_detail {

// The full size of each vertex buffer's GL storage, allocated once at setup; later uploads write
// only the filled front part into it.
constexpr GLsizeiptr kVertexBytes = static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F)) * Renderer::VBO_SIZE;
// The same for each index buffer: allocated once at full size, then partly rewritten.
constexpr GLsizeiptr kIndexBytes = static_cast<GLsizeiptr>(sizeof(GLushort)) * Renderer::INDEX_VBO_SIZE;

// Copies vertices and moves their positions to world space; colours and
// texture coordinates travel unchanged. Each position component is
// ((x * a + y * b) + z * c) + d in single precision, whichever path runs, so
// both give the same bits.
#if defined(__SSE__)
// The three components at once: the matrix columns in registers, each
// source coordinate broadcast across them.
struct PositionTransform {
  // Mat4 is read column-major here, so elements 12 to 14 are the translation; the fourth lane is
  // zero and is never stored.
  explicit PositionTransform(const Mat4& transform)
      : column0(_mm_setr_ps(transform.m[0], transform.m[1], transform.m[2], 0.0f)),
        column1(_mm_setr_ps(transform.m[4], transform.m[5], transform.m[6], 0.0f)),
        column2(_mm_setr_ps(transform.m[8], transform.m[9], transform.m[10], 0.0f)),
        column3(_mm_setr_ps(transform.m[12], transform.m[13], transform.m[14], 0.0f)) {}

  // Lane i of the result is x*m[i] + y*m[4+i] + z*m[8+i] + m[12+i]. With a pure translation by (5,
  // 7, 0), the source position (1, 2, 3) becomes (6, 9, 3).
  void copy(const V3F_C4B_T2F& source, V3F_C4B_T2F* destination) const {
    __m128 position = _mm_mul_ps(_mm_set1_ps(source.vertices.x), column0);
    position = _mm_add_ps(position, _mm_mul_ps(_mm_set1_ps(source.vertices.y), column1));
    position = _mm_add_ps(position, _mm_mul_ps(_mm_set1_ps(source.vertices.z), column2));
    position = _mm_add_ps(position, column3);
    // Stores x and y as one 8-byte write, then z from the high half, so exactly the three position
    // floats are written and the colour bytes after them are left for the plain copies below.
    _mm_storel_pi(reinterpret_cast<__m64*>(&destination->vertices.x), position);
    _mm_store_ss(&destination->vertices.z, _mm_movehl_ps(position, position));
    destination->colors = source.colors;
    destination->texCoords = source.texCoords;
  }

  __m128 column0, column1, column2, column3;
};
#else
// The twelve matrix elements a position needs, held in locals so that the
// stores into the vertex array do not force them to be read again.
struct PositionTransform {
  // Only the elements feeding x, y and z are kept; the fourth row (elements 3, 7, 11, 15) is never
  // read, so no perspective divide happens.
  explicit PositionTransform(const Mat4& transform)
      : m0(transform.m[0]), m1(transform.m[1]), m2(transform.m[2]), m4(transform.m[4]), m5(transform.m[5]),
        m6(transform.m[6]), m8(transform.m[8]), m9(transform.m[9]), m10(transform.m[10]), m12(transform.m[12]),
        m13(transform.m[13]), m14(transform.m[14]) {}

  void copy(const V3F_C4B_T2F& source, V3F_C4B_T2F* destination) const {
    const float x = source.vertices.x;
    const float y = source.vertices.y;
    const float z = source.vertices.z;
    // Translation is added last, the same summation order as the SSE path.
    destination->vertices.x = x * m0 + y * m4 + z * m8 + m12;
    destination->vertices.y = x * m1 + y * m5 + z * m9 + m13;
    destination->vertices.z = x * m2 + y * m6 + z * m10 + m14;
    destination->colors = source.colors;
    destination->texCoords = source.texCoords;
  }

  float m0, m1, m2, m4, m5, m6, m8, m9, m10, m12, m13, m14;
};
#endif

// A count of zero or below copies nothing; destination must have room for count vertices.
inline void copyTransformed(const V3F_C4B_T2F* source, ssize_t count, const Mat4& transform,
                            V3F_C4B_T2F* destination) {
  const PositionTransform positions(transform);
  if (count == 4) {
    // A sprite's quad: unrolled.
    for (int i = 0; i < 4; ++i) positions.copy(source[i], &destination[i]);
    return;
  }
  for (ssize_t i = 0; i < count; ++i) positions.copy(source[i], &destination[i]);
}

// Four vertices at a time, so the common one-quad command costs no loop.
inline void copyTransformedQuads(const V3F_C4B_T2F_Quad* source, ssize_t count, const Mat4& transform,
                                 V3F_C4B_T2F* destination) {
  const PositionTransform positions(transform);
  // Each quad becomes four consecutive vertices in the order tl, bl, tr, br, and quad q lands at
  // destination[4q]; the fixed index pattern uploaded in initGLView is drawn against this layout.
  for (ssize_t q = 0; q < count; ++q, destination += 4) {
    positions.copy(source[q].tl, destination);
    positions.copy(source[q].bl, destination + 1);
    positions.copy(source[q].tr, destination + 2);
    positions.copy(source[q].br, destination + 3);
  }
}

// Copies indices moved by base; a sprite's six go without a loop.
inline void copyIndices(const GLushort* source, ssize_t count, GLushort base, GLushort* destination) {
  // Each index is offset by base, the slot where the command's first vertex was copied, and the
  // sum is cut to 16 bits. With base 10, the indices {0,1,2,2,3,0} become {10,11,12,12,13,10}.
  if (count == 6) {
    for (int k = 0; k < 6; ++k) destination[k] = static_cast<GLushort>(source[k] + base);
    return;
  }
  for (ssize_t k = 0; k < count; ++k) destination[k] = static_cast<GLushort>(source[k] + base);
}

// How many commands ahead a batching run asks the memory for.
constexpr size_t kPrefetchDistance = 8;

}  // namespace renderer_detail

// Index arrays are value-initialised to zero; vertex arrays are not, and draws read only their
// filled front parts.
Renderer::Renderer()
    : _verts(new V3F_C4B_T2F[VBO_SIZE]),
      _indices(new GLushort[INDEX_VBO_SIZE]()),
      _quadVerts(new V3F_C4B_T2F[VBO_SIZE]),
      _quadIndices(new GLushort[INDEX_VBO_SIZE]()) {
  // nothrow new: on failure this pointer stays null instead of throwing.
  _groupCommandManager = new (std::nothrow) GroupCommandManager(this);
  // The group stack starts with queue 0, the main queue that render visits.
  _commandGroupStack.push_back(0);
  // Queue 0 exists from the start; createRenderQueue appends the others.
  _renderGroups.emplace_back();
  _batchedTriangles.reserve(BATCH_TRIAGCOMMAND_RESERVED_SIZE);
  _batchedQuads.reserve(BATCH_TRIAGCOMMAND_RESERVED_SIZE);
}

Renderer::~Renderer() {
  _renderGroups.clear();
  KT_SAFE_RELEASE(_groupCommandManager);
  // GL objects exist only after initGLView, so without it there is nothing to delete.
  if (!_glViewAssigned) return;
  gl.DeleteBuffers(2, _buffersVBO);
  gl.DeleteBuffers(2, _quadbuffersVBO);
  if (_useVAO) {
    gl.DeleteVertexArraysOES(1, &_buffersVAO);
    gl.DeleteVertexArraysOES(1, &_quadVAO);
    GL::bindVAO(0);
  }
}

void Renderer::initGLView() {
  // The pattern must be in _quadIndices before setupBuffer, because the quad index buffer is
  // uploaded once as static data and drawBatchedQuads never rewrites it.
  TextureAtlas::fillQuadIndices(_quadIndices.get(), MAX_QUADS);
  setupBuffer();
  // From here on render, clear and the destructor touch GL.
  _glViewAssigned = true;
}

// The attribute layout of both buffer sets, for the bound vertex buffer.
void Renderer::setupVertexLayout() {
  // Position is three floats, colour four normalised bytes (0 to 255 read as 0.0 to 1.0) and
  // texture coordinates two floats, all interleaved with the stride of one V3F_C4B_T2F.
  constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
}

void Renderer::setupBuffer() {
  // VAOs are used only when the configuration allows sharing them and the extension entry point
  // was loaded; otherwise uploadVertices lays out the attributes again on every upload.
  _useVAO = Configuration::getInstance()->supportsShareableVAO() && gl.GenVertexArraysOES != nullptr;
  if (_useVAO) {
    setupVBOAndVAO();
  } else {
    gl.GenBuffers(2, _buffersVBO);
    gl.GenBuffers(2, _quadbuffersVBO);
    setupVBO();
  }
}

void Renderer::setupVBOAndVAO() {
  // Pairs each VAO with its two buffer names and the CPU arrays to upload: the first entry is the
  // triangle set, the second the quad set.
  const struct {
    GLuint* vao;
    GLuint* buffers;
    const V3F_C4B_T2F* vertices;
    const GLushort* indices;
  } sets[] = {{&_buffersVAO, _buffersVBO, _verts.get(), _indices.get()},
              {&_quadVAO, _quadbuffersVBO, _quadVerts.get(), _quadIndices.get()}};
  for (const auto& set : sets) {
    gl.GenVertexArraysOES(1, set.vao);
    GL::bindVAO(*set.vao);
    gl.GenBuffers(2, set.buffers);
    gl.BindBuffer(GL_ARRAY_BUFFER, set.buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, renderer_detail::kVertexBytes, set.vertices, GL_DYNAMIC_DRAW);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    // Recorded in the bound VAO together with the enabled attributes, pointing into the vertex
    // buffer bound just above.
    setupVertexLayout();
    // The element buffer binding is part of VAO state, so binding it here ties it to this VAO.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, renderer_detail::kIndexBytes, set.indices, GL_STATIC_DRAW);
    // The VAO is unbound before the element buffer, because unbinding the element buffer while the
    // VAO is bound would remove it from the VAO.
    GL::bindVAO(0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  }
}

// This path sets only storage and data; uploadVertices sets the attribute layout before each draw.
void Renderer::setupVBO() {
  gl.BindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
  gl.BufferData(GL_ARRAY_BUFFER, renderer_detail::kVertexBytes, _verts.get(), GL_DYNAMIC_DRAW);
  gl.BindBuffer(GL_ARRAY_BUFFER, _quadbuffersVBO[0]);
  gl.BufferData(GL_ARRAY_BUFFER, renderer_detail::kVertexBytes, _quadVerts.get(), GL_DYNAMIC_DRAW);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, renderer_detail::kIndexBytes, _indices.get(), GL_STATIC_DRAW);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, renderer_detail::kIndexBytes, _quadIndices.get(), GL_STATIC_DRAW);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::pushGroup(int renderQueueID) { _commandGroupStack.push_back(renderQueueID); }

void Renderer::popGroup() { _commandGroupStack.pop_back(); }

// Returns the new queue's index, which a GroupCommand carries as its render queue ID. The first
// call returns 1, since queue 0 is made in the constructor.
int Renderer::createRenderQueue() {
  _renderGroups.emplace_back();
  return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::render() {
  // Without initGLView nothing is drawn, but clean still runs, so queued commands do not carry
  // over into the next frame.
  if (_glViewAssigned) {
    // Group queues too: a group is drawn in the middle of another queue.
    for (RenderQueue& queue : _renderGroups) queue.sort();
    // Only queue 0 is walked directly; other queues are drawn where their group commands sit.
    visitRenderQueue(_renderGroups[0]);
  }
  clean();
}

// Ends the frame. Resetting _lastMaterialID forces useMaterial on the next frame's first draw, and
// dropping the visibility cache makes the next frame read the camera matrices again.
void Renderer::clean() {
  for (RenderQueue& queue : _renderGroups) queue.clear();
  _batchedTriangles.clear();
  _batchedQuads.clear();
  _filledVertex = 0;
  _filledIndex = 0;
  _numberQuads = 0;
  _lastMaterialID = 0;
  _lastBatchedMeshCommand = nullptr;
  _visibilityViewValid = false;
}

void Renderer::clear() {
  if (!_glViewAssigned) return;
  // Depth clears obey the depth mask, so writes are enabled for the clear and disabled afterwards;
  // the default block records the disabled mask so later restores match GL.
  gl.DepthMask(GL_TRUE);
  gl.ClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.DepthMask(GL_FALSE);
  if (RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState()) {
    defaults->setDepthWrite(false);
  }
}

// Sets depth testing in GL, in the default block and for the 2D lists of visitRenderQueue. Before
// RenderState::initialize there is no default block, and only GL changes.
void Renderer::setDepthTest(bool enable) {
  RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState();
  if (enable) {
    gl.ClearDepthf(1.0f);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    if (defaults != nullptr) {
      defaults->setDepthTest(true);
      defaults->setDepthFunction(GL_LEQUAL);
    }
  } else {
    gl.Disable(GL_DEPTH_TEST);
    if (defaults != nullptr) defaults->setDepthTest(false);
  }
  _isDepthTestFor2D = enable;
}

// Caches culling inputs for one camera per frame, so alternating between cameras rebuilds the
// cache each time. culls is false for a null camera, when there is no director, or for any camera
// other than the running scene's default camera; with no running scene, any camera culls.
const Renderer::VisibilityView& Renderer::visibilityViewFor(const Camera* visiting) {
  if (_visibilityViewValid && _visibilityView.camera == visiting) return _visibilityView;
  Director* director = Director::getInstanceIfExists();
  Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  VisibilityView& view = _visibilityView;
  view.camera = visiting;
  view.culls = visiting != nullptr && director != nullptr && (scene == nullptr || scene->getDefaultCamera() == visiting);
  if (view.culls) {
    view.viewProjection = visiting->getViewProjectionMatrix();
    view.visibleRect = Rect(director->getVisibleOrigin(), director->getVisibleSize());
    view.winSize = director->getWinSize();
  }
  _visibilityViewValid = true;
  return view;
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
  // Only the running scene's default camera culls; nothing to project with
  // outside a camera's render.
  const Camera* visiting = Camera::getVisitingCamera();
  // Read once per pass: later sprites of the pass find it ready.
  const VisibilityView& view =
      _visibilityViewValid && _visibilityView.camera == visiting ? _visibilityView : visibilityViewFor(visiting);
  if (!view.culls) return true;

  // Half the size, so (hx, hy, 0) is the local centre of a rectangle running from the origin to
  // size.
  const float hx = size.width * 0.5f;
  const float hy = size.height * 0.5f;
  Vec3 centre;
  transform.transformVector(hx, hy, 0.0f, 1.0f, &centre);
  // The camera's window projection, with the matrix read for this pass.
  Vec4 clip;
  view.viewProjection.transformVector(Vec4(centre.x, centre.y, centre.z, 1.0f), &clip);
  // Maps clip space to window coordinates: x/w of -1 goes to 0 and +1 to winSize.width, so x/w of
  // 0 on a 960-wide window gives 480.
  const Vec2 point((clip.x / clip.w + 1.0f) * 0.5f * view.winSize.width,
                   (clip.y / clip.w + 1.0f) * 0.5f * view.winSize.height);

  const float* m = transform.m;
  // Half extents of the transformed rectangle along x and y, taken from the 2D part of the matrix
  // as the larger of its two diagonals. With identity and size 100 by 50, wx is 50 and wy is 25;
  // rotated by 90 degrees (m0 0, m4 -1, m1 1, m5 0) they swap to 25 and 50.
  const float wx = std::max(std::abs(hx * m[0] + hy * m[4]), std::abs(hx * m[0] - hy * m[4]));
  const float wy = std::max(std::abs(hx * m[1] + hy * m[5]), std::abs(hx * m[1] - hy * m[5]));
  // The visible rectangle grows by those extents on every side, so a sprite counts as visible
  // while its centre lies within that margin of the screen.
  Rect visibleRect = view.visibleRect;
  visibleRect.origin.x -= wx;
  visibleRect.origin.y -= wy;
  visibleRect.size.width += wx * 2.0f;
  visibleRect.size.height += wy * 2.0f;
  return visibleRect.containsPoint(point);
}

// Sets depth test and write in GL and in the default block alike, so RenderState restores compare
// against what GL really holds.
void Renderer::setListDepthState(bool depthTest, bool depthWrite) {
  if (depthTest) {
    gl.Enable(GL_DEPTH_TEST);
  } else {
    gl.Disable(GL_DEPTH_TEST);
  }
  gl.DepthMask(depthWrite ? GL_TRUE : GL_FALSE);
  if (RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState()) {
    defaults->setDepthTest(depthTest);
    defaults->setDepthWrite(depthWrite);
  }
}

void Renderer::visitRenderQueue(RenderQueue& queue) {
  // Paired with restoreRenderState below; nested queues entered through group commands are
  // bracketed the same way.
  queue.saveRenderState();

  // Lists are drawn in this order: negative global Z, opaque 3D, transparent 3D, global Z zero,
  // positive. The 3D lists always test depth, opaque writes it and transparent does not, and the
  // two lists before positive follow setDepthTest.
  const struct {
    RenderQueue::QueueGroup group;
    bool setsDepth;
    bool depthTest;
    bool depthWrite;
  } lists[] = {
      {RenderQueue::GLOBALZ_NEG, true, _isDepthTestFor2D, _isDepthTestFor2D},
      {RenderQueue::OPAQUE_3D, true, true, true},
      {RenderQueue::TRANSPARENT_3D, true, true, false},
      {RenderQueue::GLOBALZ_ZERO, true, _isDepthTestFor2D, _isDepthTestFor2D},
      // The positive list draws with whatever depth state it finds.
      {RenderQueue::GLOBALZ_POS, false, false, false},
  };
  for (const auto& list : lists) {
    const std::vector<RenderCommand*>& commands = queue.getSubQueue(list.group);
    if (commands.empty()) continue;
    if (list.setsDepth) setListDepthState(list.depthTest, list.depthWrite);
    // A run function returns the index of the first command it did not take. That is always past
    // i, because commands[i] is of its type, so the loop advances.
    for (size_t i = 0; i < commands.size();) {
      const RenderCommand::Type type = commands[i]->getType();
      if (type == RenderCommand::Type::QUAD_COMMAND) {
        i = processQuadRun(commands, i);
      } else if (type == RenderCommand::Type::TRIANGLES_COMMAND) {
        i = processTrianglesRun(commands, i);
      } else {
        processRenderCommand(commands[i++]);
      }
    }
    // Flushed at the end of each list, so its batches draw with this list's depth state rather
    // than the next one's.
    flush();
  }

  queue.restoreRenderState();
}

void Renderer::processRenderCommand(RenderCommand* command) {
  switch (command->getType()) {
    case RenderCommand::Type::QUAD_COMMAND:
      processQuadCommand(static_cast<QuadCommand*>(command));
      break;
    case RenderCommand::Type::TRIANGLES_COMMAND:
      processTrianglesCommand(static_cast<TrianglesCommand*>(command));
      break;
    case RenderCommand::Type::MESH_COMMAND:
      processMeshCommand(static_cast<MeshCommand*>(command));
      break;
    case RenderCommand::Type::CUSTOM_COMMAND:
      // Commands that draw by themselves flush first, so everything queued before them reaches GL
      // before they do.
      flush();
      static_cast<CustomCommand*>(command)->execute();
      break;
    case RenderCommand::Type::BATCH_COMMAND:
      flush();
      static_cast<BatchCommand*>(command)->execute();
      break;
    case RenderCommand::Type::GROUP_COMMAND: {
      flush();
      const int index = static_cast<GroupCommand*>(command)->getRenderQueueID();
      // A queue ID outside the existing queues is ignored.
      if (index >= 0 && static_cast<size_t>(index) < _renderGroups.size()) {
        visitRenderQueue(_renderGroups[static_cast<size_t>(index)]);
      }
      break;
    }
    case RenderCommand::Type::PRIMITIVE_COMMAND:
      flush();
      static_cast<PrimitiveCommand*>(command)->execute();
      break;
    default:
      break;
  }
}

// Quads and triangles go to separate buffers: before adding to one, the
// other (and any open mesh batch) is drawn so the drawing order holds.
void Renderer::beginQuads() {
  // Ends any mesh batch and draws the triangle buffer. _lastMaterialID is cleared so the next draw
  // calls useMaterial again instead of trusting the material set for the other buffer.
  closeMeshBatch();
  if (_filledIndex > 0) {
    drawBatchedTriangles();
    _lastMaterialID = 0;
  }
}

void Renderer::beginTriangles() {
  closeMeshBatch();
  if (_numberQuads > 0) {
    drawBatchedQuads();
    _lastMaterialID = 0;
  }
}

void Renderer::processQuadCommand(QuadCommand* command) {
  beginQuads();
  const ssize_t total = command->getQuadCount();
  // An empty or null command adds nothing, but beginQuads has already drawn the triangle buffer.
  if (total <= 0 || command->getQuads() == nullptr) return;
  if (total <= MAX_QUADS) {
    batchQuads(command, 0, total);
    return;
  }
  // A command larger than the buffer goes in buffer-sized slices.
  for (ssize_t first = 0; first < total; first += MAX_QUADS) {
    // If MAX_QUADS were 1000, 2500 quads would go as 1000, 1000 and 500 from offsets 0, 1000 and
    // 2000; batchQuads draws the buffer whenever the next slice does not fit.
    batchQuads(command, first, std::min<ssize_t>(total - first, MAX_QUADS));
  }
}

size_t Renderer::processQuadRun(const std::vector<RenderCommand*>& commands, size_t first) {
  // Done once for the run: nothing in it opens a mesh batch or fills the
  // triangle buffer.
  beginQuads();
  // The fill level and the open run in locals: the vertex stores could
  // otherwise alias them and force a reload for every command.
  V3F_C4B_T2F* const vertices = _quadVerts.get();
  ssize_t filled = _numberQuads;
  // open is the last run, so a command with the same material can extend it. It is re-read after
  // any path that may draw (clearing the vector) or push (which may move its elements).
  BatchedQuads* open = _batchedQuads.empty() ? nullptr : &_batchedQuads.back();
  const size_t end = commands.size();
  size_t i = first;
  for (; i < end && commands[i]->getType() == RenderCommand::Type::QUAD_COMMAND; ++i) {
    auto* command = static_cast<QuadCommand*>(commands[i]);
    const ssize_t count = command->getQuadCount();
    const V3F_C4B_T2F_Quad* quads = command->getQuads();
    if (count <= 0 || quads == nullptr) continue;
    // Before the general path runs, _numberQuads is written back, since that path reads and
    // changes it; the locals are reloaded afterwards.
    if (command->isSkipBatching() || filled + count > MAX_QUADS) {
      _numberQuads = filled;
      processQuadCommand(command);
      filled = _numberQuads;
      open = _batchedQuads.empty() ? nullptr : &_batchedQuads.back();
      continue;
    }
    // Fits whole and batches: batchQuads without the checks made above.
    const uint32_t materialID = command->getMaterialID();
    // Material 0 never merges, so each such command stays a run of its own and gets its own
    // useMaterial.
    if (materialID != 0 && open != nullptr && open->materialID == materialID) {
      open->quadCount += count;
    } else {
      _batchedQuads.push_back({command, materialID, count});
      open = &_batchedQuads.back();
    }
    // Quad q of this command lands at vertex (filled + q) * 4, straight after the quads already
    // filled.
    renderer_detail::copyTransformedQuads(quads, count, command->getModelView(), vertices + filled * 4);
    filled += count;
  }
  _numberQuads = filled;
  // At least first + 1, since commands[first] is a quad command.
  return i;
}

inline void Renderer::batchQuads(QuadCommand* command, ssize_t firstQuad, ssize_t quadCount) {
  const bool skip = command->isSkipBatching();
  // Draws first when the command skips batching or would overflow, and again at the end when it
  // skips, so a skipping command is drawn alone.
  if (skip || _numberQuads + quadCount > MAX_QUADS) drawBatchedQuads();
  const uint32_t materialID = command->getMaterialID();
  if (materialID != 0 && !_batchedQuads.empty() && _batchedQuads.back().materialID == materialID) {
    _batchedQuads.back().quadCount += quadCount;
  } else {
    _batchedQuads.push_back({command, materialID, quadCount});
  }
  renderer_detail::copyTransformedQuads(command->getQuads() + firstQuad, quadCount, command->getModelView(),
                                        &_quadVerts[_numberQuads * 4]);
  _numberQuads += quadCount;
  if (skip) drawBatchedQuads();
}

void Renderer::processTrianglesCommand(TrianglesCommand* command) {
  beginTriangles();
  const ssize_t vertexCount = command->getVertexCount();
  const ssize_t total = command->getIndexCount();
  if (vertexCount <= 0 || total <= 0 || command->getVertices() == nullptr || command->getIndices() == nullptr) {
    return;
  }
  // Indices are 16-bit and count from the start of the buffer, so all of a command's vertices must
  // fit in the buffer at once.
  if (vertexCount > VBO_SIZE) {
    // 16-bit indices cannot reach past the buffer: there is no sound split.
    log("Renderer: skipped a triangles command of %lld vertices; at most %d fit",
        static_cast<long long>(vertexCount), VBO_SIZE);
    return;
  }
  const bool skip = command->isSkipBatching();
  // Too many indices: every slice of whole triangles goes with all vertices.
  for (ssize_t first = 0; first < total; first += INDEX_VBO_SIZE) {
    // If INDEX_VBO_SIZE were 9, 20 indices would go as 9, 9 and 2; each slice copies all the
    // vertices again and may draw the buffer first.
    const ssize_t count = std::min<ssize_t>(total - first, INDEX_VBO_SIZE);
    if (skip || _filledVertex + vertexCount > VBO_SIZE || _filledIndex + count > INDEX_VBO_SIZE) {
      drawBatchedTriangles();
    }
    const uint32_t materialID = command->getMaterialID();
    if (materialID != 0 && !_batchedTriangles.empty() && _batchedTriangles.back().materialID == materialID) {
      _batchedTriangles.back().indexCount += count;
    } else {
      _batchedTriangles.push_back({command, materialID, count});
    }
    fillVerticesAndIndices(command, first, count);
    // Drawn at once, so a skipping command never shares a draw with later commands.
    if (skip) drawBatchedTriangles();
  }
}

size_t Renderer::processTrianglesRun(const std::vector<RenderCommand*>& commands, size_t first) {
  beginTriangles();  // once for the run
  // Fill levels and the open run in locals, as in processQuadRun.
  V3F_C4B_T2F* const vertices = _verts.get();
  GLushort* const indices = _indices.get();
  ssize_t filledVertex = _filledVertex;
  ssize_t filledIndex = _filledIndex;
  BatchedTriangles* open = _batchedTriangles.empty() ? nullptr : &_batchedTriangles.back();
  const size_t end = commands.size();
  size_t i = first;
  for (; i < end && commands[i]->getType() == RenderCommand::Type::TRIANGLES_COMMAND; ++i) {
    // The commands live inside their nodes, spread over memory: ask for the
    // ones a few steps ahead while this one is copied.
    if (i + renderer_detail::kPrefetchDistance < end) {
      // The whole command, matrix included (it spans three lines).
      const char* ahead = reinterpret_cast<const char*>(commands[i + renderer_detail::kPrefetchDistance]);
      // A cache hint only: it changes no results.
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      __builtin_prefetch(ahead + sizeof(TrianglesCommand) - 1);
    }
    auto* command = static_cast<TrianglesCommand*>(commands[i]);
    const ssize_t vertexCount = command->getVertexCount();
    const ssize_t indexCount = command->getIndexCount();
    // On this path the fill levels are written back, because processTrianglesCommand reads and
    // changes them, and reloaded afterwards.
    if (command->isSkipBatching() || filledVertex + vertexCount > VBO_SIZE || filledIndex + indexCount > INDEX_VBO_SIZE) {
      // Drawing first, slicing or refusing: the general path.
      _filledVertex = filledVertex;
      _filledIndex = filledIndex;
      processTrianglesCommand(command);
      filledVertex = _filledVertex;
      filledIndex = _filledIndex;
      open = _batchedTriangles.empty() ? nullptr : &_batchedTriangles.back();
      continue;
    }
    const V3F_C4B_T2F* sourceVertices = command->getVertices();
    const GLushort* sourceIndices = command->getIndices();
    if (vertexCount <= 0 || indexCount <= 0 || sourceVertices == nullptr || sourceIndices == nullptr) continue;

    const uint32_t materialID = command->getMaterialID();
    if (materialID != 0 && open != nullptr && open->materialID == materialID) {
      open->indexCount += indexCount;
    } else {
      _batchedTriangles.push_back({command, materialID, indexCount});
      open = &_batchedTriangles.back();
    }
    renderer_detail::copyTransformed(sourceVertices, vertexCount, command->getModelView(), vertices + filledVertex);
    // A command with 4 vertices and indices {0,1,2,2,3,0}, at filledVertex 10 and filledIndex 12,
    // fills vertex slots 10 to 13 and index slots 12 to 17 with {10,11,12,12,13,10}.
    renderer_detail::copyIndices(sourceIndices, indexCount, static_cast<GLushort>(filledVertex), indices + filledIndex);
    filledVertex += vertexCount;
    filledIndex += indexCount;
  }
  _filledVertex = filledVertex;
  _filledIndex = filledIndex;
  return i;
}

// Pending 2D batches draw first. A batching mesh whose material ID equals the open mesh batch's
// adds one batchDraw. Otherwise the open batch gets postBatchDraw, and then either a new batch
// starts with preBatchDraw or a non-batching mesh runs execute alone.
void Renderer::processMeshCommand(MeshCommand* command) {
  flush2D();
  const bool batch = !command->isSkipBatching();
  if (batch && _lastBatchedMeshCommand != nullptr &&
      _lastBatchedMeshCommand->getMaterialID() == command->getMaterialID()) {
    command->batchDraw();
    return;
  }
  closeMeshBatch();
  if (batch) {
    command->preBatchDraw();
    command->batchDraw();
    _lastBatchedMeshCommand = command;
  } else {
    command->execute();
  }
}

void Renderer::closeMeshBatch() {
  if (_lastBatchedMeshCommand == nullptr) return;
  _lastBatchedMeshCommand->postBatchDraw();
  _lastBatchedMeshCommand = nullptr;
}

// At most one buffer holds data here, since beginQuads and beginTriangles each draw the other
// before filling.
void Renderer::flush2D() {
  if (_numberQuads > 0) {
    drawBatchedQuads();
    _lastMaterialID = 0;
  }
  if (_filledIndex > 0) {
    drawBatchedTriangles();
    _lastMaterialID = 0;
  }
}

void Renderer::flush() {
  // 2D batches draw before the mesh batch is closed.
  flush2D();
  closeMeshBatch();
}

// Copies all of the command's vertices but only the indices from firstIndex up to firstIndex +
// indexCount; callers have already made room for both.
void Renderer::fillVerticesAndIndices(const TrianglesCommand* command, ssize_t firstIndex, ssize_t indexCount) {
  const ssize_t vertexCount = command->getVertexCount();
  renderer_detail::copyTransformed(command->getVertices(), vertexCount, command->getModelView(),
                                   &_verts[_filledVertex]);
  renderer_detail::copyIndices(command->getIndices() + firstIndex, indexCount, static_cast<GLushort>(_filledVertex),
                               &_indices[_filledIndex]);
  _filledVertex += vertexCount;
  _filledIndex += indexCount;
}

// With VAOs, binding the VAO brings back the layout and element buffer recorded at setup, and the
// array buffer is unbound afterwards. Without them, the attributes are enabled and laid out again
// for vbo on every upload.
void Renderer::uploadVertices(GLuint vao, GLuint vbo, const V3F_C4B_T2F* data, ssize_t vertexCount) {
  const auto bytes = static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * static_cast<size_t>(vertexCount));
  if (_useVAO) GL::bindVAO(vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  // Written into the storage made at start, never a new one: a driver gives
  // new storage a block of its own, taken and freed at every flush.
  gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
  if (_useVAO) {
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  } else {
    GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    setupVertexLayout();
  }
}

// Draws the pending indices from startIndex (a byte offset of 2 per index into the bound element
// buffer), then moves startIndex past them; _drawnVertices grows by the index count.
void Renderer::drawPending(ssize_t* pendingIndices, ssize_t* startIndex) {
  gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(*pendingIndices), GL_UNSIGNED_SHORT,
                  reinterpret_cast<const void*>(sizeof(GLushort) * static_cast<size_t>(*startIndex)));
  _drawnBatches += 1;
  _drawnVertices += static_cast<size_t>(*pendingIndices);
  *startIndex += *pendingIndices;
  *pendingIndices = 0;
}

// Draws the bound buffers' runs in order: one call for each stretch of runs
// that share a material (0 never shares), then unbinds the buffers.
template <typename Run, typename IndicesOf>
void Renderer::drawRuns(const std::vector<Run>& runs, IndicesOf indicesOf) {
  ssize_t pendingIndices = 0;
  ssize_t startIndex = 0;
  for (const Run& run : runs) {
    // Runs [A 12, B 6, 0 6] with _lastMaterialID 0 go as follows. A calls useMaterial and leaves
    // 12 pending; B draws 12 from 0, calls useMaterial and leaves 6; the material-0 run draws 6
    // from 12, calls useMaterial and leaves 6; the end draws 6 from 18. _lastMaterialID carries
    // across calls, so a first run matching the previous draw's material skips useMaterial.
    if (run.materialID != _lastMaterialID || run.materialID == 0) {
      if (pendingIndices > 0) drawPending(&pendingIndices, &startIndex);
      run.command->useMaterial();
      _lastMaterialID = run.materialID;
    }
    pendingIndices += indicesOf(run);
  }
  if (pendingIndices > 0) drawPending(&pendingIndices, &startIndex);

  // Unbinds so later GL work does not change these buffers or their VAO.
  if (_useVAO) {
    GL::bindVAO(0);
  } else {
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
}

void Renderer::drawBatchedTriangles() {
  // The buffers and the run list must all hold data; otherwise nothing is uploaded or drawn, and
  // the fill levels stay as they are.
  if (_filledVertex <= 0 || _filledIndex <= 0 || _batchedTriangles.empty()) return;

  uploadVertices(_buffersVAO, _buffersVBO[0], _verts.get(), _filledVertex);
  // Triangle indices change with every batch, so unlike the quad indices they are uploaded on each
  // draw, filled part only.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
  gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                   static_cast<GLsizeiptr>(sizeof(GLushort) * static_cast<size_t>(_filledIndex)), _indices.get());

  drawRuns(_batchedTriangles, [](const BatchedTriangles& run) { return run.indexCount; });
  _batchedTriangles.clear();
  _filledVertex = 0;
  _filledIndex = 0;
}

void Renderer::drawBatchedQuads() {
  if (_numberQuads <= 0 || _batchedQuads.empty()) return;

  // Four vertices per quad here and six indices per quad in drawRuns, drawn against the pattern
  // uploaded once in initGLView.
  uploadVertices(_quadVAO, _quadbuffersVBO[0], _quadVerts.get(), _numberQuads * 4);
  // The quad index pattern was uploaded once.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);

  drawRuns(_batchedQuads, [](const BatchedQuads& run) { return run.quadCount * 6; });
  _batchedQuads.clear();
  _numberQuads = 0;
}

}  // namespace kite

#pragma once
// Quads of one texture kept in a client-side array and two GL buffers, drawn
// with one indexed call. The index array never changes for a capacity: quad i
// is the triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1). Changed quads go
// up to GL once, at the next draw. The atlas never grows by itself: owners
// resize it by their own rules. Main thread only.
#include <sys/types.h>

#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace kite {

class Texture2D;

class TextureAtlas : public Ref {
 public:
  // The most quads one atlas may hold: 1,048,576, which is 96 MiB of
  // vertices and 12 MiB of indices, each kept on both sides of GL. Tile
  // layers build one quad per cell, so this bounds them too; the largest in
  // the benchmarks has 65,536 cells, and sprite batches, labels and
  // particle batches of the game hold a few thousand at most. The 16-bit
  // indices are drawn in slices, so they set no lower limit.
  static constexpr ssize_t kMaxQuads = ssize_t(1) << 20;

  // A new autoreleased atlas, or null when initialisation fails.
  static TextureAtlas* createWithTexture(Texture2D* texture, ssize_t capacity);
  // Writes the six indices of each of quadCount quads of four vertices:
  // triangles (0, 1, 2) and (3, 2, 1).
  static void fillQuadIndices(GLushort* indices, ssize_t quadCount);

  TextureAtlas();
  ~TextureAtlas() override;

  virtual std::string getDescription() const;

  // The texture may be null; false (logged past kMaxQuads) when the
  // capacity is refused or its arrays or GL buffers cannot be allocated.
  bool initWithTexture(Texture2D* texture, ssize_t capacity);

  ssize_t getTotalQuads() const { return _totalQuads; }
  ssize_t getCapacity() const { return _capacity; }
  Texture2D* getTexture() const { return _texture; }
  // Retains the new texture, releases the old one.
  void setTexture(Texture2D* texture);
  // For writing: marks the quads for upload.
  V3F_C4B_T2F_Quad* getQuads();
  bool isDirty() const { return _dirty; }

  // Copies the quad into the slot; the total grows to cover it. Refused
  // (logged) outside the capacity.
  void updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
  // Moves the later quads up one slot; refused (logged) when full or past
  // the quads in use.
  void insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
  void removeQuadAtIndex(ssize_t index);
  void removeAllQuads() { _totalQuads = 0; }
  // Refused (logged) when the total would pass the capacity.
  void increaseTotalQuadsWith(ssize_t amount);
  // Keeps the quads that still fit; false (and an empty atlas) when memory
  // runs out or GL refuses the buffers. A capacity past kMaxQuads is
  // refused (logged) and leaves the atlas as it was.
  bool resizeCapacity(ssize_t newCapacity);

  // Binds the texture and draws; the caller has set the program.
  void drawQuads();
  void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start = 0);

 private:
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  void setupIndices();
  // False when GL refuses either buffer; nothing is drawn until buffers
  // are set up again.
  bool setupBuffers();
  // Points attributes 0, 1 and 2 into the bound array buffer, at the quad.
  static void setVertexAttribPointers(size_t firstQuad);
  // Draws the quads in slices the 16-bit indices can reach; the array and
  // element buffers are bound.
  void drawSlices(ssize_t numberOfQuads, ssize_t start);
  void freeArrays();

  GLushort* _indices = nullptr;  // 6 per slot, owned
  GLuint _VAOname = 0;
  GLuint _buffersVBO[2] = {0, 0};  // quads, indices
  bool _dirty = false;
  ssize_t _totalQuads = 0;
  ssize_t _capacity = 0;
  Texture2D* _texture = nullptr;          // one reference
  V3F_C4B_T2F_Quad* _quads = nullptr;     // capacity slots, owned
  bool _usesVAO = false;                  // decided when the buffers are made
  // Cleared when GL refused the storage of a buffer: drawing from it would
  // read past what the driver holds.
  bool _buffersReady = false;
};

}  // namespace kite

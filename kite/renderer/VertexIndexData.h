#pragma once
// Vertex buffers grouped as streams of attributes, one per semantic (the
// attribute location), bound together for a draw.
#include <sys/types.h>

#include <map>

#include "base/Ref.h"
#include "renderer/GLFunctions.h"

namespace kite {

class VertexBuffer;

// Where one attribute lies in the vertices of its buffer.
struct VertexStreamLayout {
  bool normalize = false;
  int offset = 0;    // bytes from the vertex start
  int semantic = 0;  // the attribute location
  int type = GL_FLOAT;
  int size = 0;  // components
};

class VertexData : public Ref {
 public:
  static VertexData* create();

  // Stores or replaces the stream of the layout's semantic; false for a null
  // buffer or a semantic that is no attribute location.
  bool setStream(VertexBuffer* buffer, const VertexStreamLayout& stream);
  // Enables exactly the streams' attributes and points each at its buffer;
  // the last buffer stays bound.
  void use();

  ssize_t getStreamCount() const { return static_cast<ssize_t>(_streams.size()); }
  // The layout of the semantic's stream, or null.
  const VertexStreamLayout* getStreamLayout(int semantic) const {
    const auto found = _streams.find(semantic);
    return found == _streams.end() ? nullptr : &found->second.layout;
  }

 protected:
  VertexData() = default;
  ~VertexData() override;

  struct Stream {
    VertexBuffer* buffer;  // retained
    VertexStreamLayout layout;
  };
  std::map<int, Stream> _streams;  // by semantic
};

}  // namespace kite

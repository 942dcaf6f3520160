#pragma once
// The record a node fills during its draw and hands to the renderer instead
// of drawing. Commands live inside their producers and are refilled every
// frame; the renderer only borrows them until the frame is rendered.
#include <cstdint>

#include "math/Mat4.h"

namespace kite {

class RenderCommand {
 public:
  // The renderer dispatches on this, not on virtual calls.
  enum class Type : uint32_t {
    UNKNOWN_COMMAND = 0,
    QUAD_COMMAND = 1,
    CUSTOM_COMMAND = 2,
    BATCH_COMMAND = 3,
    GROUP_COMMAND = 4,
    MESH_COMMAND = 5,
    PRIMITIVE_COMMAND = 6,
    TRIANGLES_COMMAND = 7,
  };

  // Stores the order; a 3D command (the node's render-as-3D flag) takes its
  // depth from the camera being visited, a 2D one has depth 0.
  void init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags);

  Type getType() const { return _type; }
  float getGlobalOrder() const { return _globalOrder; }
  bool isTransparent() const { return _isTransparent; }
  void setTransparent(bool transparent) { _isTransparent = transparent; }
  bool isSkipBatching() const { return _skipBatching; }
  void setSkipBatching(bool skip) { _skipBatching = skip; }
  bool is3D() const { return _is3D; }
  void set3D(bool value) { _is3D = value; }
  float getDepth() const { return _depth; }

 protected:
  RenderCommand() = default;
  virtual ~RenderCommand() = default;

  Type _type = Type::UNKNOWN_COMMAND;
  float _globalOrder = 0.0f;
  bool _isTransparent = true;
  bool _skipBatching = false;
  bool _is3D = false;
  float _depth = 0.0f;
};

}  // namespace kite

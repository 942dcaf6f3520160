#pragma once
// The floor: the bunnies drawn by hand straight on GL, with no engine between.
// Each frame writes four vertices per bunny into one array, uploads it once
// and draws it with one call.
#include <GLES2/gl2.h>

#include <vector>

#include "BunnySimulation.h"

namespace bunnymark {

class RawBunnyRenderer {
 public:
  RawBunnyRenderer() = default;
  ~RawBunnyRenderer();
  RawBunnyRenderer(const RawBunnyRenderer&) = delete;
  RawBunnyRenderer& operator=(const RawBunnyRenderer&) = delete;

  // GL objects for `count` bunnies on a width × height window; false on a GL failure.
  bool init(int width, int height, int count);
  // Clears and draws every bunny at its place.
  void draw(const std::vector<Bunny>& bunnies);

 private:
  struct Vertex {
    float x, y;  // pixels, y downward
    float u, v;
  };

  bool buildProgram();
  void buildIndices(int count);

  int _width = 0;
  int _height = 0;
  GLuint _program = 0;
  GLint _positionAttrib = -1;
  GLint _texCoordAttrib = -1;
  GLuint _texture = 0;
  GLuint _vertexBuffer = 0;
  GLuint _indexBuffer = 0;
  // 32-bit indices draw any count at once; without them, 16-bit indices over
  // runs of at most kQuadsPer16BitDraw quads.
  bool _wideIndices = false;
  std::vector<Vertex> _vertices;
};

}  // namespace bunnymark

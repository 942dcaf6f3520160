#pragma once
// A node that keeps vector shapes (filled polygons with an antialiased
// border, lines, polylines, circles) in client-side vertex arrays and draws
// them every frame through custom commands, until cleared.
#include "base/Node.h"
#include "base/Types.h"
#include "math/Vec2.h"
#include "renderer/CustomCommand.h"

namespace kite {

// A draw-node vertex: position, colour bytes, texture coordinate; 20 bytes.
struct V2F_C4B_T2F {
  Vec2 vertices;
  Color4B colors;
  Tex2F texCoords;
};

class DrawNode : public Node {
 public:
  static DrawNode* create();

  void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
  void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY, const Color4F& color);
  void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  const Color4F& color);
  // A convex polygon filled as a fan from its first vertex, with an optional
  // border of the given width centred on its edges.
  void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                   const Color4F& borderColor);
  void clear();

  bool init() override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  int getTriangleCapacity() const { return _bufferCapacity; }
  int getTriangleCount() const { return _bufferCount; }
  int getLineCapacity() const { return _bufferCapacityGLLine; }
  int getLineCount() const { return _bufferCountGLLine; }
  const V2F_C4B_T2F* getTriangleVertices() const { return _buffer; }
  const V2F_C4B_T2F* getLineVertices() const { return _bufferGLLine; }

 protected:
  DrawNode() = default;
  ~DrawNode() override;

  void onDraw(const Mat4& transform, uint32_t flags);
  void onDrawGLLine(const Mat4& transform, uint32_t flags);
  void onDrawGLPoint(const Mat4& transform, uint32_t flags);

  // Room for count more vertices in each array; false when growth failed.
  bool ensureCapacity(int count);
  bool ensureCapacityGLPoint(int count);
  bool ensureCapacityGLLine(int count);

  GLuint _vao = 0;
  GLuint _vbo = 0;
  GLuint _vaoGLPoint = 0;
  GLuint _vboGLPoint = 0;
  GLuint _vaoGLLine = 0;
  GLuint _vboGLLine = 0;

  int _bufferCapacity = 0;
  int _bufferCount = 0;
  V2F_C4B_T2F* _buffer = nullptr;

  int _bufferCapacityGLPoint = 0;
  int _bufferCountGLPoint = 0;
  V2F_C4B_T2F* _bufferGLPoint = nullptr;
  Color4F _pointColor;

  int _bufferCapacityGLLine = 0;
  int _bufferCountGLLine = 0;
  V2F_C4B_T2F* _bufferGLLine = nullptr;

  BlendFunc _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  CustomCommand _customCommand;
  CustomCommand _customCommandGLPoint;
  CustomCommand _customCommandGLLine;
  // What the last draw was given, read when the commands run: commands that
  // capture only the node keep their functions free of allocation.
  Mat4 _drawTransform;
  uint32_t _drawFlags = 0;

  bool _dirty = false;
  bool _dirtyGLPoint = false;
  bool _dirtyGLLine = false;
};

}  // namespace kite

#pragma once
// Immediate drawing of points, lines and polylines in one colour, straight
// through GL and outside the render queue (for debug drawing from custom
// commands).
#include "base/Types.h"
#include "math/Vec2.h"

namespace kite {
namespace DrawPrimitives {

// Fetches the shared program when not done yet; every draw runs it first.
void lazy_init();
// Returns the module to its uninitialised state; the next draw sets it up again.
void free();
bool isInitialized();

void drawPoint(const Vec2& point);
void drawLine(const Vec2& origin, const Vec2& destination);
// A line strip over count points, or a loop when closePolygon is set.
void drawPoly(const Vec2* points, unsigned int count, bool closePolygon);

void setDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
// In points: scaled by the director's content scale factor.
void setPointSize(GLfloat pointSize);

Color4F getDrawColor();
GLfloat getPointSize();

}  // namespace DrawPrimitives
}  // namespace kite

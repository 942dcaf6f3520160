#pragma once
// Colour value types with their named constants, GL blend-function pairs and
// the renderer's vertex formats.
#include <GLES2/gl2.h>

#include <string>

#include "math/Vec3.h"

namespace kite {

struct Color4B;
struct Color4F;

// RGB bytes.
struct Color3B {
  GLubyte r;
  GLubyte g;
  GLubyte b;

  constexpr Color3B() : r(0), g(0), b(0) {}
  constexpr Color3B(GLubyte red, GLubyte green, GLubyte blue) : r(red), g(green), b(blue) {}
  constexpr Color3B(const Color3B& other) = default;
  Color3B& operator=(const Color3B& other) = default;
  // Alpha dropped; float channels scaled by 255 and truncated.
  explicit Color3B(const Color4B& color);
  explicit Color3B(const Color4F& color);

  bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b; }
  bool operator!=(const Color3B& right) const { return !(*this == right); }
  bool equals(const Color3B& other) const { return *this == other; }

  static const Color3B WHITE;
  static const Color3B YELLOW;
  static const Color3B GREEN;
  static const Color3B BLUE;
  static const Color3B RED;
  static const Color3B MAGENTA;
  static const Color3B BLACK;
  static const Color3B ORANGE;
  static const Color3B GRAY;
};

// RGBA bytes.
struct Color4B {
  GLubyte r;
  GLubyte g;
  GLubyte b;
  GLubyte a;

  constexpr Color4B() : r(0), g(0), b(0), a(0) {}
  constexpr Color4B(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  constexpr Color4B(const Color4B& other) = default;
  Color4B& operator=(const Color4B& other) = default;
  // Opaque.
  explicit Color4B(const Color3B& color) : r(color.r), g(color.g), b(color.b), a(255) {}
  // Each channel times 255, truncated to an integer whose low 8 bits are kept.
  explicit Color4B(const Color4F& color);

  bool operator==(const Color4B& right) const { return r == right.r && g == right.g && b == right.b && a == right.a; }
  bool operator!=(const Color4B& right) const { return !(*this == right); }
  // Each byte against the float channel times 255, truncated.
  bool operator==(const Color4F& right) const;
  bool operator!=(const Color4F& right) const { return !(*this == right); }

  static const Color4B WHITE;
  static const Color4B YELLOW;
  static const Color4B GREEN;
  static const Color4B BLUE;
  static const Color4B RED;
  static const Color4B MAGENTA;
  static const Color4B BLACK;
  static const Color4B ORANGE;
  static const Color4B GRAY;
};

// RGBA floats, nominally 0 to 1.
struct Color4F {
  float r;
  float g;
  float b;
  float a;

  constexpr Color4F() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
  constexpr Color4F(float red, float green, float blue, float alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  constexpr Color4F(const Color4F& other) = default;
  Color4F& operator=(const Color4F& other) = default;
  // Channels divided by 255; opaque.
  explicit Color4F(const Color3B& color)
      : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(1.0f) {}
  // Channels divided by 255.
  explicit Color4F(const Color4B& color)
      : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f) {}

  bool operator==(const Color4F& right) const { return r == right.r && g == right.g && b == right.b && a == right.a; }
  bool operator!=(const Color4F& right) const { return !(*this == right); }

  static const Color4F WHITE;
  static const Color4F YELLOW;
  static const Color4F GREEN;
  static const Color4F BLUE;
  static const Color4F RED;
  static const Color4F MAGENTA;
  static const Color4F BLACK;
  static const Color4F ORANGE;
  static const Color4F GRAY;
};

// Source and destination factors of glBlendFunc.
struct BlendFunc {
  GLenum src;
  GLenum dst;

  bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
  bool operator!=(const BlendFunc& other) const { return !(*this == other); }
  bool operator<(const BlendFunc& other) const {
    return src < other.src || (src == other.src && dst < other.dst);
  }

  // Source replaces destination.
  static const BlendFunc DISABLE;
  static const BlendFunc ALPHA_PREMULTIPLIED;
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;
  static const BlendFunc ADDITIVE;
};

// A texture coordinate.
struct Tex2F {
  GLfloat u = 0.0f;
  GLfloat v = 0.0f;
};

// The renderer's vertex: position, colour bytes, texture coordinate; 24 bytes.
struct V3F_C4B_T2F {
  Vec3 vertices;
  Color4B colors;
  Tex2F texCoords;
};

// Four vertices: top-left, bottom-left, top-right, bottom-right.
struct V3F_C4B_T2F_Quad {
  V3F_C4B_T2F tl;
  V3F_C4B_T2F bl;
  V3F_C4B_T2F tr;
  V3F_C4B_T2F br;
};

extern const std::string STD_STRING_EMPTY;

}  // namespace kite

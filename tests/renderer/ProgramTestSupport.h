#pragma once
// Small shader programs for tests of what draws with them: one with no
// uniforms of its own, one with a user uniform of every kind the program
// state sends (and a few it does not).
#include <gtest/gtest.h>

#include "renderer/GLProgram.h"
#include "renderer/GLTestSupport.h"

namespace kite_test {

// A quad covering the whole target, in clip space, with its texture
// coordinates, drawn as a triangle strip.
inline constexpr GLfloat kCoverQuadPositions[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
inline constexpr GLfloat kCoverQuadTexCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};

// Passes the texture coordinates on to a sampling fragment shader.
inline const char* samplingVertexShader() {
  return R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
  v_texCoord = a_texCoord;
  gl_Position = KT_MVPMatrix * a_position;
}
)";
}

inline const char* plainVertexShader() {
  return R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  v_texCoord = a_texCoord;
  v_color = a_color;
  gl_Position = KT_MVPMatrix * a_position;
}
)";
}

inline const char* plainFragmentShader() {
  return R"(
varying vec2 v_texCoord;
varying vec4 v_color;
void main() { gl_FragColor = v_color * texture2D(KT_Texture0, v_texCoord); }
)";
}

// Attributes position, normal and texture coordinates; user uniforms of the
// types float, int, vec2, vec3, vec4, mat3, mat4, a float array, two 2D
// samplers and a cube sampler.
inline const char* uniformsVertexShader() {
  return R"(
attribute vec4 a_position;
attribute vec3 a_normal;
attribute vec2 a_texCoord;
uniform mat4 u_matrix;
uniform mat3 u_rotation;
uniform vec2 u_offset;
varying vec2 v_texCoord;
varying vec3 v_normal;
void main() {
  v_texCoord = a_texCoord + u_offset;
  v_normal = u_rotation * a_normal;
  gl_Position = KT_MVPMatrix * u_matrix * a_position;
}
)";
}

inline const char* uniformsFragmentShader() {
  return R"(
varying vec2 v_texCoord;
varying vec3 v_normal;
uniform float u_alpha;
uniform int u_mode;
uniform vec3 u_tint;
uniform vec4 u_color;
uniform float u_weights[3];
uniform sampler2D u_mask;
uniform sampler2D u_detail;
uniform samplerCube u_sky;
void main() {
  vec4 c = texture2D(u_mask, v_texCoord) * texture2D(u_detail, v_texCoord) * textureCube(u_sky, v_normal);
  float w = u_weights[0] + u_weights[1] + u_weights[2] + float(u_mode);
  gl_FragColor = c * u_color * vec4(u_tint, u_alpha) * w;
}
)";
}

// A linked program with one reference the caller releases.
inline kite::GLProgram* buildProgram(const char* vertex, const char* fragment) {
  auto* program = new kite::GLProgram();
  EXPECT_TRUE(program->initWithByteArrays(vertex, fragment));
  EXPECT_TRUE(program->link());
  program->updateUniforms();
  return program;
}

}  // namespace kite_test

/*
 * Draws the bunnies straight through the GL table with one shader program, one texture, a static
 * index buffer and a vertex buffer refilled each frame. init must run first and succeed: it builds
 * the program, uploads the texture and indices, and binds the vertex buffer. It also sets the
 * blend, viewport and clear state that draw relies on. draw writes four vertices per bunny in the
 * order the index pattern expects. It then issues one indexed draw when 32-bit indices are
 * available, or else one draw per run of 16-bit-addressable quads.
 */
#include "RawBunnyRenderer.h"

#include <cstdint>
#include <cstring>

#include "BunnyTexture.h"
#include "base/Log.h"
#include "renderer/GLFunctions.h"

namespace bunnymark {

using kite::gl;

namespace raw_bunny_renderer_detail {

// Pixels (y downward) to clip space.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_pixelToClip;
varying vec2 v_texCoord;
void main() {
  gl_Position = vec4(a_position * u_pixelToClip + vec2(-1.0, 1.0), 0.0, 1.0);
  v_texCoord = a_texCoord;
}
)";

// Samples the bunny texture with no tint; blending uses its alpha.
const char* const kFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }
)";

// The largest quad count whose vertices 16-bit indices can address.
constexpr int kQuadsPer16BitDraw = 65536 / 4;

// Returns 0 after logging the info log and deleting the shader when compilation fails, so callers
// only need to test for zero.
GLuint compileShader(GLenum type, const char* source) {
  const GLuint shader = gl.CreateShader(type);
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char message[512] = {};
    gl.GetShaderInfoLog(shader, sizeof(message), nullptr, message);
    kite::log("bunnymark: shader does not compile: %s", message);
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

// Plain substring search through the extension string; false when GL gives no string.
bool hasExtension(const char* name) {
  const auto* extensions = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
  return extensions != nullptr && std::strstr(extensions, name) != nullptr;
}

}  // namespace raw_bunny_renderer_detail

// Each name is deleted only when it is non-zero, so a renderer whose init stopped partway is torn
// down without touching objects it never made.
RawBunnyRenderer::~RawBunnyRenderer() {
  if (_program != 0) gl.DeleteProgram(_program);
  if (_texture != 0) gl.DeleteTextures(1, &_texture);
  if (_vertexBuffer != 0) gl.DeleteBuffers(1, &_vertexBuffer);
  if (_indexBuffer != 0) gl.DeleteBuffers(1, &_indexBuffer);
}

bool RawBunnyRenderer::buildProgram() {
  namespace detail = raw_bunny_renderer_detail;
  const GLuint vertex = detail::compileShader(GL_VERTEX_SHADER, detail::kVertexShader);
  const GLuint fragment = detail::compileShader(GL_FRAGMENT_SHADER, detail::kFragmentShader);
  if (vertex == 0 || fragment == 0) return false;
  _program = gl.CreateProgram();
  gl.AttachShader(_program, vertex);
  gl.AttachShader(_program, fragment);
  gl.LinkProgram(_program);
  // The shaders stay attached to the program, so deleting them here only releases them together
  // with the program.
  gl.DeleteShader(vertex);
  gl.DeleteShader(fragment);
  GLint ok = GL_FALSE;
  gl.GetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    kite::log("bunnymark: program does not link");
    return false;
  }
  _positionAttrib = gl.GetAttribLocation(_program, "a_position");
  _texCoordAttrib = gl.GetAttribLocation(_program, "a_texCoord");
  // The program must be in use before its uniforms are set; it stays bound, and draw depends on
  // that.
  gl.UseProgram(_program);
  // With an 800 × 600 window, x = 0 maps to -1 and x = 800 to 1, while y = 0 maps to 1 (top) and y
  // = 600 to -1.
  gl.Uniform2f(gl.GetUniformLocation(_program, "u_pixelToClip"), 2.0f / static_cast<float>(_width),
               -2.0f / static_cast<float>(_height));
  gl.Uniform1i(gl.GetUniformLocation(_program, "u_texture"), 0);
  // An attribute the shader does not use would have location -1, so init fails instead of enabling
  // an invalid array.
  return _positionAttrib >= 0 && _texCoordAttrib >= 0;
}

void RawBunnyRenderer::buildIndices(int count) {
  namespace detail = raw_bunny_renderer_detail;
  _wideIndices = detail::hasExtension("GL_OES_element_index_uint");
  // Without 32-bit indices, a count of 20000 builds indices for only 16384 quads, and every 16-bit
  // run reuses them.
  const int quads = _wideIndices || count < detail::kQuadsPer16BitDraw ? count : detail::kQuadsPer16BitDraw;
  // Two triangles per quad over its vertices top-left, bottom-left, top-right, bottom-right.
  const uint32_t pattern[6] = {0, 1, 2, 3, 2, 1};
  gl.GenBuffers(1, &_indexBuffer);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  if (_wideIndices) {
    std::vector<uint32_t> indices(static_cast<size_t>(quads) * 6);
    // Quad 1 gets 4, 5, 6, 7, 6, 5: its own four vertices in the shared pattern.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i / 6 * 4) + pattern[i % 6];
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                  indices.data(), GL_STATIC_DRAW);
  } else {
    std::vector<uint16_t> indices(static_cast<size_t>(quads) * 6);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint16_t>(i / 6 * 4 + pattern[i % 6]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                  indices.data(), GL_STATIC_DRAW);
  }
}

bool RawBunnyRenderer::init(int width, int height, int count) {
  _width = width;
  _height = height;
  if (!buildProgram()) return false;

  const std::vector<uint8_t> pixels = bunnyTexturePixels();
  gl.GenTextures(1, &_texture);
  // Unit 0 matches the u_texture sampler value set in buildProgram.
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, _texture);
  // The texture rows are tightly packed, with 32 × 4 bytes each.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Index and vertex buffers stay bound after init, and draw's BufferData and attribute pointers
  // apply to these bindings.
  buildIndices(count);
  gl.GenBuffers(1, &_vertexBuffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  gl.EnableVertexAttribArray(static_cast<GLuint>(_positionAttrib));
  gl.EnableVertexAttribArray(static_cast<GLuint>(_texCoordAttrib));
  // Sized once for count bunnies; draw writes into it in place and uploads all of it, so it must
  // never receive more bunnies than this.
  _vertices.resize(static_cast<size_t>(count) * 4);

  gl.Viewport(0, 0, width, height);
  gl.Disable(GL_DEPTH_TEST);
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.ClearColor(0.2f, 0.2f, 0.25f, 1.0f);
  // Errors from any of the calls above raise this flag, so one check covers all of init.
  return gl.GetError() == GL_NO_ERROR;
}

void RawBunnyRenderer::draw(const std::vector<Bunny>& bunnies) {
  constexpr float kSize = static_cast<float>(BunnySimulation::kBunnySize);
  Vertex* out = _vertices.data();
  for (const Bunny& bunny : bunnies) {
    const float left = static_cast<float>(bunny.x);
    const float top = static_cast<float>(bunny.y);
    // Vertex order top-left, bottom-left, top-right, bottom-right matches the index pattern from
    // buildIndices.
    out[0] = {left, top, 0, 0};
    out[1] = {left, top + kSize, 0, 1};
    out[2] = {left + kSize, top, 1, 0};
    out[3] = {left + kSize, top + kSize, 1, 1};
    out += 4;
  }

  gl.Clear(GL_COLOR_BUFFER_BIT);
  // The whole array is re-specified each frame, including any tail beyond the bunnies given.
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                GL_STREAM_DRAW);
  const auto count = static_cast<int>(bunnies.size());
  if (_wideIndices) {
    gl.VertexAttribPointer(static_cast<GLuint>(_positionAttrib), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.VertexAttribPointer(static_cast<GLuint>(_texCoordAttrib), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(2 * sizeof(float)));
    gl.DrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, nullptr);
    return;
  }
  constexpr int kRun = raw_bunny_renderer_detail::kQuadsPer16BitDraw;
  // With 20000 bunnies the loop draws 16384 quads, then 3616 more.
  for (int first = 0; first < count; first += kRun) {
    // Offsetting the attribute pointers by the run's first vertex lets the same 0 to 65535 indices
    // address each run; the second run starts at 16384 × 4 × sizeof(Vertex) bytes.
    const size_t base = static_cast<size_t>(first) * 4 * sizeof(Vertex);
    gl.VertexAttribPointer(static_cast<GLuint>(_positionAttrib), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(base));
    gl.VertexAttribPointer(static_cast<GLuint>(_texCoordAttrib), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(base + 2 * sizeof(float)));
    const int quads = count - first < kRun ? count - first : kRun;
    gl.DrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
  }
}

}  // namespace bunnymark

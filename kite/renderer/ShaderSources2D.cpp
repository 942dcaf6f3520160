// Sources of the built-in 2D programs.
#include "renderer/Shaders.h"

namespace kite {
namespace shaders {

// Applies KT_MVPMatrix to each position and passes colour and texture coordinate through for the
// fragment stage to interpolate. The no-MVP variant below applies only KT_PMatrix. The fragment
// source it links with must declare v_fragmentColor and v_texCoord with the same names and types.
const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Positions already transformed by the renderer or by their producer.
const char* const kPositionTextureColorNoMVPVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = KT_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Colour-only: there is no texture coordinate attribute or varying. It pairs with a fragment
// source that reads just v_fragmentColor, such as kVertexColorFrag.
const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// The draw node stores each point's size in its texture coordinates.
const char* const kPositionColorTexAsPointsizeVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = a_color;
}
)";

// Texture-only: there is no colour attribute, so any tint has to come from a uniform
// (kTextureTimesUColorFrag) or be left out (kTextureFrag).
const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Colour and point size are uniforms, so every vertex of one draw gets the same u_color and
// u_pointSize. In kPositionColorTexAsPointsizeVert the size instead varies per vertex.
const char* const kPositionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Texture coordinates here are a position within the unit circle that the
// fragment stage cuts the shape to, not a place in a texture.
const char* const kPositionLengthTextureColorVert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = KT_MVPMatrix * a_position;
}
)";

// Multiplies the texel by the vertex colour channel by channel. A vertex colour of (1, 1, 1, 1)
// leaves the texel unchanged; a vertex alpha of 0.5 halves the texel's alpha.
const char* const kTextureTimesColorFrag = R"(
#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(KT_Texture0, v_texCoord);
}
)";

// The test is <=, so a threshold of 0.0 drops only fully transparent texels, and 0.5 also drops a
// texel of alpha exactly 0.5. Only the texel's own alpha is tested, before the vertex colour is
// applied, so a vertex alpha of 0 discards nothing.
const char* const kAlphaTestFrag = R"(
#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

uniform float KT_alpha_value;

void main()
{
    vec4 texColor = texture2D(KT_Texture0, v_texCoord);
    // Texels at or below the threshold leave no trace, not even in depth.
    if (texColor.a <= KT_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Outputs the interpolated vertex colour unchanged, reading no texture.
const char* const kVertexColorFrag = R"(
#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// No tint: the texel, alpha included, is the output.
const char* const kTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_FragColor = texture2D(KT_Texture0, v_texCoord);
}
)";

// One u_color tints every fragment of the draw. It pairs with kPositionTextureVert, which supplies
// v_texCoord but no colour.
const char* const kTextureTimesUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(KT_Texture0, v_texCoord) * u_color;
}
)";

// Alpha-only textures: the colour comes from the vertices.
const char* const kA8ColorFrag = R"(
#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(KT_Texture0, v_texCoord).a);
}
)";

// step gives 1 inside or on the unit circle and 0 outside, a hard edge. (0.6, 0.8), of length 1.0,
// keeps the full colour; (0.8, 0.8), of length about 1.13, outputs all zeros.
const char* const kLengthDiscFrag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Grey state of widgets: luminance of the texture, its alpha kept, the vertex
// colour ignored.
const char* const kGrayScaleFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;

void main()
{
    vec4 c = texture2D(KT_Texture0, v_texCoord);
    float gray = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    gl_FragColor = vec4(gray, gray, gray, c.a);
}
)";

}  // namespace shaders
}  // namespace kite

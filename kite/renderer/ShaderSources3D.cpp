// Sources of the built-in 3D programs: meshes (plain, skinned, lit), 3D
// particles, the skybox, terrain and the camera's background clear.
// Meshes flip their texture coordinates' y: model files put v = 0 at the top.
// A skin palette holds three rows per joint (the fourth is always 0 0 0 1)
// for up to 60 joints; a vertex blends up to four joints, and a weight of 0
// ends its list.
#include "renderer/Shaders.h"

namespace kite {
namespace shaders {

// Unlit, unskinned mesh path: a single KT_MVPMatrix multiply and the v flip. For example,
// a_texCoord (0.25, 0.1) becomes (0.25, 0.9). It reads no normal or colour, so it pairs with
// k3DTextureTimesUColorFrag or k3DUColorFrag.
const char* const k3DPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying mediump vec2 TextureCoordOut;

void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
}
)";

// The first weight is applied unchecked, so every vertex takes joint a_blendIndex[0]. Each later
// slot is read only while every earlier weight was positive, so a zero ends the chain even if
// later slots hold weights. An index times 3 gives the joint's first row, so joint 5 reads rows 15
// to 17. Valid indices run 0 to 59. Dotting (x, y, z, 1) with the summed rows gives the skinned
// xyz, with w set to 1 as the fourth row implies. Weights are not normalised here and must sum to
// 1; a sum of 0.5 halves the position.
const char* const k3DSkinPositionTextureVert = R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;

const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

varying mediump vec2 TextureCoordOut;

// The three palette rows of this vertex's joints, weighted and summed.
void blendPaletteRows(out vec4 row1, out vec4 row2, out vec4 row3)
{
    float weight = a_blendWeight[0];
    int index = int(a_blendIndex[0]) * 3;
    row1 = u_matrixPalette[index] * weight;
    row2 = u_matrixPalette[index + 1] * weight;
    row3 = u_matrixPalette[index + 2] * weight;

    weight = a_blendWeight[1];
    if (weight > 0.0)
    {
        index = int(a_blendIndex[1]) * 3;
        row1 += u_matrixPalette[index] * weight;
        row2 += u_matrixPalette[index + 1] * weight;
        row3 += u_matrixPalette[index + 2] * weight;

        weight = a_blendWeight[2];
        if (weight > 0.0)
        {
            index = int(a_blendIndex[2]) * 3;
            row1 += u_matrixPalette[index] * weight;
            row2 += u_matrixPalette[index + 1] * weight;
            row3 += u_matrixPalette[index + 2] * weight;

            weight = a_blendWeight[3];
            if (weight > 0.0)
            {
                index = int(a_blendIndex[3]) * 3;
                row1 += u_matrixPalette[index] * weight;
                row2 += u_matrixPalette[index + 1] * weight;
                row3 += u_matrixPalette[index + 2] * weight;
            }
        }
    }
}

void main()
{
    vec4 row1;
    vec4 row2;
    vec4 row3;
    blendPaletteRows(row1, row2, row3);
    vec4 position = vec4(a_position, 1.0);
    vec4 skinnedPosition = vec4(dot(position, row1), dot(position, row2), dot(position, row3), 1.0);

    gl_Position = KT_MVPMatrix * skinnedPosition;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
}
)";

// Light positions arrive in the same space as KT_MVMatrix × position; the
// fragment stage gets the vector from the vertex to each light.
const char* const k3DPositionNormalTextureVert = R"(
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
varying vec3 v_normal;
#endif

attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;

varying mediump vec2 TextureCoordOut;

void main()
{
    vec4 ePosition = KT_MVMatrix * a_position;
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i].xyz - ePosition.xyz;
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;
    }
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
    v_normal = KT_NormalMatrix * a_normal;
#endif

    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
    gl_Position = KT_PMatrix * ePosition;
}
)";

// Blends the rows as the unlit skin source does, then moves to eye space like the lit unskinned
// source. The normal is skinned with w = 0, so the rows' translation column drops out and only the
// blended rotation and scale reach KT_NormalMatrix. Light vectors start from the skinned eye
// position, so they follow the animated surface. v_normal is not normalised here; the lit fragment
// sources normalise it after interpolation.
const char* const k3DSkinPositionNormalTextureVert = R"(
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
varying vec3 v_normal;
#endif

attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;
attribute vec3 a_normal;

const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

varying mediump vec2 TextureCoordOut;

// The three palette rows of this vertex's joints, weighted and summed.
void blendPaletteRows(out vec4 row1, out vec4 row2, out vec4 row3)
{
    float weight = a_blendWeight[0];
    int index = int(a_blendIndex[0]) * 3;
    row1 = u_matrixPalette[index] * weight;
    row2 = u_matrixPalette[index + 1] * weight;
    row3 = u_matrixPalette[index + 2] * weight;

    weight = a_blendWeight[1];
    if (weight > 0.0)
    {
        index = int(a_blendIndex[1]) * 3;
        row1 += u_matrixPalette[index] * weight;
        row2 += u_matrixPalette[index + 1] * weight;
        row3 += u_matrixPalette[index + 2] * weight;

        weight = a_blendWeight[2];
        if (weight > 0.0)
        {
            index = int(a_blendIndex[2]) * 3;
            row1 += u_matrixPalette[index] * weight;
            row2 += u_matrixPalette[index + 1] * weight;
            row3 += u_matrixPalette[index + 2] * weight;

            weight = a_blendWeight[3];
            if (weight > 0.0)
            {
                index = int(a_blendIndex[3]) * 3;
                row1 += u_matrixPalette[index] * weight;
                row2 += u_matrixPalette[index + 1] * weight;
                row3 += u_matrixPalette[index + 2] * weight;
            }
        }
    }
}

void main()
{
    vec4 row1;
    vec4 row2;
    vec4 row3;
    blendPaletteRows(row1, row2, row3);
    vec4 position = vec4(a_position, 1.0);
    vec4 skinnedPosition = vec4(dot(position, row1), dot(position, row2), dot(position, row3), 1.0);

    vec4 ePosition = KT_MVMatrix * skinnedPosition;
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i].xyz - ePosition.xyz;
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;
    }
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
    vec4 normal = vec4(a_normal, 0.0);
    vec3 skinnedNormal = vec3(dot(normal, row1), dot(normal, row2), dot(normal, row3));
    v_normal = KT_NormalMatrix * skinnedNormal;
#endif

    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
    gl_Position = KT_PMatrix * ePosition;
}
)";

// Particle vertices arrive already placed in the world.
const char* const k3DParticleVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying mediump vec2 TextureCoordOut;
varying lowp vec4 ColorOut;

void main()
{
    ColorOut = a_color;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
    gl_Position = KT_PMatrix * a_position;
}
)";

// Every vertex lands on the far plane; only the camera's rotation picks the
// direction the cube map is read in.
const char* const k3DSkyboxVert = R"(
attribute vec3 a_position;
uniform mat4 u_cameraRot;

varying mediump vec3 v_reflect;

void main()
{
    v_reflect = (u_cameraRot * vec4(a_position, 1.0)).xyz;
    gl_Position = vec4(a_position.x, a_position.y, 1.0, 1.0);
}
)";

// The normal is passed on untransformed, so the terrain fragment source lights it in the terrain's
// own model space. Because of this, rotating the terrain does not move the fixed light direction
// relative to its slopes. Texture coordinates are not flipped, unlike the mesh sources.
const char* const k3DTerrainVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;

varying mediump vec2 v_texCoord;
varying mediump vec3 v_normal;

void main()
{
    gl_Position = KT_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

// Positions are in clip space already; the depth to clear to is a uniform.
const char* const kCameraClearVert = R"(
uniform float depth;

attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_color;

varying mediump vec2 v_texCoord;
varying mediump vec3 v_color;

void main()
{
    gl_Position = a_position;
    gl_Position.z = depth;
    gl_Position.w = 1.0;
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// One flat colour for every fragment. It reads no varying, so it links with any of the mesh vertex
// sources.
const char* const k3DUColorFrag = R"(
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

// TextureCoordOut is already flipped by the vertex stage; the texel is tinted by u_color with no
// lighting.
const char* const k3DTextureTimesUColorFrag = R"(
varying mediump vec2 TextureCoordOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(KT_Texture0, TextureCoordOut) * u_color;
}
)";

// The light counts are preprocessor macros, so each combination compiles to its own program. With
// all three at 0, HAS_LIGHTS stays undefined and the output is u_color alone. Lighting starts from
// the ambient colour with alpha 1 and adds only diffuse (Lambert) terms. Point and spot
// attenuation is 1 − (distance × range inverse)², clamped to 0..1. With a range inverse of 0.1, a
// light 5 away gives 0.75 and one 10 away gives 0. The spot smoothstep is 0 outside the outer
// cosine and 1 inside the inner one.
const char* const k3DLitColorFrag = R"(
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#define HAS_LIGHTS 1
varying vec3 v_normal;
#endif

uniform vec3 u_AmbientLightSourceColor;
uniform vec4 u_color;

#ifdef HAS_LIGHTS
vec3 diffuse(vec3 normal, vec3 toLight, vec3 lightColor, float attenuation)
{
    return lightColor * max(dot(normal, toLight), 0.0) * attenuation;
}

vec4 lighting()
{
    vec3 normal = normalize(v_normal);
    vec4 combined = vec4(u_AmbientLightSourceColor, 1.0);
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)
    {
        vec3 direction = normalize(u_DirLightSourceDirection[i] * 2.0);
        combined.rgb += diffuse(normal, -direction, u_DirLightSourceColor[i], 1.0);
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        vec3 scaled = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
        combined.rgb += diffuse(normal, normalize(v_vertexToPointLightDirection[i]), u_PointLightSourceColor[i], attenuation);
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        vec3 scaled = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
        vec3 toLight = normalize(v_vertexToSpotLightDirection[i]);
        vec3 spotDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);
        float angleCos = dot(spotDirection, -toLight);
        attenuation = clamp(attenuation * smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i], angleCos), 0.0, 1.0);
        combined.rgb += diffuse(normal, toLight, u_SpotLightSourceColor[i], attenuation);
    }
#endif
    return combined;
}
#endif

void main()
{
#ifdef HAS_LIGHTS
    gl_FragColor = u_color * lighting();
#else
    gl_FragColor = u_color;
#endif
}
)";

// Lighting is the same as in k3DLitColorFrag, with the texel multiplied in. A texel of (1, 0.5,
// 0.5, 1), a white u_color and lighting of (0.5, 0.5, 0.5, 1) give (0.5, 0.25, 0.25, 1).
// lighting() always returns alpha 1, so alpha is texel times u_color.
const char* const k3DLitTextureFrag = R"(
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#define HAS_LIGHTS 1
varying vec3 v_normal;
#endif

uniform vec3 u_AmbientLightSourceColor;
uniform vec4 u_color;

varying mediump vec2 TextureCoordOut;

#ifdef HAS_LIGHTS
vec3 diffuse(vec3 normal, vec3 toLight, vec3 lightColor, float attenuation)
{
    return lightColor * max(dot(normal, toLight), 0.0) * attenuation;
}

vec4 lighting()
{
    vec3 normal = normalize(v_normal);
    vec4 combined = vec4(u_AmbientLightSourceColor, 1.0);
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)
    {
        vec3 direction = normalize(u_DirLightSourceDirection[i] * 2.0);
        combined.rgb += diffuse(normal, -direction, u_DirLightSourceColor[i], 1.0);
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        vec3 scaled = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
        combined.rgb += diffuse(normal, normalize(v_vertexToPointLightDirection[i]), u_PointLightSourceColor[i], attenuation);
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        vec3 scaled = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
        vec3 toLight = normalize(v_vertexToSpotLightDirection[i]);
        vec3 spotDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);
        float angleCos = dot(spotDirection, -toLight);
        attenuation = clamp(attenuation * smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i], angleCos), 0.0, 1.0);
        combined.rgb += diffuse(normal, toLight, u_SpotLightSourceColor[i], attenuation);
    }
#endif
    return combined;
}
#endif

void main()
{
#ifdef HAS_LIGHTS
    gl_FragColor = texture2D(KT_Texture0, TextureCoordOut) * u_color * lighting();
#else
    gl_FragColor = texture2D(KT_Texture0, TextureCoordOut) * u_color;
#endif
}
)";

// Per-vertex particle colour, scaled by one u_color for the whole draw.
const char* const k3DParticleColorFrag = R"(
varying lowp vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = ColorOut * u_color;
}
)";

// Texel, vertex colour and u_color are multiplied channel by channel. Halving a vertex's alpha
// halves the output alpha there.
const char* const k3DParticleTextureFrag = R"(
varying mediump vec2 TextureCoordOut;
varying lowp vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(KT_Texture0, TextureCoordOut) * ColorOut * u_color;
}
)";

// textureCube uses only the direction of v_reflect, so its length after interpolation does not
// matter and it need not be normalised.
const char* const k3DSkyboxFrag = R"(
uniform samplerCube u_Env;
uniform vec4 u_color;

varying mediump vec3 v_reflect;

void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

// Lit from a fixed direction; with an alpha map, four detail textures are
// mixed by its red, green and blue channels and what they leave over.
const char* const k3DTerrainFrag = R"(
uniform vec3 u_color;
uniform int u_has_alpha;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform float u_detailSize[4];

varying mediump vec2 v_texCoord;
varying mediump vec3 v_normal;

void main()
{
    vec3 lightDirection = vec3(-1.0, -1.0, 0.0);
    float lightFactor = dot(-lightDirection, v_normal);
    if (u_has_alpha <= 0)
    {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightFactor;
    }
    else
    {
        vec4 blend = texture2D(u_alphaMap, v_texCoord);
        vec4 color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * blend.r
                   + texture2D(u_texture1, v_texCoord * u_detailSize[1]) * blend.g
                   + texture2D(u_texture2, v_texCoord * u_detailSize[2]) * blend.b
                   + texture2D(u_texture3, v_texCoord * u_detailSize[3]) * (1.0 - (blend.r + blend.g + blend.b));
        gl_FragColor = vec4(color.rgb * lightFactor, 1.0);
    }
}
)";

// The output is opaque whatever the vertex colour: a_color carries only rgb and alpha is fixed at
// 1. No texture is sampled.
const char* const kCameraClearFrag = R"(
varying mediump vec2 v_texCoord;
varying mediump vec3 v_color;

void main()
{
    gl_FragColor = vec4(v_color, 1.0);
}
)";

}  // namespace shaders
}  // namespace kite

#pragma once
// GLSL ES 1.00 sources of the built-in programs. Each is compiled behind the
// prefix GLProgram puts in front (precision and the KT_ uniforms), so they
// use KT_MVPMatrix, KT_Texture0 and the rest without declaring them.
// The lit 3D sources also expect the light-count header of GLProgramCache
// (MAX_DIRECTIONAL_LIGHT_NUM, MAX_POINT_LIGHT_NUM, MAX_SPOT_LIGHT_NUM).

namespace kite {
namespace shaders {

// 2D vertex shaders.
extern const char* const kPositionTextureColorVert;       // MVP × position; colour and texture coordinates
extern const char* const kPositionTextureColorNoMVPVert;  // as above with the projection only
extern const char* const kPositionColorVert;              // MVP × position; colour
extern const char* const kPositionColorTexAsPointsizeVert;  // as above; point size from a_texCoord.x
extern const char* const kPositionTextureVert;            // MVP × position; texture coordinates
extern const char* const kPositionUColorVert;             // MVP × position; colour and point size from uniforms
extern const char* const kPositionLengthTextureColorVert;  // premultiplied colour; a_texcoord

// 2D fragment shaders.
extern const char* const kTextureTimesColorFrag;
extern const char* const kAlphaTestFrag;
extern const char* const kVertexColorFrag;
extern const char* const kTextureFrag;
extern const char* const kTextureTimesUColorFrag;
extern const char* const kA8ColorFrag;
extern const char* const kLengthDiscFrag;
extern const char* const kGrayScaleFrag;

// Label fragment shaders.
extern const char* const kLabelDistanceFieldNormalFrag;
extern const char* const kLabelDistanceFieldGlowFrag;
extern const char* const kLabelNormalFrag;
extern const char* const kLabelOutlineFrag;

// 3D vertex shaders.
extern const char* const k3DPositionTextureVert;
extern const char* const k3DSkinPositionTextureVert;
extern const char* const k3DPositionNormalTextureVert;
extern const char* const k3DSkinPositionNormalTextureVert;
extern const char* const k3DParticleVert;
extern const char* const k3DSkyboxVert;
extern const char* const k3DTerrainVert;
extern const char* const kCameraClearVert;

// 3D fragment shaders.
extern const char* const k3DUColorFrag;
extern const char* const k3DTextureTimesUColorFrag;
extern const char* const k3DLitColorFrag;
extern const char* const k3DLitTextureFrag;
extern const char* const k3DParticleColorFrag;
extern const char* const k3DParticleTextureFrag;
extern const char* const k3DSkyboxFrag;
extern const char* const k3DTerrainFrag;
extern const char* const kCameraClearFrag;

}  // namespace shaders
}  // namespace kite

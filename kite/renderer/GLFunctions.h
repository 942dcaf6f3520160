#pragma once
// The engine's only road to GL: one table of entry points that every GL call
// goes through. It starts out pointing at the linked GLES 2 library and is
// reloaded from the context's loader once a context exists, which also fills
// the extension entries. Tests swap entries to count or record calls.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace kite {

// X(type, Name) for each core GLES 2.0 entry point glName.
#define KITE_GL_CORE_FUNCTIONS(X) \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture) \
  X(PFNGLATTACHSHADERPROC, AttachShader) \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) \
  X(PFNGLBINDBUFFERPROC, BindBuffer) \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer) \
  X(PFNGLBINDTEXTUREPROC, BindTexture) \
  X(PFNGLBLENDCOLORPROC, BlendColor) \
  X(PFNGLBLENDEQUATIONPROC, BlendEquation) \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate) \
  X(PFNGLBLENDFUNCPROC, BlendFunc) \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) \
  X(PFNGLBUFFERDATAPROC, BufferData) \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData) \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) \
  X(PFNGLCLEARPROC, Clear) \
  X(PFNGLCLEARCOLORPROC, ClearColor) \
  X(PFNGLCLEARDEPTHFPROC, ClearDepthf) \
  X(PFNGLCLEARSTENCILPROC, ClearStencil) \
  X(PFNGLCOLORMASKPROC, ColorMask) \
  X(PFNGLCOMPILESHADERPROC, CompileShader) \
  X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D) \
  X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, CompressedTexSubImage2D) \
  X(PFNGLCOPYTEXIMAGE2DPROC, CopyTexImage2D) \
  X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D) \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram) \
  X(PFNGLCREATESHADERPROC, CreateShader) \
  X(PFNGLCULLFACEPROC, CullFace) \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram) \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers) \
  X(PFNGLDELETESHADERPROC, DeleteShader) \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures) \
  X(PFNGLDEPTHFUNCPROC, DepthFunc) \
  X(PFNGLDEPTHMASKPROC, DepthMask) \
  X(PFNGLDEPTHRANGEFPROC, DepthRangef) \
  X(PFNGLDETACHSHADERPROC, DetachShader) \
  X(PFNGLDISABLEPROC, Disable) \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
  X(PFNGLDRAWARRAYSPROC, DrawArrays) \
  X(PFNGLDRAWELEMENTSPROC, DrawElements) \
  X(PFNGLENABLEPROC, Enable) \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
  X(PFNGLFINISHPROC, Finish) \
  X(PFNGLFLUSHPROC, Flush) \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) \
  X(PFNGLFRONTFACEPROC, FrontFace) \
  X(PFNGLGENBUFFERSPROC, GenBuffers) \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap) \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) \
  X(PFNGLGENTEXTURESPROC, GenTextures) \
  X(PFNGLGETACTIVEATTRIBPROC, GetActiveAttrib) \
  X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform) \
  X(PFNGLGETATTACHEDSHADERSPROC, GetAttachedShaders) \
  X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation) \
  X(PFNGLGETBOOLEANVPROC, GetBooleanv) \
  X(PFNGLGETBUFFERPARAMETERIVPROC, GetBufferParameteriv) \
  X(PFNGLGETERRORPROC, GetError) \
  X(PFNGLGETFLOATVPROC, GetFloatv) \
  X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, GetFramebufferAttachmentParameteriv) \
  X(PFNGLGETINTEGERVPROC, GetIntegerv) \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv) \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) \
  X(PFNGLGETRENDERBUFFERPARAMETERIVPROC, GetRenderbufferParameteriv) \
  X(PFNGLGETSHADERIVPROC, GetShaderiv) \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) \
  X(PFNGLGETSHADERPRECISIONFORMATPROC, GetShaderPrecisionFormat) \
  X(PFNGLGETSHADERSOURCEPROC, GetShaderSource) \
  X(PFNGLGETSTRINGPROC, GetString) \
  X(PFNGLGETTEXPARAMETERFVPROC, GetTexParameterfv) \
  X(PFNGLGETTEXPARAMETERIVPROC, GetTexParameteriv) \
  X(PFNGLGETUNIFORMFVPROC, GetUniformfv) \
  X(PFNGLGETUNIFORMIVPROC, GetUniformiv) \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) \
  X(PFNGLGETVERTEXATTRIBFVPROC, GetVertexAttribfv) \
  X(PFNGLGETVERTEXATTRIBIVPROC, GetVertexAttribiv) \
  X(PFNGLGETVERTEXATTRIBPOINTERVPROC, GetVertexAttribPointerv) \
  X(PFNGLHINTPROC, Hint) \
  X(PFNGLISBUFFERPROC, IsBuffer) \
  X(PFNGLISENABLEDPROC, IsEnabled) \
  X(PFNGLISFRAMEBUFFERPROC, IsFramebuffer) \
  X(PFNGLISPROGRAMPROC, IsProgram) \
  X(PFNGLISRENDERBUFFERPROC, IsRenderbuffer) \
  X(PFNGLISSHADERPROC, IsShader) \
  X(PFNGLISTEXTUREPROC, IsTexture) \
  X(PFNGLLINEWIDTHPROC, LineWidth) \
  X(PFNGLLINKPROGRAMPROC, LinkProgram) \
  X(PFNGLPIXELSTOREIPROC, PixelStorei) \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset) \
  X(PFNGLREADPIXELSPROC, ReadPixels) \
  X(PFNGLRELEASESHADERCOMPILERPROC, ReleaseShaderCompiler) \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage) \
  X(PFNGLSAMPLECOVERAGEPROC, SampleCoverage) \
  X(PFNGLSCISSORPROC, Scissor) \
  X(PFNGLSHADERBINARYPROC, ShaderBinary) \
  X(PFNGLSHADERSOURCEPROC, ShaderSource) \
  X(PFNGLSTENCILFUNCPROC, StencilFunc) \
  X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate) \
  X(PFNGLSTENCILMASKPROC, StencilMask) \
  X(PFNGLSTENCILMASKSEPARATEPROC, StencilMaskSeparate) \
  X(PFNGLSTENCILOPPROC, StencilOp) \
  X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate) \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D) \
  X(PFNGLTEXPARAMETERFPROC, TexParameterf) \
  X(PFNGLTEXPARAMETERFVPROC, TexParameterfv) \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri) \
  X(PFNGLTEXPARAMETERIVPROC, TexParameteriv) \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D) \
  X(PFNGLUNIFORM1FPROC, Uniform1f) \
  X(PFNGLUNIFORM1FVPROC, Uniform1fv) \
  X(PFNGLUNIFORM1IPROC, Uniform1i) \
  X(PFNGLUNIFORM1IVPROC, Uniform1iv) \
  X(PFNGLUNIFORM2FPROC, Uniform2f) \
  X(PFNGLUNIFORM2FVPROC, Uniform2fv) \
  X(PFNGLUNIFORM2IPROC, Uniform2i) \
  X(PFNGLUNIFORM2IVPROC, Uniform2iv) \
  X(PFNGLUNIFORM3FPROC, Uniform3f) \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv) \
  X(PFNGLUNIFORM3IPROC, Uniform3i) \
  X(PFNGLUNIFORM3IVPROC, Uniform3iv) \
  X(PFNGLUNIFORM4FPROC, Uniform4f) \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv) \
  X(PFNGLUNIFORM4IPROC, Uniform4i) \
  X(PFNGLUNIFORM4IVPROC, Uniform4iv) \
  X(PFNGLUNIFORMMATRIX2FVPROC, UniformMatrix2fv) \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv) \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) \
  X(PFNGLUSEPROGRAMPROC, UseProgram) \
  X(PFNGLVALIDATEPROGRAMPROC, ValidateProgram) \
  X(PFNGLVERTEXATTRIB1FPROC, VertexAttrib1f) \
  X(PFNGLVERTEXATTRIB1FVPROC, VertexAttrib1fv) \
  X(PFNGLVERTEXATTRIB2FPROC, VertexAttrib2f) \
  X(PFNGLVERTEXATTRIB2FVPROC, VertexAttrib2fv) \
  X(PFNGLVERTEXATTRIB3FPROC, VertexAttrib3f) \
  X(PFNGLVERTEXATTRIB3FVPROC, VertexAttrib3fv) \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f) \
  X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) \
  X(PFNGLVIEWPORTPROC, Viewport)

// GL_OES_vertex_array_object; null while the extension is missing.
#define KITE_GL_VAO_FUNCTIONS(X) \
  X(PFNGLBINDVERTEXARRAYOESPROC, BindVertexArrayOES) \
  X(PFNGLDELETEVERTEXARRAYSOESPROC, DeleteVertexArraysOES) \
  X(PFNGLGENVERTEXARRAYSOESPROC, GenVertexArraysOES) \
  X(PFNGLISVERTEXARRAYOESPROC, IsVertexArrayOES)

// GL_OES_mapbuffer; null while the extension is missing.
#define KITE_GL_MAPBUFFER_FUNCTIONS(X) \
  X(PFNGLMAPBUFFEROESPROC, MapBufferOES) \
  X(PFNGLUNMAPBUFFEROESPROC, UnmapBufferOES) \
  X(PFNGLGETBUFFERPOINTERVOESPROC, GetBufferPointervOES)

#define KITE_GL_ALL_FUNCTIONS(X) \
  KITE_GL_CORE_FUNCTIONS(X)      \
  KITE_GL_VAO_FUNCTIONS(X)       \
  KITE_GL_MAPBUFFER_FUNCTIONS(X)

struct GLFunctions {
#define KITE_GL_DECLARE_ENTRY(type, name) type name;
  KITE_GL_ALL_FUNCTIONS(KITE_GL_DECLARE_ENTRY)
#undef KITE_GL_DECLARE_ENTRY
};

// The table the engine calls through: gl.DrawElements(...).
extern GLFunctions gl;

// Looks up a GL entry point by name ("glUseProgram"); null when unknown.
using GLProcLoader = void* (*)(const char* name);

// Fills the table from the current context through the loader (the EGL one
// when null). Core entries the loader cannot find keep the linked library's
// address; extension entries stay null unless the context advertises the
// extension. Once a load succeeded later calls change nothing (so entries a
// test swapped in stay). False when no context is current.
bool loadGLFunctions(GLProcLoader loader = nullptr);

}  // namespace kite

#pragma once
// The engine's built-in shader programs, each stored under a fixed key
// ("ShaderPositionTextureColor", "Shader3DSkybox", ...). All of them are
// compiled and linked by the first getInstance, which needs a current GL
// context; afterwards they are handed out by key.
#include <string>
#include <unordered_map>

#include "base/Ref.h"

namespace kite {

class GLProgram;

class GLProgramCache : public Ref {
 public:
  // The built-in programs, in loading order.
  enum BuiltIn {
    POSITION_TEXTURE_COLOR,
    POSITION_TEXTURE_COLOR_NO_MVP,
    POSITION_TEXTURE_COLOR_ALPHA_TEST,
    POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MV,
    POSITION_COLOR,
    POSITION_COLOR_TEX_AS_POINTSIZE,
    POSITION_COLOR_NO_MVP,
    POSITION_TEXTURE,
    POSITION_TEXTURE_U_COLOR,
    POSITION_TEXTURE_A8_COLOR,
    POSITION_U_COLOR,
    POSITION_LENGTH_TEXTURE_COLOR,
    LABEL_DISTANCE_FIELD_NORMAL,
    LABEL_DISTANCE_FIELD_GLOW,
    UI_GRAY_SCALE,
    LABEL_NORMAL,
    LABEL_OUTLINE,
    POSITION_3D,
    POSITION_TEXTURE_3D,
    SKIN_POSITION_TEXTURE_3D,
    POSITION_NORMAL_3D,
    POSITION_NORMAL_TEXTURE_3D,
    SKIN_POSITION_NORMAL_TEXTURE_3D,
    PARTICLE_COLOR_3D,
    PARTICLE_TEXTURE_3D,
    SKYBOX_3D,
    TERRAIN_3D,
    CAMERA_CLEAR,
    BUILT_IN_COUNT,
  };

  // Builds the cache and all built-in programs on first use; null when the
  // cache cannot be allocated.
  static GLProgramCache* getInstance();
  // Releases the instance, when there is one, and forgets it; programs that
  // others still hold stay valid.
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static GLProgramCache* peekInstance();

  // The key a built-in program is stored under.
  static const char* getBuiltInKey(BuiltIn builtIn);

  // The program stored under the key (letter case counts), or null.
  GLProgram* getGLProgram(const std::string& key) const;

  // Builds every built-in program and stores it under its key; a key already
  // present keeps its program.
  void loadDefaultGLPrograms();
  // Compiles, links and resolves the uniforms of one built-in on the program
  // given. A broken one is still linked (and logged, with the driver's
  // message); false then.
  bool loadDefaultGLProgram(GLProgram* program, BuiltIn builtIn);

  // The light-count defines the lit 3D programs are compiled with, from the
  // configuration's maximum lights per kind.
  std::string getShaderMacrosForLight() const;

  ~GLProgramCache() override;

 private:
  GLProgramCache() = default;

  // Owns one reference to each program.
  std::unordered_map<std::string, GLProgram*> _programs;

  static GLProgramCache* s_instance;
};

}  // namespace kite

#pragma once
// A material of the material scripts: what a technique's renderer takes
// its texture, blend function, colours and depth settings from.
#include <string>

#include "base/Ref.h"
#include "base/Types.h"
#include "math/Vec4.h"

namespace kite {

class PSMaterial : public Ref {
 public:
  // The script file the material came from.
  std::string fileName;
  std::string name;
  bool lighting = true;
  Vec4 ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 specularColor{0.0f, 0.0f, 0.0f, 0.0f};
  Vec4 emissiveColor{0.0f, 0.0f, 0.0f, 0.0f};
  float shininess = 0.0f;
  BlendFunc blendFunc = BlendFunc::DISABLE;
  bool depthTest = true;
  bool depthWrite = true;
  std::string textureFile;
  GLenum wrapMode = GL_CLAMP_TO_EDGE;
};

}  // namespace kite

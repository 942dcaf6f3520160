#pragma once
// Turns a "renderer" object inside a technique into the renderer its name
// gives, textured through the technique's material, and sets it on the
// technique. Box and Sphere take no properties.
#include <string>

#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSRender;

class PSRendererTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

  // The folder of a script's textures: "textures/" beside the script's
  // folder when the path has at least two '/', otherwise "textures/".
  static std::string textureFolderFor(const std::string& scriptPath);

 private:
  // The renderer of the current translation; held by its technique.
  PSRender* _renderer = nullptr;
};

}  // namespace kite

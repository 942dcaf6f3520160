#pragma once
// Turns a "renderer" object inside a technique into the renderer its name
// gives ("Billboard", "Box", "Sphere", "Entity", "Beam", "RibbonTrail"),
// applies the properties that type knows, textures it through the
// technique's material, and sets it on the technique. Unknown names make
// nothing; unknown properties and malformed values are skipped silently.
#include <string>

#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSBeamRender;
class PSParticle3DQuadRender;
class PSPropertyAbstractNode;
class PSRender;
class PSRibbonTrailRender;

class PSRendererTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

  // The folder of a script's textures: "textures/" beside the script's
  // folder when the path has at least two '/', otherwise "textures/".
  static std::string textureFolderFor(const std::string& scriptPath);
  // A "mesh_name" as a model path: its text up to its last '.', then "k3b".
  static std::string modelPathFor(const std::string& meshName);

 private:
  void translateBillboard(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                          PSParticle3DQuadRender* render) const;
  void translateBeam(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property, PSBeamRender* render) const;
  void translateRibbonTrail(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property,
                            PSRibbonTrailRender* render) const;
  // The value of a colour property (four numbers); false when it is not one.
  bool readColour(PSScriptCompiler* compiler, const PSPropertyAbstractNode* property, Vec4* colour) const;

  // The renderer of the current translation; held by its technique.
  PSRender* _renderer = nullptr;
};

}  // namespace kite

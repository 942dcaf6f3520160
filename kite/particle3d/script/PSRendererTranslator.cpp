#include "particle3d/script/PSRendererTranslator.h"

#include "particle3d/script/PSMaterial.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSParticle3DBoxRender.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSSphereRender.h"

namespace kite {

std::string PSRendererTranslator::textureFolderFor(const std::string& scriptPath) {
  const std::string bare = "textures/";
  const size_t lastSlash = scriptPath.rfind('/');
  if (lastSlash == std::string::npos || lastSlash == 0) return bare;
  const size_t previousSlash = scriptPath.rfind('/', lastSlash - 1);
  if (previousSlash == std::string::npos) return bare;
  return scriptPath.substr(0, previousSlash + 1) + bare;
}

void PSRendererTranslator::translate(PSScriptCompiler* /*compiler*/, PSAbstractNode* node) {
  _renderer = nullptr;
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  const std::string& type = object->name;
  auto* system = object->parent != nullptr ? dynamic_cast<PSParticleSystem3D*>(object->parent->context) : nullptr;
  if (system == nullptr) {
    object->context = nullptr;
    return;
  }

  PSMaterial* material = PSMaterialCache::getInstance()->getMaterial(system->getMaterialName());
  std::string texturePath;
  if (material != nullptr) texturePath = textureFolderFor(object->file) + material->textureFile;

  // The other renderer types and their properties are not built yet.
  if (type == "Box") {
    _renderer = PSParticle3DBoxRender::create(texturePath);
  } else if (type == "Sphere") {
    _renderer = PSSphereRender::create(texturePath);
  }

  if (_renderer != nullptr) {
    if (material != nullptr) {
      _renderer->setDepthTest(material->depthTest);
      _renderer->setDepthWrite(material->depthWrite);
      _renderer->setBlendFunc(material->blendFunc);
      _renderer->setTypeName(type);
    }
    system->setRender(_renderer);
  }
  object->context = _renderer;
}

}  // namespace kite

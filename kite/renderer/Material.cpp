/*
 * Builds a material that holds a single technique made from a program state, and makes that
 * technique current.
 */
#include "renderer/Material.h"

#include <new>

#include "renderer/Technique.h"

namespace kite {

Material* Material::createWithGLStateProgram(GLProgramState* glProgramState) {
  auto* material = new (std::nothrow) Material();
  if (material == nullptr) return nullptr;
  Technique* technique = Technique::createWithGLProgramState(material, glProgramState);
  if (technique == nullptr) {
    // The material is not yet autoreleased here, so a failed technique is undone by deleting it
    // directly.
    delete material;
    return nullptr;
  }
  material->_techniques.pushBack(technique);
  material->_currentTechnique = technique;
  material->autorelease();
  return material;
}

Material::~Material() = default;

}  // namespace kite

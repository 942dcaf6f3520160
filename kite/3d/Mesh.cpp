#include "3d/Mesh.h"

#include <new>

#include "3d/MeshIndexData.h"
#include "base/Macros.h"
#include "renderer/GLProgramState.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Technique.h"
#include "renderer/VertexAttribBinding.h"

namespace kite {

Mesh* Mesh::create(const std::string& name, MeshIndexData* indexData) {
  auto* mesh = new (std::nothrow) Mesh();
  if (mesh == nullptr) return nullptr;
  mesh->_name = name;
  mesh->setMeshIndexData(indexData);
  mesh->autorelease();
  return mesh;
}

Mesh::~Mesh() {
  KT_SAFE_RELEASE(_material);
  KT_SAFE_RELEASE(_meshIndexData);
}

void Mesh::setMeshIndexData(MeshIndexData* indexData) {
  if (indexData == _meshIndexData) return;
  KT_SAFE_RETAIN(indexData);
  KT_SAFE_RELEASE(_meshIndexData);
  _meshIndexData = indexData;
  bindMeshCommand();
}

void Mesh::setGLProgramState(GLProgramState* glProgramState) {
  Material* material = Material::createWithGLStateProgram(glProgramState);
  KT_SAFE_RETAIN(material);
  KT_SAFE_RELEASE(_material);
  _material = material;
  bindMeshCommand();
}

void Mesh::bindMeshCommand() {
  if (_material == nullptr || _meshIndexData == nullptr) return;
  for (Technique* technique : _material->getTechniques()) {
    for (Pass* pass : technique->getPasses()) {
      pass->setVertexAttribBinding(VertexAttribBinding::create(_meshIndexData, pass->getGLProgramState()));
    }
  }
}

}  // namespace kite

#pragma once
// One drawable part of a 3D model: its geometry, the material it draws with
// and the command the renderer executes for it.
#include <string>

#include "base/Ref.h"
#include "renderer/MeshCommand.h"

namespace kite {

class GLProgramState;
class Material;
class MeshIndexData;

class Mesh : public Ref {
 public:
  static Mesh* create(const std::string& name, MeshIndexData* indexData);

  // Makes the material from the program state and gives each of its passes
  // the attribute binding of this mesh's part.
  void setGLProgramState(GLProgramState* glProgramState);
  void setMeshIndexData(MeshIndexData* indexData);

  Material* getMaterial() const { return _material; }
  MeshIndexData* getMeshIndexData() const { return _meshIndexData; }
  MeshCommand& getMeshCommand() { return _meshCommand; }
  const std::string& getName() const { return _name; }

 protected:
  Mesh() = default;
  ~Mesh() override;
  // Gives every pass of the material a binding of the part and its state.
  void bindMeshCommand();

  std::string _name;
  MeshCommand _meshCommand;
  MeshIndexData* _meshIndexData = nullptr;  // retained
  Material* _material = nullptr;            // retained
};

}  // namespace kite

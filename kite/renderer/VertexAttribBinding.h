#pragma once
// Connects a mesh part's vertex layout with the attributes a program state's
// program declares: the attribute pointers of one draw, kept in a vertex
// array object where the device shares them. One binding exists per part and
// program state.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Ref.h"
#include "renderer/GLFunctions.h"

namespace kite {

class GLProgramState;
class MeshIndexData;
class VertexAttribValue;

class VertexAttribBinding : public Ref {
 public:
  // The live binding of the part and state, or a new autoreleased one. When
  // GL reports no vertex attributes the new binding is returned neither
  // autoreleased nor listed.
  static VertexAttribBinding* create(MeshIndexData* meshIndexData, GLProgramState* glProgramState);

  void bind();
  void unbind();

  uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
  GLuint getVAO() const { return _handle; }

 protected:
  VertexAttribBinding() = default;
  ~VertexAttribBinding() override;

  bool init(MeshIndexData* meshIndexData, GLProgramState* glProgramState);
  void parseAttributes();
  void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                              GLsizei stride, GLvoid* pointer);
  void enableVertexAttributes(uint32_t flags);

  GLuint _handle = 0;
  MeshIndexData* _meshIndexData = nullptr;    // retained
  GLProgramState* _glProgramState = nullptr;  // retained
  std::unordered_map<std::string, VertexAttribValue*> _attributes;  // the state's values
  uint32_t _vertexAttribsFlags = 0;
};

}  // namespace kite

/*
 * Builds a technique with its parent set and one pass made from the program state, with the
 * technique as that pass's owner; returned autoreleased, or deleted when the pass fails.
 */
#include "renderer/Technique.h"

#include <new>

#include "renderer/Material.h"
#include "renderer/Pass.h"

namespace kite {

Technique* Technique::createWithGLProgramState(Material* parent, GLProgramState* glProgramState) {
  auto* technique = new (std::nothrow) Technique();
  if (technique == nullptr) return nullptr;
  technique->_parent = parent;
  Pass* pass = Pass::createWithGLProgramState(technique, glProgramState);
  if (pass == nullptr) {
    delete technique;
    return nullptr;
  }
  technique->_passes.pushBack(pass);
  technique->autorelease();
  return technique;
}

Technique::~Technique() = default;

}  // namespace kite

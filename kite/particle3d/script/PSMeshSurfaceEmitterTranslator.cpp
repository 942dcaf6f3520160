/*
 * Reads the properties of a mesh-surface emitter node into the emitter held as its parent's
 * context: either mesh-name keyword, a distribution keyword and a scale vector. It returns true
 * only when it recognised and applied the property. Any other property, a parent that is not such
 * an emitter, or a value that cannot be read returns false with the emitter unchanged.
 */
#include "particle3d/script/PSMeshSurfaceEmitterTranslator.h"

#include <string>

#include "particle3d/script/PSMeshSurfaceEmitter.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

bool PSMeshSurfaceEmitterTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* emitter = dynamic_cast<PSMeshSurfaceEmitter*>(node->parent->context);
  if (emitter == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  std::string text;
  Vec3 vector;
  if (is(PSK_MESH_NAME) || is(PSK_MESH_SURFACE_MESH_NAME)) {
    if (!readString(compiler, property, &text)) return false;
    // The record is rebuilt at once with the distribution set so far. A distribution given after
    // the mesh name therefore reaches the record only at the next rebuild, such as the one in
    // `prepare`.
    emitter->setMeshName(text, true);
  } else if (is(PSK_MESH_SURFACE_DISTRIBUTION)) {
    if (!readString(compiler, property, &text)) return false;
    if (text == PS_SCRIPT_KEYWORDS[PSK_EDGE]) {
      emitter->setDistribution(PSMeshSurfaceEmitter::MSD_EDGE);
    } else if (text == PS_SCRIPT_KEYWORDS[PSK_HETEROGENEOUS_1]) {
      emitter->setDistribution(PSMeshSurfaceEmitter::MSD_HETEROGENEOUS_1);
    } else if (text == PS_SCRIPT_KEYWORDS[PSK_HETEROGENEOUS_2]) {
      emitter->setDistribution(PSMeshSurfaceEmitter::MSD_HETEROGENEOUS_2);
    } else if (text == PS_SCRIPT_KEYWORDS[PSK_HOMOGENEOUS]) {
      emitter->setDistribution(PSMeshSurfaceEmitter::MSD_HOMOGENEOUS);
    } else {
      // Only these four names map to a distribution; any other text leaves the current
      // distribution as it was.
      return false;
    }
  } else if (is(PSK_MESH_SURFACE_SCALE)) {
    if (!readVector3(compiler, property, &vector)) return false;
    emitter->setScale(vector);
  } else {
    return false;
  }
  return true;
}

}  // namespace kite

/*
 * Reads a top-level system object into the node given by setParticleSystem3D. The object's name
 * becomes the node's name, nested objects go to processNode, and the scale, scale velocity and
 * keep-local properties are parsed and applied.
 */
#include "particle3d/script/PSParticleSystem3DTranslator.h"

#include "math/Vec3.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

void PSParticleSystem3DTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // A missing node, a non-object node, an unset system or (below) an unnamed object leaves the
  // system untouched.
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT || _system == nullptr) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  if (object->name.empty()) return;
  object->context = _system;
  _system->setName(object->name);

  for (PSAbstractNode* child : object->children) {
    if (child->type == PSAbstractNodeType::OBJECT) {
      processNode(compiler, child);
    } else if (child->type == PSAbstractNodeType::PROPERTY) {
      auto* property = static_cast<PSPropertyAbstractNode*>(child);
      const std::string& name = property->name;
      // Each property has its own defaults; a setter runs only when its read succeeds, so a
      // malformed value keeps the old setting.
      Vec3 scale;
      float scaleVelocity = 0.0f;
      bool keepLocal = false;
      if (name == PS_SCRIPT_KEYWORDS[PSK_SCALE]) {
        if (readVector3(compiler, property, &scale)) {
          _system->setScaleX(scale.x);
          _system->setScaleY(scale.y);
          _system->setScaleZ(scale.z);
        }
      } else if (name == PS_SCRIPT_KEYWORDS[PSK_SCALE_VELOCITY]) {
        if (readReal(compiler, property, &scaleVelocity)) _system->setScaleVelocity(scaleVelocity);
      } else if (name == PS_SCRIPT_KEYWORDS[PSK_KEEP_LOCAL]) {
        if (readBool(compiler, property, &keepLocal)) _system->setKeepLocal(keepLocal);
      }
    } else {
      // Only objects and properties may sit inside a system; any other node is reported as an
      // error, and the loop goes on.
      errorUnexpectedToken(compiler, child);
    }
  }
}

}  // namespace kite

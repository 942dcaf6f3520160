/*
 * Turns a technique object in a particle script into a PSParticleSystem3D node. It attaches the
 * node to the system held as the parent object's context, stores it as this object's context, then
 * walks the children. Child objects go through processNode, so component translators can find the
 * technique. Properties go through translateProperty, and any other node is reported as an
 * unexpected token. Quota properties are checked against fixed limits by readQuota, which ties
 * into the load allowance.
 */
#include "particle3d/script/PSTechniqueTranslator.h"

#include <string>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "particle3d/script/PSMaterial.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

void PSTechniqueTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // Anything other than an object node is ignored without an error.
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  // A technique is a node of the system, counted as it is made.
  _technique = nullptr;
  // When the load allowance refuses, no technique is built and none of the children are read.
  if (LoadAllowance::refused()) return;
  // A local: an object inside may start another translation of this kind.
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  _technique = technique;
  if (technique == nullptr) return;
  // If the parent's context is not a system, the technique stays unattached.
  if (object->parent != nullptr) {
    if (auto* system = dynamic_cast<PSParticleSystem3D*>(object->parent->context)) system->addChild(technique);
  }
  technique->setName(object->name);
  // Must be set before the loop below, or the child components would find no technique.
  object->context = technique;

  for (PSAbstractNode* child : object->children) {
    if (child->type == PSAbstractNodeType::OBJECT) {
      processNode(compiler, child);
    } else if (child->type == PSAbstractNodeType::PROPERTY) {
      auto* property = static_cast<PSPropertyAbstractNode*>(child);
      // A recognised keyword whose value fails to read still counts as handled, so no
      // unexpected-property error follows. Only unknown names are reported here, and the walk
      // continues.
      if (!translateProperty(compiler, property, technique)) errorUnexpectedProperty(compiler, property);
    } else {
      errorUnexpectedToken(compiler, child);
    }
  }
}

bool PSTechniqueTranslator::readQuota(PSScriptCompiler* compiler, PSPropertyAbstractNode* property, uint32_t most,
                                      unsigned int* result) const {
  unsigned int count = 0;
  if (!readUInt(compiler, property, &count)) return false;
  // A count equal to the limit passes. With a limit of 1000, a count of 1000 is kept and 1001 is
  // refused.
  if (count > most) {
    // Inside a load the script is refused whole, as by any budget; outside
    // one the technique keeps the quota it had.
    if (LoadAllowance::active()) {
      return LoadAllowance::refuseFor(property->file, "sets " + property->name + " " + std::to_string(count) +
                                                          ", past the budget of " + std::to_string(most));
    }
    log("%s:%d: %s %u refused, over the budget of %u", property->file.c_str(), static_cast<int>(property->line),
        property->name.c_str(), count, most);
    return false;
  }
  *result = count;
  return true;
}

bool PSTechniqueTranslator::translateProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property,
                                              PSParticleSystem3D* technique) {
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  bool flag = false;
  unsigned int count = 0;
  float real = 0.0f;
  Vec3 vector;
  std::string text;

  if (is(PSK_ENABLED)) {
    if (readBool(compiler, property, &flag)) technique->setEnabled(flag);
  } else if (is(PSK_POSITION)) {
    if (readVector3(compiler, property, &vector)) technique->setPosition3D(vector);
  } else if (is(PSK_KEEP_LOCAL)) {
    if (readBool(compiler, property, &flag)) technique->setKeepLocal(flag);
  } else if (is(PSK_VISUAL_PARTICLE_QUOTA)) {
    // Each quota is checked against its own limit from PSParticleSystem3D.
    if (readQuota(compiler, property, PSParticleSystem3D::kMaxParticles, &count)) technique->setParticleQuota(count);
  } else if (is(PSK_EMITTED_EMITTER_QUOTA)) {
    if (readQuota(compiler, property, PSParticleSystem3D::kMaxEmittedEmitters, &count))
      technique->setEmittedEmitterQuota(count);
  } else if (is(PSK_EMITTED_TECHNIQUE_QUOTA)) {
    if (readQuota(compiler, property, PSParticleSystem3D::kMaxEmittedTechniques, &count))
      technique->setEmittedSystemQuota(count);
  } else if (is(PSK_MATERIAL)) {
    if (readString(compiler, property, &text)) {
      technique->setMaterialName(text);
      // Only a material already loaded gives its blend function.
      if (PSMaterial* material = PSMaterialCache::getInstance()->getMaterial(text))
        technique->setBlendFunc(material->blendFunc);
    }
  } else if (is(PSK_DEFAULT_PARTICLE_WIDTH)) {
    if (readReal(compiler, property, &real)) technique->setDefaultWidth(real);
  } else if (is(PSK_DEFAULT_PARTICLE_HEIGHT)) {
    if (readReal(compiler, property, &real)) technique->setDefaultHeight(real);
  } else if (is(PSK_DEFAULT_PARTICLE_DEPTH)) {
    if (readReal(compiler, property, &real)) technique->setDefaultDepth(real);
  } else if (is(PSK_MAX_VELOCITY)) {
    if (readReal(compiler, property, &real)) technique->setMaxVelocity(real);
  } else if (!(is(PSK_EMITTED_AFFECTOR_QUOTA) || is(PSK_EMITTED_SYSTEM_QUOTA) || is(PSK_LOD_INDEX) ||
               is(PSK_SPATIAL_HASHING_CELL_DIMENSION) || is(PSK_SPATIAL_HASHING_CELL_OVERLAP) ||
               is(PSK_SPATIAL_HASHTABLE_SIZE) || is(PSK_SPATIAL_HASHING_UPDATE_INTERVAL) || is(PSK_USE_ALIAS))) {
    // A name that matches no branch and is not in the ignored list above is rejected, which
    // translate reports as an unexpected property.
    return false;
  }
  // Accepted keywords with no effect end here too.
  return true;
}

}  // namespace kite

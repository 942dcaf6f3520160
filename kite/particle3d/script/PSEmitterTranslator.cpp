/*
 * Builds an emitter from a script object. It draws a load allowance, creates the emitter by type,
 * attaches it to the enclosing technique, then walks the children. Common properties and
 * dynamic-attribute objects are handled here; anything else goes to the type's own translator, and
 * unknown objects fall to generic node processing. `_emitter` names the emitter the helpers write
 * to, so it is set again before each child and cleared at the end.
 */
#include "particle3d/script/PSEmitterTranslator.h"

#include "base/LoadAllowance.h"
#include "math/Quaternion.h"
#include "math/Vec4.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSDynamicAttributeTranslator.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSEmitterManager.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_emitter_translator {

using DynSetter = void (PSEmitter::*)(PSDynamicAttribute*);

// Pairs a keyword with the emitter setter that takes the dynamic attribute parsed from an object
// of that class.
struct DynKeyword {
  PSScriptKeyword keyword;
  DynSetter setter;
};

// The common keywords that take a dynamic attribute, in the order they are
// tested as objects.
constexpr DynKeyword kDynKeywords[] = {
    {PSK_EMISSION_RATE, &PSEmitter::setDynEmissionRate},
    {PSK_TIME_TO_LIVE, &PSEmitter::setDynTotalTimeToLive},
    {PSK_MASS, &PSEmitter::setDynParticleMass},
    {PSK_VELOCITY, &PSEmitter::setDynVelocity},
    {PSK_DURATION, &PSEmitter::setDynDuration},
    {PSK_REPEAT_DELAY, &PSEmitter::setDynRepeatDelay},
    {PSK_ANGLE, &PSEmitter::setDynAngle},
    {PSK_ALL_PARTICLE_DIMENSIONS, &PSEmitter::setDynParticleAllDimensions},
    {PSK_PARTICLE_WIDTH, &PSEmitter::setDynParticleWidth},
    {PSK_PARTICLE_HEIGHT, &PSEmitter::setDynParticleHeight},
    {PSK_PARTICLE_DEPTH, &PSEmitter::setDynParticleDepth},
};

// The emits types by keyword, in emits-type order.
constexpr PSScriptKeyword kEmitsKeywords[] = {PSK_VISUAL_PARTICLE, PSK_TECHNIQUE_PARTICLE, PSK_EMITTER_PARTICLE,
                                              PSK_AFFECTOR_PARTICLE, PSK_SYSTEM_PARTICLE};

}  // namespace ps_emitter_translator

// Leaves `_emitter` null whenever it returns early, so the helpers never act on a stale emitter.
void PSEmitterTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  const std::string type = object->name;
  PSScriptTranslator* typeTranslator = PSEmitterManager::getInstance()->getTranslator(type);
  // Without a registered translator for the type, the object is skipped with no error and no load
  // drawn.
  if (typeTranslator == nullptr) return;
  // Drawn from the load, as affectors are: a refused one is not made, nor
  // anything inside it.
  _emitter = nullptr;
  if (!LoadAllowance::draw(LoadAllowance::Kind::VALUES, kValuesPerObject, object->file)) return;
  // A local: a nested object may start another emitter translation.
  PSEmitter* emitter = PSEmitterManager::getInstance()->createEmitter(type);
  // Set before the null check, so a failed creation still leaves `_emitter` null.
  _emitter = emitter;
  if (emitter == nullptr) return;
  emitter->setEmitterType(type);
  // The emitter joins a technique only when the parent object's context is one; otherwise it is
  // created but not added anywhere.
  if (object->parent != nullptr) {
    if (auto* system = dynamic_cast<PSParticleSystem3D*>(object->parent->context)) system->addEmitter(emitter);
  }
  // Only a first value that is an atom and reads as a string names the emitter; otherwise the name
  // stays as the emitter had it.
  std::string name;
  if (!object->values.empty() && object->values.front()->type == PSAbstractNodeType::ATOM &&
      getString(object->values.front(), &name))
    emitter->setName(name);
  // Nested objects find this emitter as their parent context.
  object->context = emitter;

  for (PSAbstractNode* child : object->children) {
    // Restored before every child, because handling the previous child may have started another
    // emitter translation and cleared `_emitter`.
    _emitter = emitter;
    if (child->type == PSAbstractNodeType::PROPERTY) {
      auto* property = static_cast<PSPropertyAbstractNode*>(child);
      // Common keywords are tried first, so a type translator never receives a common property.
      if (translateCommonProperty(compiler, property)) continue;
      if (!typeTranslator->translateChildProperty(compiler, property)) errorUnexpectedProperty(compiler, property);
    } else if (child->type == PSAbstractNodeType::OBJECT) {
      auto* childObject = static_cast<PSObjectAbstractNode*>(child);
      if (translateCommonObject(compiler, childObject)) continue;
      // An object neither common nor claimed by the type translator is passed to the generic node
      // dispatch rather than reported.
      if (!typeTranslator->translateChildObject(compiler, child)) processNode(compiler, child);
    } else {
      // Anything that is neither a property nor an object is reported as an unexpected token.
      errorUnexpectedToken(compiler, child);
    }
  }
  _emitter = nullptr;
}

// Returns true to mean the object was consumed, even when its attribute could not be built.
bool PSEmitterTranslator::translateCommonObject(PSScriptCompiler* compiler, PSObjectAbstractNode* object) {
  using namespace ps_emitter_translator;
  // A camera-dependency object is accepted and skipped without being read.
  if (object->cls == PS_SCRIPT_KEYWORDS[PSK_CAMERA_DEPENDENCY]) return true;
  // The first entry whose class matches wins; the table is scanned in its declared order.
  for (const DynKeyword& entry : kDynKeywords) {
    if (object->cls != PS_SCRIPT_KEYWORDS[entry.keyword]) continue;
    // Taken before the attribute is translated, so the setter reaches this emitter whatever
    // `_emitter` holds afterwards.
    PSEmitter* emitter = _emitter;
    PSDynamicAttribute* attribute = PSDynamicAttributeTranslator::translateAndTake(compiler, object);
    // A null attribute sets nothing, and the emitter keeps its previous one; a non-null one is
    // handed over and the setter deletes the old attribute.
    if (attribute != nullptr) (emitter->*entry.setter)(attribute);
    return true;
  }
  return false;
}

// Returns true for every common keyword, even when its value fails to read, so a malformed common
// property is dropped rather than passed to the type translator.
bool PSEmitterTranslator::translateCommonProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property) {
  using namespace ps_emitter_translator;
  PSEmitter* emitter = _emitter;
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  const auto& values = property->values;
  bool flag = false;
  float real = 0.0f;
  unsigned int index = 0;
  Vec3 vector;
  Vec4 colour;
  Quaternion quaternion;
  // Validates the value count first, and parses only if that passes; on failure `quaternion` stays
  // at its default and is not applied.
  const auto readQuaternion = [&] {
    return passValidateProperty(compiler, property, name, VAL_QUATERNION) &&
           getQuaternion(values.begin(), values.end(), &quaternion);
  };
  const auto readColour = [&] {
    return passValidateProperty(compiler, property, name, VAL_VECTOR4) &&
           getVector4(values.begin(), values.end(), &colour);
  };

  if (is(PSK_ENABLED)) {
    if (readBool(compiler, property, &flag)) emitter->setEnabled(flag);
  } else if (is(PSK_POSITION)) {
    if (readVector3(compiler, property, &vector)) emitter->setPosition(vector);
  } else if (is(PSK_DIRECTION)) {
    if (readVector3(compiler, property, &vector)) emitter->setParticleDirection(vector);
  } else if (is(PSK_ORIENTATION)) {
    if (readQuaternion()) emitter->setParticleOrientation(quaternion);
  } else if (is(PSK_START_ORIENTATION_RANGE) || is(PSK_RANGE_START_ORIENTATION)) {
    if (readQuaternion()) emitter->setParticleOrientationRangeStart(quaternion);
  } else if (is(PSK_END_ORIENTATION_RANGE) || is(PSK_RANGE_END_ORIENTATION)) {
    if (readQuaternion()) emitter->setParticleOrientationRangeEnd(quaternion);
  } else if (is(PSK_EMISSION_RATE)) {
    // A plain number becomes a fixed dynamic attribute; the emitter takes ownership and deletes
    // any attribute it replaces, whether that one was fixed or came from an object.
    if (readReal(compiler, property, &real)) emitter->setDynEmissionRate(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_TIME_TO_LIVE)) {
    if (readReal(compiler, property, &real)) emitter->setDynTotalTimeToLive(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_MASS)) {
    if (readReal(compiler, property, &real)) emitter->setDynParticleMass(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_START_TEXTURE_COORDS_RANGE) || is(PSK_START_TEXTURE_COORDS)) {
    // Only the low 16 bits are kept, for example 65537 becomes 1.
    if (readUInt(compiler, property, &index)) emitter->setParticleTextureCoordsRangeStart(index % 65536);
  } else if (is(PSK_END_TEXTURE_COORDS_RANGE) || is(PSK_END_TEXTURE_COORDS)) {
    if (readUInt(compiler, property, &index)) emitter->setParticleTextureCoordsRangeEnd(index % 65536);
  } else if (is(PSK_TEXTURE_COORDS)) {
    if (readUInt(compiler, property, &index)) emitter->setParticleTextureCoords(index % 65536);
  } else if (is(PSK_START_COLOUR_RANGE)) {
    if (readColour()) emitter->setParticleColorRangeStart(colour);
  } else if (is(PSK_END_COLOUR_RANGE)) {
    if (readColour()) emitter->setParticleColorRangeEnd(colour);
  } else if (is(PSK_COLOUR)) {
    if (readColour()) emitter->setParticleColor(colour);
  } else if (is(PSK_VELOCITY)) {
    if (readReal(compiler, property, &real)) emitter->setDynVelocity(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_DURATION)) {
    if (readReal(compiler, property, &real)) emitter->setDynDuration(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_REPEAT_DELAY)) {
    if (readReal(compiler, property, &real)) emitter->setDynRepeatDelay(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_EMITS)) {
    // A type and a name; a shorter or longer property is ignored.
    std::string type;
    std::string emitsName;
    // Both values must be present and the first must read as a string; with any other count
    // nothing is set.
    if (values.size() == 2 && values.front()->type == PSAbstractNodeType::ATOM && getString(values.front(), &type)) {
      // The position in `kEmitsKeywords` is the emits-type value, so a match at index 2 sets the
      // emitter-particle type. An unknown type leaves the emits type unchanged.
      for (uint32_t i = 0; i < 5; ++i)
        if (type == PS_SCRIPT_KEYWORDS[kEmitsKeywords[i]]) emitter->setEmitsType(i);
      // The name is set even when the type did not match, and setting it drops any entity resolved
      // under the old name.
      if (values.back()->type == PSAbstractNodeType::ATOM && getString(values.back(), &emitsName))
        emitter->setEmitsName(emitsName);
    }
  } else if (is(PSK_ANGLE)) {
    if (readReal(compiler, property, &real)) emitter->setDynAngle(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_ALL_PARTICLE_DIMENSIONS)) {
    if (readReal(compiler, property, &real)) emitter->setDynParticleAllDimensions(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_PARTICLE_WIDTH)) {
    if (readReal(compiler, property, &real)) emitter->setDynParticleWidth(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_PARTICLE_HEIGHT)) {
    if (readReal(compiler, property, &real)) emitter->setDynParticleHeight(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_PARTICLE_DEPTH)) {
    if (readReal(compiler, property, &real)) emitter->setDynParticleDepth(new PSDynamicAttributeFixed(real));
  } else if (is(PSK_AUTO_DIRECTION)) {
    if (readBool(compiler, property, &flag)) emitter->setAutoDirection(flag);
  } else if (is(PSK_KEEP_LOCAL)) {
    if (readBool(compiler, property, &flag)) emitter->setKeepLocal(flag);
  } else if (is(PSK_FORCE_EMISSION)) {
    if (readBool(compiler, property, &flag)) emitter->setForceEmission(flag);
  } else {
    // Unknown names go back to the caller, which hands them to the type translator.
    return false;
  }
  return true;
}

}  // namespace kite

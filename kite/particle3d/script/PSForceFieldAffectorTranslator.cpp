/*
 * Reads one property of a force field affector and stores it through the matching setter. Each
 * setter runs inside storeOnly, so the field is not generated again as settings arrive one by one.
 * prepare builds it later from all of them. A failed value read, or a name that matches no
 * keyword, returns false without calling a setter. Each value is captured by copy into the lambda
 * handed to storeOnly.
 */
#include "particle3d/script/PSForceFieldAffectorTranslator.h"

#include "particle3d/script/PSComponentProperty.h"
#include "particle3d/script/PSForceFieldAffector.h"

namespace kite {

namespace ps_force_field_translator {

// Runs one setter with generation suppressed: the field is built when the
// technique prepares.
template <typename Setter>
void storeOnly(PSForceFieldAffector* affector, Setter setter) {
  // Afterwards the flag is set to false unconditionally, not restored to what it was before the
  // call.
  affector->setSuppressGeneration(true);
  setter(affector);
  affector->setSuppressGeneration(false);
}

}  // namespace ps_force_field_translator

bool PSForceFieldAffectorTranslator::translateChildProperty(PSScriptCompiler* compiler, PSAbstractNode* node) {
  using ps_force_field_translator::storeOnly;
  using Affector = PSForceFieldAffector;
  PSComponentProperty<Affector> p(node);
  if (!p) return false;
  float real = 0.0f;
  unsigned int count = 0;
  bool flag = false;
  Vec3 vector;
  if (p.is(PSK_FORCEFIELD_TYPE)) {
    uint32_t type = 0;
    // The two keywords map to the two field types; when readChoice fails, the property is
    // rejected.
    if (!p.readChoice(*this, compiler,
                      {{PSK_REALTIME, PSForceField::FF_REALTIME_CALC}, {PSK_MATRIX, PSForceField::FF_MATRIX_CALC}},
                      &type))
      return false;
    storeOnly(p.target, [type](Affector* a) { a->setForceFieldType(type); });
  } else if (p.is(PSK_DELTA)) {
    if (!readReal(compiler, p.property, &real)) return false;
    storeOnly(p.target, [real](Affector* a) { a->setDelta(real); });
  } else if (p.is(PSK_FORCE)) {
    if (!readReal(compiler, p.property, &real)) return false;
    storeOnly(p.target, [real](Affector* a) { a->setScaleForce(real); });
  } else if (p.is(PSK_OCTAVES)) {
    if (!readUInt(compiler, p.property, &count)) return false;
    // Narrowed to 16 bits, so a count above 65535 wraps: 65538 becomes 2.
    storeOnly(p.target, [count](Affector* a) { a->setOctaves(static_cast<uint16_t>(count)); });
  } else if (p.is(PSK_FREQUENCY)) {
    if (!readReal(compiler, p.property, &real)) return false;
    storeOnly(p.target, [real](Affector* a) { a->setFrequency(real); });
  } else if (p.is(PSK_AMPLITUDE)) {
    if (!readReal(compiler, p.property, &real)) return false;
    storeOnly(p.target, [real](Affector* a) { a->setAmplitude(real); });
  } else if (p.is(PSK_PERSISTENCE)) {
    if (!readReal(compiler, p.property, &real)) return false;
    storeOnly(p.target, [real](Affector* a) { a->setPersistence(real); });
  } else if (p.is(PSK_FORCEFIELD_SIZE)) {
    if (!readUInt(compiler, p.property, &count)) return false;
    storeOnly(p.target, [count](Affector* a) { a->setForceFieldSize(count); });
  } else if (p.is(PSK_WORLDSIZE)) {
    if (!readVector3(compiler, p.property, &vector)) return false;
    storeOnly(p.target, [vector](Affector* a) { a->setWorldSize(vector); });
  } else if (p.is(PSK_IGNORE_NEGATIVE_X)) {
    if (!readBool(compiler, p.property, &flag)) return false;
    storeOnly(p.target, [flag](Affector* a) { a->setIgnoreNegativeX(flag); });
  } else if (p.is(PSK_IGNORE_NEGATIVE_Y)) {
    if (!readBool(compiler, p.property, &flag)) return false;
    storeOnly(p.target, [flag](Affector* a) { a->setIgnoreNegativeY(flag); });
  } else if (p.is(PSK_IGNORE_NEGATIVE_Z)) {
    if (!readBool(compiler, p.property, &flag)) return false;
    storeOnly(p.target, [flag](Affector* a) { a->setIgnoreNegativeZ(flag); });
  } else if (p.is(PSK_MOVEMENT)) {
    if (!readVector3(compiler, p.property, &vector)) return false;
    // A zero vector turns movement off, even if a movement frequency was read before it.
    storeOnly(p.target, [vector](Affector* a) { a->setMovement(vector); });
  } else if (p.is(PSK_MOVEMENT_FREQUENCY)) {
    if (!readReal(compiler, p.property, &real)) return false;
    // A value of 0 or less turns movement off; a later non-zero movement vector turns it back on.
    storeOnly(p.target, [real](Affector* a) { a->setMovementFrequency(real); });
  } else {
    // Names that match no keyword return false without touching the affector.
    return false;
  }
  return true;
}

}  // namespace kite

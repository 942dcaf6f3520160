/*
 * Builds one affector from an affector object. It looks up the type by the object's name word,
 * draws one unit of the affector allowance, creates the affector, attaches it to the enclosing
 * system and names it from the first header value. Each child property is tried against the common
 * keywords first, then the type translator. Child objects go to the type translator, or else to
 * the generic node processing.
 */
#include "particle3d/script/PSAffectorTranslator.h"

#include "base/LoadAllowance.h"
#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSAffectorManager.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

void PSAffectorTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  // The type comes from the name word: in "affector Align tail" the type is Align, and tail
  // becomes the affector's name below.
  const std::string type = object->name;
  PSScriptTranslator* typeTranslator = PSAffectorManager::Instance()->getTranslator(type);
  if (typeTranslator == nullptr) return;
  // Each affector is drawn from the load: a small script may list many. A
  // refused one is not made, nor is anything inside it.
  _affector = nullptr;
  if (!LoadAllowance::draw(LoadAllowance::Kind::AFFECTORS, 1, object->file)) return;
  // A local: a nested object may start another affector translation.
  PSAffector* affector = PSAffectorManager::Instance()->createAffector(type);
  _affector = affector;
  if (affector == nullptr) return;
  affector->setAffectorType(type);
  if (object->parent != nullptr) {
    // Only a parent that built a PSParticleSystem3D receives the affector; otherwise it is made
    // but not added to any system.
    if (auto* system = dynamic_cast<PSParticleSystem3D*>(object->parent->context)) system->addAffector(affector);
  }
  std::string name;
  // A header value that is not a plain atom, or no value at all, leaves the name unset.
  if (!object->values.empty() && object->values.front()->type == PSAbstractNodeType::ATOM &&
      getString(object->values.front(), &name))
    affector->setName(name);
  // Stored before the children are read, so nested objects can find the affector through their
  // parent.
  object->context = affector;

  for (PSAbstractNode* child : object->children) {
    // Restored on every iteration because a nested object translated earlier may have left
    // _affector changed.
    _affector = affector;
    if (child->type == PSAbstractNodeType::PROPERTY) {
      auto* property = static_cast<PSPropertyAbstractNode*>(child);
      // Common keywords are handled first, so a type translator never receives enabled, position,
      // mass, specialisation or exclusion.
      if (translateCommonProperty(compiler, property, affector)) continue;
      if (!typeTranslator->translateChildProperty(compiler, property)) errorUnexpectedProperty(compiler, property);
    } else if (child->type == PSAbstractNodeType::OBJECT) {
      if (!typeTranslator->translateChildObject(compiler, child)) processNode(compiler, child);
    } else {
      errorUnexpectedToken(compiler, child);
    }
  }
  _affector = nullptr;
}

bool PSAffectorTranslator::translateCommonProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property,
                                                   PSAffector* affector) {
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  bool flag = false;
  float real = 0.0f;
  Vec3 vector;
  std::string word;
  if (is(PSK_ENABLED)) {
    // A read that fails still counts as handled: the value stays as it was and no error is raised
    // here.
    if (readBool(compiler, property, &flag)) affector->setEnabled(flag);
  } else if (is(PSK_POSITION)) {
    if (readVector3(compiler, property, &vector)) affector->setPosition(vector);
  } else if (is(PSK_MASS_AFFECTOR)) {
    if (readReal(compiler, property, &real)) affector->setMass(real);
  } else if (is(PSK_AFFECT_SPECIALISATION)) {
    if (readString(compiler, property, &word)) {
      // An unrecognised word leaves the specialisation unchanged.
      if (word == PS_SCRIPT_KEYWORDS[PSK_SPECIAL_DEFAULT]) {
        affector->setAffectSpecialisation(PSAffector::AFSP_DEFAULT);
      } else if (word == PS_SCRIPT_KEYWORDS[PSK_SPECIAL_TTL_INCREASE]) {
        affector->setAffectSpecialisation(PSAffector::AFSP_TTL_INCREASE);
      } else if (word == PS_SCRIPT_KEYWORDS[PSK_SPECIAL_TTL_DECREASE]) {
        affector->setAffectSpecialisation(PSAffector::AFSP_TTL_DECREASE);
      }
    }
  } else if (is(PSK_EXCLUDE_EMITTER)) {
    if (passValidatePropertyHasValues(compiler, property, name)) {
      // Every atom value names one emitter, so one line can exclude several; repeats are dropped
      // by addExcludedEmitter.
      for (PSAbstractNode* value : property->values)
        if (value->type == PSAbstractNodeType::ATOM && getString(value, &word)) affector->addExcludedEmitter(word);
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace kite

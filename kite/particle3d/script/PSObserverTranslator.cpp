/*
 * Builds one observer from an observer object node. It looks up the type's translator, draws an
 * allowance from the load, creates the observer, adds it to the enclosing technique and names it,
 * then walks the children. Each property goes to the common handler first and then to the type
 * translator. Child objects go to the type translator or to generic node processing. The observer
 * is stored as the object's context before the walk, because type translators reach it through
 * their parent node's context.
 */
#include "particle3d/script/PSObserverTranslator.h"

#include "base/LoadAllowance.h"
#include "particle3d/script/PSComparisonOperator.h"
#include "particle3d/script/PSObserver.h"
#include "particle3d/script/PSObserverManager.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_observer_translator {

// Particle types by keyword, in particle-type order.
constexpr PSScriptKeyword kParticleTypeKeywords[] = {PSK_VISUAL_PARTICLE, PSK_TECHNIQUE_PARTICLE, PSK_EMITTER_PARTICLE,
                                                     PSK_AFFECTOR_PARTICLE, PSK_SYSTEM_PARTICLE};

}  // namespace ps_observer_translator

void PSObserverTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  // Anything other than an object node is ignored without an error.
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  const std::string type = object->name;
  PSScriptTranslator* typeTranslator = PSObserverManager::Instance()->getTranslator(type);
  // An unknown type name makes the whole object, children included, be skipped without an error.
  if (typeTranslator == nullptr) return;
  // Drawn from the load, as affectors are: a refused one is not made, nor
  // anything inside it.
  _observer = nullptr;
  if (!LoadAllowance::draw(LoadAllowance::Kind::VALUES, kValuesPerObject, object->file)) return;
  // A local: a nested object may start another observer translation.
  PSObserver* observer = PSObserverManager::Instance()->createObserver(type);
  _observer = observer;
  if (observer == nullptr) return;
  observer->setObserverType(type);
  // Only a parent whose context is a technique takes the observer; otherwise it is added to no
  // technique.
  if (object->parent != nullptr) {
    if (auto* technique = dynamic_cast<PSParticleSystem3D*>(object->parent->context)) technique->addObserver(observer);
  }
  std::string name;
  // The name is the object's first value, used only when it reads as a string.
  if (!object->values.empty() && getString(object->values.front(), &name)) observer->setName(name);
  // This must come before the loop, because type translators find the observer by casting
  // node->parent->context.
  object->context = observer;

  for (PSAbstractNode* child : object->children) {
    // Restored on each pass because a nested object handled by processNode may run another
    // observer translation, which overwrites and then clears _observer.
    _observer = observer;
    if (child->type == PSAbstractNodeType::PROPERTY) {
      auto* property = static_cast<PSPropertyAbstractNode*>(child);
      // Common keywords are tried first, so a type translator never sees the four common
      // properties.
      if (translateCommonProperty(compiler, property, observer)) continue;
      // A false return, whether from an unknown name or malformed values, reports the property as
      // unexpected.
      if (!typeTranslator->translateChildProperty(compiler, property)) errorUnexpectedProperty(compiler, property);
    } else if (child->type == PSAbstractNodeType::OBJECT) {
      if (!typeTranslator->translateChildObject(compiler, child)) processNode(compiler, child);
    } else {
      errorUnexpectedToken(compiler, child);
    }
  }
  // Cleared so a later use of this translator does not see a stale observer.
  _observer = nullptr;
}

// Returns true for any of the four common keywords even when the value fails to read. Such a
// property is consumed and never reaches the type translator or the unexpected-property error.
bool PSObserverTranslator::translateCommonProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property,
                                                   PSObserver* observer) {
  const std::string& name = property->name;
  const auto is = [&name](PSScriptKeyword keyword) { return name == PS_SCRIPT_KEYWORDS[keyword]; };
  bool flag = false;
  float real = 0.0f;
  std::string word;
  if (is(PSK_ENABLED)) {
    if (readBool(compiler, property, &flag)) observer->setEnabled(flag);
  } else if (is(PSK_OBSERVE_PARTICLE_TYPE)) {
    if (readString(compiler, property, &word)) {
      uint32_t type = 0;
      // The index of the matching keyword becomes the particle type, so the third keyword gives 2.
      // A word that matches none leaves the observed type unchanged.
      for (PSScriptKeyword keyword : ps_observer_translator::kParticleTypeKeywords) {
        if (word == PS_SCRIPT_KEYWORDS[keyword]) {
          observer->setParticleTypeToObserve(type);
          break;
        }
        ++type;
      }
    }
  } else if (is(PSK_OBSERVE_INTERVAL)) {
    if (readReal(compiler, property, &real)) observer->setObserveInterval(real);
  } else if (is(PSK_OBSERVE_UNTIL_EVENT)) {
    if (readBool(compiler, property, &flag)) observer->setObserveUntilEvent(flag);
  } else {
    return false;
  }
  return true;
}

const PSAbstractNode* PSObserverTranslator::readComparison(const PSPropertyAbstractNode* property,
                                                           uint32_t* comparison) {
  // A property with one or three values leaves *comparison alone and yields null.
  if (property == nullptr || property->values.size() != 2) return nullptr;
  std::string word;
  // A first value that is not a string, or is not one of the three comparison words, also leaves
  // *comparison unchanged, but the threshold node is still returned.
  if (getString(property->values.front(), &word)) {
    if (word == PS_SCRIPT_KEYWORDS[PSK_LESS_THAN]) {
      *comparison = CO_LESS_THAN;
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_GREATER_THAN]) {
      *comparison = CO_GREATER_THAN;
    } else if (word == PS_SCRIPT_KEYWORDS[PSK_EQUALS]) {
      *comparison = CO_EQUALS;
    }
  }
  return property->values.back();
}

}  // namespace kite

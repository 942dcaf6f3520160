/*
 * Reads a behaviour object. It finds its type's translator, draws values from the load allowance,
 * creates the behaviour and registers it with the parent technique. It then stores the behaviour
 * as the node's context and lets the type's translator read each child.
 */
#include "particle3d/script/PSBehaviourTranslator.h"

#include "base/LoadAllowance.h"
#include "particle3d/script/PSBehaviour.h"
#include "particle3d/script/PSBehaviourManager.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

void PSBehaviourTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  const std::string& type = object->name;
  // An object without a type name is skipped without an error.
  if (type.empty()) return;

  PSBehaviourManager* manager = PSBehaviourManager::Instance();
  PSScriptTranslator* typeTranslator = manager->getTranslator(type);
  if (typeTranslator == nullptr) return;
  // Drawn from the load, as affectors are.
  _behaviour = nullptr;
  if (!LoadAllowance::draw(LoadAllowance::Kind::VALUES, kValuesPerObject, object->file)) return;
  _behaviour = manager->createBehaviour(type);
  if (_behaviour == nullptr) return;
  _behaviour->setBehaviourType(type);

  if (object->parent != nullptr) {
    auto* technique = dynamic_cast<PSParticleSystem3D*>(object->parent->context);
    if (technique != nullptr) technique->addBehaviourTemplate(_behaviour);
  }
  // Set before the children are read, so child translators find the behaviour through their
  // parent's context.
  object->context = _behaviour;

  for (PSAbstractNode* child : object->children) {
    if (child->type == PSAbstractNodeType::OBJECT) {
      // Child objects that the type translator refuses go to the general node processing.
      if (!typeTranslator->translateChildObject(compiler, child)) processNode(compiler, child);
    } else if (child->type == PSAbstractNodeType::PROPERTY) {
      if (!typeTranslator->translateChildProperty(compiler, child))
        errorUnexpectedProperty(compiler, static_cast<PSPropertyAbstractNode*>(child));
    } else {
      errorUnexpectedToken(compiler, child);
    }
  }
}

}  // namespace kite

/*
 * Builds an event handler from a script object and attaches it to the enclosing observer. Every
 * child property or object goes to the type's own translator. Unclaimed objects go to the generic
 * node dispatch, and unclaimed properties are reported.
 */
#include "particle3d/script/PSEventHandlerTranslator.h"

#include "base/LoadAllowance.h"
#include "particle3d/script/PSEventHandler.h"
#include "particle3d/script/PSEventHandlerManager.h"
#include "particle3d/script/PSObserver.h"

namespace kite {

void PSEventHandlerTranslator::translate(PSScriptCompiler* compiler, PSAbstractNode* node) {
  if (node == nullptr || node->type != PSAbstractNodeType::OBJECT) return;
  auto* object = static_cast<PSObjectAbstractNode*>(node);
  const std::string type = object->name;
  PSScriptTranslator* typeTranslator = PSEventHandlerManager::Instance()->getTranslator(type);
  // An unknown type is skipped with no error and no load drawn.
  if (typeTranslator == nullptr) return;
  // Drawn from the load, as affectors are.
  _handler = nullptr;
  if (!LoadAllowance::draw(LoadAllowance::Kind::VALUES, kValuesPerObject, object->file)) return;
  PSEventHandler* handler = PSEventHandlerManager::Instance()->createEventHandler(type);
  // Set before the null check, so a failed creation leaves `_handler` null.
  _handler = handler;
  if (handler == nullptr) return;
  handler->setEventHandlerType(type);
  // Without an observer around it the handler is made but kept by nobody.
  if (object->parent != nullptr) {
    if (auto* observer = dynamic_cast<PSObserver*>(object->parent->context)) observer->addEventHandler(handler);
  }
  std::string name;
  // Unlike the emitter name, the first value is not required to be an atom before it is read as a
  // string.
  if (!object->values.empty() && getString(object->values.front(), &name)) handler->setName(name);
  object->context = handler;

  for (PSAbstractNode* child : object->children) {
    // Restored before every child, since handling the previous child may have changed `_handler`.
    _handler = handler;
    if (child->type == PSAbstractNodeType::PROPERTY) {
      if (!typeTranslator->translateChildProperty(compiler, child))
        errorUnexpectedProperty(compiler, static_cast<PSPropertyAbstractNode*>(child));
    } else if (child->type == PSAbstractNodeType::OBJECT) {
      if (!typeTranslator->translateChildObject(compiler, child)) processNode(compiler, child);
    } else {
      errorUnexpectedToken(compiler, child);
    }
  }
  // Cleared so no later call writes to this handler.
  _handler = nullptr;
}

}  // namespace kite

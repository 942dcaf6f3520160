/*
 * Reads the three values of the enable-component property into the handler. A small table maps the
 * component keywords to the handler's kinds, and the handler changes only after the name and the
 * flag have both been read.
 */
#include "particle3d/script/PSDoEnableComponentEventHandlerTranslator.h"

#include <iterator>

#include "particle3d/script/PSDoEnableComponentEventHandler.h"
#include "particle3d/script/PSScriptKeywords.h"

namespace kite {

namespace ps_do_enable_component_translator {

struct ComponentKeyword {
  PSScriptKeyword keyword;
  uint32_t type;
};

// Each component keyword maps to one handler kind, and every entry is compared against the first
// value's word.
constexpr ComponentKeyword kComponentKeywords[] = {
    {PSK_EMITTER_COMPONENT, PSDoEnableComponentEventHandler::CT_EMITTER},
    {PSK_AFFECTOR_COMPONENT, PSDoEnableComponentEventHandler::CT_AFFECTOR},
    {PSK_OBSERVER_COMPONENT, PSDoEnableComponentEventHandler::CT_OBSERVER},
    {PSK_TECHNIQUE_COMPONENT, PSDoEnableComponentEventHandler::CT_TECHNIQUE},
};

}  // namespace ps_do_enable_component_translator

bool PSDoEnableComponentEventHandlerTranslator::translateChildProperty(PSScriptCompiler* /*compiler*/,
                                                                       PSAbstractNode* node) {
  using namespace ps_do_enable_component_translator;
  // The values are read directly with getString and getBoolean rather than through the compiler,
  // so a bad value only returns false.
  if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return false;
  auto* handler = dynamic_cast<PSDoEnableComponentEventHandler*>(node->parent->context);
  if (handler == nullptr) return false;
  auto* property = static_cast<PSPropertyAbstractNode*>(node);
  if (property->name != PS_SCRIPT_KEYWORDS[PSK_ENABLE_COMPONENT]) return false;
  if (property->values.size() != 3) return false;
  auto value = property->values.begin();
  std::string word;
  std::string name;
  bool enabled = false;
  // The kind word is read first but applied only after the other two values succeed. A first value
  // that is not a string, or that matches no keyword, keeps the kind already set, emitter by
  // default.
  const bool wordRead = getString(*value, &word);
  // Nothing changes unless the name and the flag both read.
  if (!getString(*std::next(value), &name) || !getBoolean(*std::next(value, 2), &enabled)) return false;
  if (wordRead) {
    for (const ComponentKeyword& entry : kComponentKeywords)
      if (word == PS_SCRIPT_KEYWORDS[entry.keyword]) handler->setComponentType(entry.type);
  }
  handler->setComponentName(name);
  handler->setComponentEnabled(enabled);
  return true;
}

}  // namespace kite

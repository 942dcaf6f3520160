#pragma once
// What a type translator starts each property with: the property node and
// the component being built (its object's context) as the translator's
// type. Both are null when the node is no property or the component is of
// another type.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "particle3d/script/PSAbstractNode.h"
#include "particle3d/script/PSScriptKeywords.h"
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

template <typename T>
struct PSComponentProperty {
  explicit PSComponentProperty(PSAbstractNode* node) {
    if (node == nullptr || node->type != PSAbstractNodeType::PROPERTY || node->parent == nullptr) return;
    target = dynamic_cast<T*>(node->parent->context);
    if (target != nullptr) property = static_cast<PSPropertyAbstractNode*>(node);
  }
  explicit operator bool() const { return target != nullptr; }
  // Whether the property's name is one of the keywords.
  template <typename... Keywords>
  bool is(Keywords... keywords) const {
    return ((property->name == PS_SCRIPT_KEYWORDS[keywords]) || ...);
  }

  // The value paired with the property's word among `choices`; false,
  // `result` untouched, for another word or a value that is no word.
  bool readChoice(const PSScriptTranslator& translator, PSScriptCompiler* compiler,
                  std::initializer_list<std::pair<PSScriptKeyword, uint32_t>> choices, uint32_t* result) const {
    std::string word;
    if (!translator.readString(compiler, property, &word)) return false;
    for (const auto& choice : choices) {
      if (word != PS_SCRIPT_KEYWORDS[choice.first]) continue;
      *result = choice.second;
      return true;
    }
    return false;
  }

  PSPropertyAbstractNode* property = nullptr;
  T* target = nullptr;
};

}  // namespace kite

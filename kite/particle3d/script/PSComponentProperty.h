#pragma once
// What a type translator starts each property with: the property node and
// the component being built (its object's context) as the translator's
// type. Both are null when the node is no property or the component is of
// another type.
#include <string>

#include "particle3d/script/PSAbstractNode.h"
#include "particle3d/script/PSScriptKeywords.h"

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

  PSPropertyAbstractNode* property = nullptr;
  T* target = nullptr;
};

}  // namespace kite

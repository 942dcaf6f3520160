#pragma once
// Compiles script text without a file, and prints abstract trees as compact
// nested text: atoms as their value, properties as name[v,w], objects as
// cls name(values){child;child}, top-level nodes joined by " | ".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "particle3d/script/PSAbstractNode.h"
#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSScriptLexer.h"
#include "particle3d/script/PSScriptParser.h"

namespace kite {
namespace script_test_support {

// Lexes, parses and converts `text` under the cache key `path`; the
// compiler owns the result (null when the text yields no node).
inline const PSAbstractNodeList* compileText(PSScriptCompiler& compiler, const std::string& text,
                                             const std::string& path = "script.pu") {
  std::vector<PSScriptToken*> tokens;
  PSScriptLexer().tokenize(text, path, tokens);
  PSConcreteNodeList nodes;
  PSScriptParser().parse(nodes, tokens);
  const bool compiled = compiler.compileNodes(nodes, path);
  for (PSConcreteNode* node : nodes) delete node;
  for (PSScriptToken* token : tokens) delete token;
  if (!compiled) return nullptr;
  bool first = true;
  return compiler.compile(path, first);
}

std::string printNode(const PSAbstractNode* node);

inline std::string printList(const PSAbstractNodeList& nodes, const char* separator) {
  std::string text;
  for (const PSAbstractNode* node : nodes) {
    if (node != nodes.front()) text += separator;
    text += printNode(node);
  }
  return text;
}

inline std::string printNode(const PSAbstractNode* node) {
  switch (node->type) {
    case PSAbstractNodeType::ATOM:
      return static_cast<const PSAtomAbstractNode*>(node)->value;
    case PSAbstractNodeType::PROPERTY: {
      auto* property = static_cast<const PSPropertyAbstractNode*>(node);
      return property->name + "[" + printList(property->values, ",") + "]";
    }
    case PSAbstractNodeType::OBJECT: {
      auto* object = static_cast<const PSObjectAbstractNode*>(node);
      std::string text = object->cls;
      if (!object->name.empty()) text += " " + object->name;
      if (!object->values.empty()) text += "(" + printList(object->values, ",") + ")";
      return text + "{" + printList(object->children, ";") + "}";
    }
  }
  return "?";
}

inline std::string printTree(const PSAbstractNodeList* nodes) { return nodes ? printList(*nodes, " | ") : "<null>"; }

// Every node below `parent` points back at it.
inline void expectLinked(const PSAbstractNodeList& nodes, const PSAbstractNode* parent) {
  for (const PSAbstractNode* node : nodes) {
    EXPECT_EQ(node->parent, parent) << printNode(node);
    if (node->type == PSAbstractNodeType::PROPERTY) {
      expectLinked(static_cast<const PSPropertyAbstractNode*>(node)->values, node);
    } else if (node->type == PSAbstractNodeType::OBJECT) {
      expectLinked(static_cast<const PSObjectAbstractNode*>(node)->values, node);
      expectLinked(static_cast<const PSObjectAbstractNode*>(node)->children, node);
    }
  }
}

}  // namespace script_test_support
}  // namespace kite

// Feeds arbitrary bytes to the particle script front end: lexer, parser and
// a compiler of its own per input (the singleton's cache would only grow),
// then walks the tree through the translator base's readers, checks and
// dispatch, and clones and deletes every top-level node.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ScriptFuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "math/Quaternion.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSScriptTranslator.h"
#include "particle3d/script/PSTranslateManager.h"

namespace particle_script_fuzz {

using kite::PSAbstractNode;
using kite::PSAbstractNodeList;
using kite::PSAbstractNodeType;
using kite::PSScriptTranslator;

// Declared ahead because walk and walkNode call each other.
void walk(const PSAbstractNodeList& nodes, const PSAbstractNode* parent, PSScriptTranslator& translator);

void walkNode(PSAbstractNode* node, PSScriptTranslator& translator) {
  // Dispatches on node type, so that every node in the tree goes through the readers, checks or
  // dispatch that fit its kind.
  switch (node->type) {
    case PSAbstractNodeType::ATOM: {
      float f;
      int i;
      unsigned int u;
      bool b;
      std::string s;
      // The numeric reads may refuse an atom that is not a number, and their results are ignored.
      PSScriptTranslator::getFloat(node, &f);
      PSScriptTranslator::getInt(node, &i);
      PSScriptTranslator::getUInt(node, &u);
      // Any atom must read as a boolean and as a string, so a failure of either traps.
      if (!PSScriptTranslator::getBoolean(node, &b) || !PSScriptTranslator::getString(node, &s)) __builtin_trap();
      break;
    }
    case PSAbstractNodeType::PROPERTY: {
      auto* property = static_cast<kite::PSPropertyAbstractNode*>(node);
      // The loop runs one past VAL_QUATERNION, so an out-of-range validation type is passed as
      // well as every known one. A null compiler is given throughout.
      for (int kind = kite::VAL_REAL; kind <= kite::VAL_QUATERNION + 1; ++kind)
        translator.passValidateProperty(nullptr, property, "fuzz", static_cast<kite::PSValidationType>(kind));
      const auto first = property->values.begin();
      const auto end = property->values.end();
      kite::Vec2 v2;
      kite::Vec3 v3;
      kite::Vec4 v4;
      kite::Quaternion q;
      // Each vector reader gets the full value range and its component count. Too few or
      // non-numeric values just make it fail, and the results are not checked.
      PSScriptTranslator::getVector2(first, end, &v2, 2);
      PSScriptTranslator::getVector3(first, end, &v3, 3);
      PSScriptTranslator::getVector4(first, end, &v4, 4);
      PSScriptTranslator::getQuaternion(first, end, &q, 4);
      walk(property->values, property, translator);
      break;
    }
    case PSAbstractNodeType::OBJECT: {
      auto* object = static_cast<kite::PSObjectAbstractNode*>(node);
      // The object is dispatched to the translator with no compiler. Its values and children are
      // then walked with the object as their expected parent.
      translator.processNode(nullptr, object);
      walk(object->values, object, translator);
      walk(object->children, object, translator);
      break;
    }
  }
}

void walk(const PSAbstractNodeList& nodes, const PSAbstractNode* parent, PSScriptTranslator& translator) {
  for (PSAbstractNode* node : nodes) {
    // Parent links must match the list that holds a node: a top-level node has a null parent, and
    // a deeper node has the property or object that holds it.
    if (node == nullptr || node->parent != parent) __builtin_trap();
    walkNode(node, translator);
  }
}

}  // namespace particle_script_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = "fuzz.pu";

  kite::PSScriptCompiler compiler;
  const bool compiled = script_fuzz_support::compileBytes(compiler, text, path);
  if (!compiled) return 0;
  // Now cached: nothing is read from disk.
  bool first = true;
  const kite::PSAbstractNodeList* nodes = compiler.compile(path, first);
  // Since the path is already compiled, the result must be a non-empty list, and the call must
  // have cleared first.
  if (nodes == nullptr || nodes->empty() || first) __builtin_trap();

  kite::PSScriptTranslator translator;
  particle_script_fuzz::walk(*nodes, nullptr, translator);
  for (const kite::PSAbstractNode* node : *nodes) {
    // Clones belong to the caller. Each must match its source in type and value and is deleted at
    // once.
    kite::PSAbstractNode* copy = node->clone();
    if (copy->type != node->type || copy->getValue() != node->getValue()) __builtin_trap();
    delete copy;
  }
  // What the translators made (materials, behaviours) and nobody kept.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}

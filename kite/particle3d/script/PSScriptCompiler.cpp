/*
 * Turns a script file into cached abstract trees. compile reads and lexes the file and parses it
 * into concrete nodes; compileNodes then walks those nodes with visit, which builds atoms,
 * properties and objects and hands each one to place. The walk tracks where it is with _current,
 * the node that receives what is built, and _output, the list for top-level nodes; _output is set
 * only inside compileNodes. Tokens and concrete nodes are deleted once the conversion ends, and
 * only the abstract trees stay, in _compiledFiles under the file's cache key.
 */
#include "particle3d/script/PSScriptCompiler.h"

#include <iterator>
#include <vector>

#include "base/LoadAllowance.h"
#include "particle3d/script/PSScriptLexer.h"
#include "particle3d/script/PSScriptParser.h"
#include "platform/FileUtils.h"
#include "renderer/FileCacheKey.h"

namespace kite {

namespace ps_script_compiler {

// Deletes each top-level node and empties the list, so no deleted pointer stays behind in a cache
// entry.
void deleteTrees(PSAbstractNodeList& nodes) {
  for (PSAbstractNode* node : nodes) delete node;
  nodes.clear();
}

// An object's last two children are its block's braces.
bool isObject(const PSConcreteNode* node) {
  // Fewer than two children cannot hold both braces.
  if (node->children.size() < 2) return false;
  auto last = node->children.rbegin();
  return (*last)->type == PSConcreteNodeType::RBRACE && (*std::next(last))->type == PSConcreteNodeType::LBRACE;
}

}  // namespace ps_script_compiler

PSScriptCompiler::~PSScriptCompiler() {
  for (auto& entry : _compiledFiles) ps_script_compiler::deleteTrees(entry.second);
}

PSScriptCompiler* PSScriptCompiler::getInstance() {
  static PSScriptCompiler instance;
  return &instance;
}

const PSAbstractNodeList* PSScriptCompiler::compile(const std::string& path, bool& isFirstCompile) {
  const std::string key = fileCacheKey(path);
  // Every spelling of a path maps to one key, so a request for the same file under another
  // spelling hits this entry.
  const auto cached = _compiledFiles.find(key);
  if (cached != _compiledFiles.end()) {
    isFirstCompile = false;
    return &cached->second;
  }

  FileUtils* files = FileUtils::getInstance();
  const std::string text =
      files != nullptr ? files->getBoundedStringFromFile(path, FileUtils::kMaxScriptFileSize) : std::string();
  std::vector<PSScriptToken*> tokens;
  PSScriptLexer().tokenize(text, path, tokens);
  // A load refused while the lexer drew its tokens compiles nothing.
  if (LoadAllowance::refused()) {
    for (PSScriptToken* token : tokens) delete token;
    isFirstCompile = true;
    return nullptr;
  }
  PSConcreteNodeList nodes;
  PSScriptParser().parse(nodes, tokens);
  const bool compiled = compileNodes(nodes, key);
  for (PSConcreteNode* node : nodes) delete node;
  for (PSScriptToken* token : tokens) delete token;

  isFirstCompile = true;
  if (!compiled) return nullptr;
  // A refused load forgets what it compiled: the file is read again next
  // time, and the materials it held are translated again.
  LoadAllowance::whenRefused([this, key]() {
    const auto found = _compiledFiles.find(key);
    if (found == _compiledFiles.end()) return;
    ps_script_compiler::deleteTrees(found->second);
    _compiledFiles.erase(found);
  });
  // std::map keeps element addresses stable, so this pointer stays valid until the refusal
  // callback or the destructor erases the entry.
  return &_compiledFiles[key];
}

bool PSScriptCompiler::compileNodes(const PSConcreteNodeList& nodes, const std::string& path) {
  if (nodes.empty()) return false;
  PSAbstractNodeList output;
  // With no current node, place sends every top-level node to the local output list.
  _current = nullptr;
  _output = &output;
  visitList(nodes);
  _output = nullptr;

  // A replaced entry's trees would otherwise be lost.
  PSAbstractNodeList& entry = _compiledFiles[path];
  ps_script_compiler::deleteTrees(entry);
  entry = output;
  return true;
}

void PSScriptCompiler::visitList(const PSConcreteNodeList& nodes) {
  for (const PSConcreteNode* node : nodes) visit(node);
}

void PSScriptCompiler::visit(const PSConcreteNode* node) {
  if (node->children.empty()) {
    auto* atom = new PSAtomAbstractNode(node->file, node->line, _current);
    atom->value = node->token;
    place(atom);
  } else if (!ps_script_compiler::isObject(node)) {
    auto* property = new PSPropertyAbstractNode(node->file, node->line, _current);
    property->name = node->token;
    // Children visited while the property is current become its values. Restoring its parent
    // afterwards returns the walk to the enclosing object or to the top level.
    _current = property;
    visitList(node->children);
    _current = property->parent;
    place(property);
  } else {
    auto* object = new PSObjectAbstractNode(node->file, node->line, _current);
    object->cls = node->token;
    visitObject(node, object);
    place(object);
  }
}

void PSScriptCompiler::visitObject(const PSConcreteNode* node, PSObjectAbstractNode* object) {
  // The second-to-last child is the LBRACE, whose children hold the block's statements. For
  // "emitter Box { ... }" the children are WORD Box, LBRACE and RBRACE, so Box becomes the name
  // and no values are made.
  const PSConcreteNode* block = *std::next(node->children.rbegin());
  auto child = node->children.begin();
  if ((*child)->type == PSConcreteNodeType::WORD) {
    object->name = (*child)->token;
    ++child;
  }
  // The header's other entries become values; a colon is kept as ":" and
  // the names below it are dropped.
  for (; child != node->children.end() && (*child)->type != PSConcreteNodeType::LBRACE; ++child) {
    // These atoms go straight into values rather than through place, so they never join the
    // object's children.
    auto* atom = new PSAtomAbstractNode((*child)->file, (*child)->line, object);
    atom->value = (*child)->token;
    object->values.push_back(atom);
  }
  _current = object;
  visitList(block->children);
  _current = object->parent;
}

void PSScriptCompiler::place(PSAbstractNode* node) {
  if (_current == nullptr) {
    if (_output != nullptr) _output->push_back(node);
    else delete node;  // visit called outside a conversion: nowhere to go
  } else if (_current->type == PSAbstractNodeType::PROPERTY) {
    static_cast<PSPropertyAbstractNode*>(_current)->values.push_back(node);
  } else {
    static_cast<PSObjectAbstractNode*>(_current)->children.push_back(node);
  }
}

}  // namespace kite

#pragma once
// Entry point of the script front end: the path of a particle or material
// script to the abstract syntax tree of that file (lexer, parser, then a
// purely structural conversion). An import arrives as a property "import",
// an assignment as a property "set", a variable reference as an atom that
// still begins with "$", and a colon in an object header as the atom ":".
//
// Results are cached by file (every spelling of a path shares one entry,
// fileCacheKey) and kept for the compiler's life: the singleton evicts only
// what a refused load compiled, so a changed file is not seen again. A file
// that yields no node (missing, empty, only comments) is not cached.
// Separate instances (tests, fuzzing) keep caches of their own.
#include <map>
#include <string>

#include "particle3d/script/PSAbstractNode.h"
#include "particle3d/script/PSConcreteNode.h"

namespace kite {

class PSScriptCompiler {
 public:
  PSScriptCompiler() = default;
  PSScriptCompiler(const PSScriptCompiler&) = delete;
  PSScriptCompiler& operator=(const PSScriptCompiler&) = delete;
  // Deletes every cached tree.
  ~PSScriptCompiler();

  static PSScriptCompiler* getInstance();

  // The cached top-level nodes of `path`, compiled on the first request;
  // null when the file produced no node. `isFirstCompile` is false only
  // when the result came from the cache (nothing was read then).
  const PSAbstractNodeList* compile(const std::string& path, bool& isFirstCompile);

  // Converts a parsed file and stores the result under `path`; false for
  // an empty list, which stores nothing.
  bool compileNodes(const PSConcreteNodeList& nodes, const std::string& path);

  void visit(const PSConcreteNode* node);
  void visitList(const PSConcreteNodeList& nodes);

 private:
  void visitObject(const PSConcreteNode* node, PSObjectAbstractNode* object);
  void place(PSAbstractNode* node);

  std::map<std::string, PSAbstractNodeList> _compiledFiles;
  // Receives the nodes made during a conversion; null at top level.
  PSAbstractNode* _current = nullptr;
  PSAbstractNodeList* _output = nullptr;
};

}  // namespace kite

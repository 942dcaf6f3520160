#pragma once
// The front half of the script fuzz targets: bytes through the lexer and
// the parser into a compiler of the target's own, stored under `path`.
#include <string>
#include <vector>

#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSScriptLexer.h"
#include "particle3d/script/PSScriptParser.h"

namespace script_fuzz_support {

// False when the text yields no node (nothing is stored then).
inline bool compileBytes(kite::PSScriptCompiler& compiler, const std::string& text, const std::string& path) {
  std::vector<kite::PSScriptToken*> tokens;
  kite::PSScriptLexer().tokenize(text, path, tokens);
  kite::PSConcreteNodeList concrete;
  kite::PSScriptParser().parse(concrete, tokens);
  const bool compiled = compiler.compileNodes(concrete, path);
  for (kite::PSConcreteNode* node : concrete) delete node;
  for (kite::PSScriptToken* token : tokens) delete token;
  return compiled;
}

}  // namespace script_fuzz_support

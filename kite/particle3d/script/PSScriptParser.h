#pragma once
// Second stage of the script front end: the token list of one script file
// becomes a forest of concrete nodes. Outside objects it recognises two
// statements, "import target ... source" and "set $variable value", and
// leaves their meaning to the compiler.
//
// Shapes the compiler relies on: a property is a WORD node whose children
// are its values; an object is a WORD node whose last two children are an
// LBRACE (holding the block's statements) and an RBRACE; an import or an
// assignment has exactly two children.
//
// Errors are printed to standard output and parsing goes on; unbalanced
// braces are not reported. A script nested deeper than MAX_DEPTH is refused
// as a whole (a message, and nothing appended), because deleting, compiling
// and cloning the tree all recurse.
#include <vector>

#include "particle3d/script/PSConcreteNode.h"
#include "particle3d/script/PSScriptToken.h"

namespace kite {

class PSScriptParser {
 public:
  // Deepest node of a parsed tree (a top-level node has depth 1). Each
  // nested object takes two levels: its word and its block.
  static constexpr int MAX_DEPTH = 256;

  // Appends the top-level nodes to `nodes`, which the caller owns. The
  // tokens are only read.
  void parse(PSConcreteNodeList& nodes, const std::vector<PSScriptToken*>& tokens);
};

}  // namespace kite

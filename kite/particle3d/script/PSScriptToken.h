#pragma once
// One token of a particle or material script, as the lexer finished it.
#include <cstdint>
#include <string>

namespace kite {

enum class PSScriptTokenType : int32_t {
  LBRACE = 0,    // exactly "{"
  RBRACE = 1,    // exactly "}"
  COLON = 2,     // exactly ":"
  VARIABLE = 3,  // starts with "$"
  WORD = 4,      // anything else
  QUOTE = 5,     // a quoted string, quotes included
  NEWLINE = 6,   // one line end standing for a whole run of them
};

class PSScriptToken {
 public:
  std::string lexeme;
  // The source name handed to the lexer (the script's path).
  std::string file;
  PSScriptTokenType type = PSScriptTokenType::WORD;
  // The line the token ended on, counting from 1.
  int32_t line = 0;
};

}  // namespace kite

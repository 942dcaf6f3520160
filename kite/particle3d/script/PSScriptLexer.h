#pragma once
// First stage of the script front end: the whole text of one script file
// becomes a flat list of tokens (braces, colons, variables, words, quoted
// strings, line ends). Every byte is consumed; the only fault reported is a
// quoted string still open at the end, printed as "Exception" on standard
// output. Comments ("//" to the line end, "/*" to "*/") produce nothing.
//
// Tokens are drawn from the load as they are made (kValuesPerToken values
// each): once the load is refused, the lexer stops where it is.
#include <cstdint>
#include <string>
#include <vector>

#include "particle3d/script/PSScriptToken.h"

namespace kite {

class PSScriptLexer {
 public:
  // A token and the parse nodes made of it keep about 500 bytes, measured.
  static constexpr uint64_t kValuesPerToken = 4;

  // Appends the tokens of `text` to `tokens`; the caller owns (and deletes)
  // them. `source` is copied into every token.
  void tokenize(const std::string& text, const std::string& source, std::vector<PSScriptToken*>& tokens);

  // Classifies one finished lexeme and appends its token. A line end that
  // follows another line end is dropped, so a run of them is one token.
  void setToken(const std::string& lexeme, int line, const std::string& source, std::vector<PSScriptToken*>& tokens);
};

}  // namespace kite

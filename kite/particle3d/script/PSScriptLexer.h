#pragma once
// First stage of the script front end: the whole text of one script file
// becomes a flat list of tokens (braces, colons, variables, words, quoted
// strings, line ends). Every byte is consumed; the only fault reported is a
// quoted string still open at the end, printed as "Exception" on standard
// output. Comments ("//" to the line end, "/*" to "*/") produce nothing.
#include <string>
#include <vector>

#include "particle3d/script/PSScriptToken.h"

namespace kite {

class PSScriptLexer {
 public:
  // Appends the tokens of `text` to `tokens`; the caller owns (and deletes)
  // them. `source` is copied into every token.
  void tokenize(const std::string& text, const std::string& source, std::vector<PSScriptToken*>& tokens);

  // Classifies one finished lexeme and appends its token. A line end that
  // follows another line end is dropped, so a run of them is one token.
  void setToken(const std::string& lexeme, int line, const std::string& source, std::vector<PSScriptToken*>& tokens);
};

}  // namespace kite

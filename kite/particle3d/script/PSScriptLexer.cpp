/*
 * Splits script text into tokens with a byte-at-a-time state machine. READY decides what the next
 * lexeme is, WORD and VAR collect bytes up to a delimiter, QUOTE collects up to the closing quote,
 * and the comment states discard bytes. Each finished lexeme goes through setToken, which
 * classifies it and appends a heap-allocated token. Tokens are charged to the load allowance in
 * batches, and the line counter advances in every state, so a token carries the line it ended on.
 */
#include "particle3d/script/PSScriptLexer.h"

#include <cstdio>
#include <new>

#include "base/LoadAllowance.h"

namespace kite {

namespace ps_script_lexer {

enum class State { READY, COMMENT, MULTICOMMENT, WORD, QUOTE, VAR, POSSIBLECOMMENT };

bool isNewline(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == '\t' || c == ' '; }
bool isDelimiter(char c) { return isNewline(c) || isBlank(c) || c == ':' || c == '{' || c == '}'; }

}  // namespace ps_script_lexer

void PSScriptLexer::tokenize(const std::string& text, const std::string& source, std::vector<PSScriptToken*>& tokens) {
  using namespace ps_script_lexer;
  State state = State::READY;
  std::string lexeme;
  int line = 1;
  char previous = 0;

  // A delimiter ends the word or variable being built: the lexeme goes out,
  // and a newline, brace or colon becomes a token of its own.
  auto endWord = [&](char c) {
    setToken(lexeme, line, source, tokens);
    if (!isBlank(c)) {
      lexeme.assign(1, c);
      setToken(lexeme, line, source, tokens);
    }
    state = State::READY;
  };

  // Drawn a batch at a time, so that a refused load stops the lexer soon.
  constexpr size_t kTokensPerDraw = 4096;
  // Tokens already in the vector were made before this call and are not charged.
  size_t drawnTokens = tokens.size();
  const auto drawTokens = [&]() {
    // With kValuesPerToken of 4, a full batch of 4096 tokens draws 16384 values.
    const uint64_t made = tokens.size() - drawnTokens;
    drawnTokens = tokens.size();
    return LoadAllowance::draw(LoadAllowance::Kind::VALUES, made * kValuesPerToken, source);
  };

  for (const char c : text) {
    // On refusal the lexer returns with the tokens made so far still in the vector, and the caller
    // deletes them.
    if (tokens.size() - drawnTokens >= kTokensPerDraw && !drawTokens()) return;
    switch (state) {
      case State::READY:
        if (c == '/' && previous == '/') {
          lexeme.clear();
          state = State::COMMENT;
        } else if (c == '*' && previous == '/') {
          lexeme.clear();
          state = State::MULTICOMMENT;
        } else if (c == '"') {
          lexeme.assign(1, c);
          state = State::QUOTE;
        } else if (isNewline(c)) {
          lexeme.assign(1, c);
          setToken(lexeme, line, source, tokens);
        } else if (c == '$') {
          lexeme.assign(1, c);
          state = State::VAR;
        } else if (!isBlank(c)) {
          // A brace or colon here starts a word too: it stands alone only
          // when the next byte ends that word.
          lexeme.assign(1, c);
          // A slash might open a comment, so it waits one byte in POSSIBLECOMMENT before it
          // becomes a word.
          state = c == '/' ? State::POSSIBLECOMMENT : State::WORD;
        }
        break;
      case State::COMMENT:
        if (isNewline(c)) state = State::READY;
        break;
      case State::MULTICOMMENT:
        if (c == '/' && previous == '*') state = State::READY;
        break;
      case State::POSSIBLECOMMENT:
        if (c == '/' && previous == '/') {
          lexeme.clear();
          state = State::COMMENT;
          break;
        }
        if (c == '*' && previous == '/') {
          lexeme.clear();
          state = State::MULTICOMMENT;
          break;
        }
        // Any other byte after the slash is handled as the next byte of the word that the slash
        // began.
        [[fallthrough]];
      case State::WORD:
        if (isDelimiter(c)) {
          endWord(c);
        } else {
          lexeme.push_back(c);
          state = State::WORD;
        }
        break;
      case State::VAR:
        if (isDelimiter(c)) endWord(c);
        else lexeme.push_back(c);
        break;
      case State::QUOTE:
        if (c == '\\') {
          // Nothing yet: the next byte decides what the backslash means.
        } else if (c == '"' && previous == '\\') {
          lexeme.push_back(c);
        } else if (c == '"') {
          lexeme.push_back(c);
          setToken(lexeme, line, source, tokens);
          state = State::READY;
        } else if (previous == '\\') {
          lexeme.push_back('\\');
          lexeme.push_back(c);
        } else {
          lexeme.push_back(c);
        }
        break;
    }
    // CR, LF and CR LF each end one line, in every state.
    if (c == '\r' || (c == '\n' && previous != '\r')) ++line;
    previous = c;
  }

  // A word or variable cut off by the end of the text is still emitted, while an open comment
  // simply ends.
  if ((state == State::WORD || state == State::VAR) && !lexeme.empty()) {
    setToken(lexeme, line, source, tokens);
  } else if (state == State::QUOTE) {
    printf("Exception\n");
  }
  // The last partial batch is charged too, even though lexing is already over.
  drawTokens();
}

void PSScriptLexer::setToken(const std::string& lexeme, int line, const std::string& source,
                             std::vector<PSScriptToken*>& tokens) {
  PSScriptTokenType type;
  // Both line-end bytes are classified alike, so "\r\n\n" yields a single NEWLINE token.
  if (lexeme == "\n" || lexeme == "\r") {
    if (!tokens.empty() && tokens.back()->type == PSScriptTokenType::NEWLINE) return;
    type = PSScriptTokenType::NEWLINE;
  } else if (lexeme == "{") {
    type = PSScriptTokenType::LBRACE;
  } else if (lexeme == "}") {
    type = PSScriptTokenType::RBRACE;
  } else if (lexeme == ":") {
    type = PSScriptTokenType::COLON;
  } else if (!lexeme.empty() && lexeme.front() == '$') {
    type = PSScriptTokenType::VARIABLE;
  } else if (lexeme.size() >= 2 && lexeme.front() == '"' && lexeme.back() == '"') {
    type = PSScriptTokenType::QUOTE;
  } else {
    type = PSScriptTokenType::WORD;
  }

  PSScriptToken* token = new (std::nothrow) PSScriptToken();
  // If allocation fails, the lexeme is dropped without a message and lexing goes on.
  if (token == nullptr) return;
  token->lexeme = lexeme;
  token->file = source;
  token->type = type;
  token->line = line;
  tokens.push_back(token);
}

}  // namespace kite

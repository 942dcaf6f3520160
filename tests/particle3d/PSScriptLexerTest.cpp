#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "particle3d/script/PSScriptLexer.h"

namespace kite {
namespace ps_script_lexer_test {

// Tokens as kind[lexeme]line, line ends shown as \n and \r.
std::string describe(const std::vector<PSScriptToken*>& tokens) {
  static const char kinds[] = "LRCVWQN";
  std::string text;
  for (const PSScriptToken* token : tokens) {
    if (!text.empty()) text += ' ';
    text += kinds[static_cast<int>(token->type)];
    text += '[';
    for (char c : token->lexeme) text += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    text += ']' + std::to_string(token->line);
  }
  return text;
}

struct Lexed {
  std::string tokens;
  std::string printed;
};

Lexed lex(const std::string& text) {
  std::vector<PSScriptToken*> tokens;
  testing::internal::CaptureStdout();
  PSScriptLexer().tokenize(text, "a.pu", tokens);
  Lexed result{describe(tokens), testing::internal::GetCapturedStdout()};
  for (PSScriptToken* token : tokens) delete token;
  return result;
}

TEST(PSScriptLexerTest, TextsToTokens) {
  const struct {
    const char* text;
    const char* tokens;
  } cases[] = {
      // Comments: a line comment eats its line end; a block comment eats
      // line ends too, but they still count.
      {"rate 10 // note\nspeed 5", "W[rate]1 W[10]1 W[speed]2 W[5]2"},
      {"abc//x", "W[abc//x]1"},
      {"abc //x\ny", "W[abc]1 W[y]2"},
      {"/*\r\n\n*/a", "W[a]3"},
      {"/*a*//x\ny", "W[y]2"},
      {"/*a*/*b*/c", "W[c]1"},
      {"/*never closed\n{ a }", ""},
      // Braces and colons stand alone only when a delimiter follows them.
      {"{//x", "W[{//x]1"},
      {"{ //x", "L[{]1"},
      {"{abc", "W[{abc]1"},
      {"abc{", "W[abc]1 L[{]1"},
      {"a{b", "W[a]1 L[{]1 W[b]1"},
      {"}}", "R[}]1 R[}]1"},
      {"a:b", "W[a]1 C[:]1 W[b]1"},
      {"$v}", "V[$v]1 R[}]1"},
      {"$ x", "V[$]1 W[x]1"},
      {"ab\"c d\"", "W[ab\"c]1 W[d\"]1"},
      {"a\vb \xc3\xa9\tx", "W[a\vb]1 W[\xc3\xa9]1 W[x]1"},
      // Quotes: a backslash before a quote gives the quote; before anything
      // else the backslash and the byte; a second backslash adds nothing.
      {"\"a\\\"b\"", "Q[\"a\"b\"]1"},
      {"\"a\\nb\"", "Q[\"a\\nb\"]1"},
      {"\"a\\\\b\"", "Q[\"a\\b\"]1"},
      {"\"x\\\\\" y\"", "Q[\"x\" y\"]1"},
      {"\"\"", "Q[\"\"]1"},
      {"a \"x\r\ny\" b", "W[a]1 Q[\"x\\r\\ny\"]2 W[b]2"},
      // Line ends: a run is one token carrying the line it closes; CR, LF
      // and CR LF each count once.
      {"\n\na\r\n\r\nb\rc", "N[\\n]1 W[a]3 N[\\r]3 W[b]5 N[\\r]5 W[c]6"},
      {"a\n\n\nb", "W[a]1 N[\\n]1 W[b]4"},
      // The end of the text.
      {"abc", "W[abc]1"},
      {"a /", "W[a]1"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const Lexed lexed = lex(c.text);
    EXPECT_EQ(lexed.tokens, c.tokens) << "text: " << c.text;
    EXPECT_EQ(lexed.printed, "") << "text: " << c.text;
  }
}

TEST(PSScriptLexerTest, OpenQuoteIsReportedAndDropped) {
  const Lexed lexed = lex("a {\n\"open { b");
  EXPECT_EQ(lexed.tokens, "W[a]1 L[{]1 N[\\n]1");
  EXPECT_EQ(lexed.printed, "Exception\n");
}

TEST(PSScriptLexerTest, TokensCarryTheSourceAndAppendToTheList) {
  std::vector<PSScriptToken*> tokens;
  PSScriptLexer lexer;
  lexer.tokenize("a\n", "first.pu", tokens);
  // A line end right after the earlier call's line end is folded into it.
  lexer.tokenize("\nb", "second.pu", tokens);
  ASSERT_EQ(describe(tokens), "W[a]1 N[\\n]1 W[b]2");
  EXPECT_EQ(tokens[0]->file, "first.pu");
  EXPECT_EQ(tokens[2]->file, "second.pu");
  for (PSScriptToken* token : tokens) delete token;
}

}  // namespace ps_script_lexer_test
}  // namespace kite

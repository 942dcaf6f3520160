/*
 * Checks the particle script compiler from text to trees. It covers how statements, objects,
 * imports and variables parse, and what malformed input prints to standard output while parsing
 * goes on. It also covers the nesting bound, the concrete tree the parser builds from lexer
 * tokens, caching of compiled files by path, deep cloning of abstract nodes, and refusal of
 * oversize files. Most cases run text through compileAndPrint and compare the one-line print of
 * the tree and anything printed along the way.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ScriptTestSupport.h"
#include "base/LoadAllowance.h"
#include "base/Ref.h"
#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSScriptParser.h"
#include "platform/OversizeFile.h"
#include "platform/TempDir.h"

namespace kite {
namespace ps_script_compiler_test {

using script_test_support::compileText;
using script_test_support::expectLinked;
using script_test_support::printTree;

// Holds the printed tree and whatever the compile wrote to standard output.
struct Compiled {
  std::string tree;
  std::string printed;
};

// A new compiler per call, so cases share no state held in a compiler.
Compiled compileAndPrint(const std::string& text) {
  PSScriptCompiler compiler;
  // Standard output is captured only around compileText, so parser messages end up in printed.
  testing::internal::CaptureStdout();
  const PSAbstractNodeList* nodes = compileText(compiler, text);
  const std::string printed = testing::internal::GetCapturedStdout();
  // A null list skips the link check, and printTree shows it as <null>.
  if (nodes != nullptr) expectLinked(*nodes, nullptr);
  return {printTree(nodes), printed};
}

// In the tree notation an object prints its further words in parentheses and its children in
// braces joined by ;, and a property prints as name[values]. Top-level statements are joined by |.
// For example, emitter Box e : base gives emitter Box(e,:){rate[5]}.
TEST(PSScriptCompilerTest, ScriptsToTrees) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"system s1\n{\n  technique t\n  {\n    visual_particle_quota 100\n  }\n}\n",
       "system s1{technique t{visual_particle_quota[100]}}"},
      // The brace may stand on the header's line or on a later one.
      {"system s1 {\n  technique t {\n    visual_particle_quota 100 }\n}",
       "system s1{technique t{visual_particle_quota[100]}}"},
      {"system s1\n\n\n{\ntechnique t\n\n{\nvisual_particle_quota 100\n}\n}",
       "system s1{technique t{visual_particle_quota[100]}}"},
      {"emitter Box e : base {\n rate 5\n}", "emitter Box(e,:){rate[5]}"},
      {"material m : base\n{\n}", "material m(:){}"},
      // A quoted second word is no name: it becomes the first value.
      {"technique \"my tech\" 2 {\n}", "technique(my tech,2){}"},
      {"system {\n}", "system{}"},
      {"enabled\n", "enabled"},
      {"import a from b\nset $x 5\nsystem s {\n  rate $x\n}", "import[a,b] | set[$x,5] | system s{rate[$x]}"},
      {"import \"a b\" from \"c\"", "import[a b,c]"},
      {"import a from b c d\n", "import[a,b] | c[d]"},
      {"a import set\n", "a[import,set]"},
      // A right brace after a property's values closes the enclosing block.
      {"system s {\n rate 5 }\nspeed 3\n", "system s{rate[5]} | speed[3]"},
      {"a 1\n}\nb 2", "a[1] | } | b[2]"},
      {"rate 10 // note\nspeed 5\n", "rate[10,speed,5]"},
      {"p a : b \"c\"\n", "p[a,:[b,\"c\"]]"},
      {"{ \"q\" $v : x 1", "x[1]"},
      {"system s {\n technique {\n  emitter Point {\n   emission_rate dyn_random {\n    min 1\n    max 2\n   }\n  }\n"
       "  affector Scale { xyz_scale 3 }\n }\n}",
       "system s{technique{emitter Point{emission_rate dyn_random{min[1];max[2]}};affector Scale{xyz_scale[3]}}}"},
      {"// only a comment\n/* and a block */", "<null>"},
  };
  // import takes exactly a target and a source, so in import a from b c d the c starts a new
  // statement; keywords later in a line, as in a import set, are plain values.
  for (const auto& c : cases) {
    const Compiled compiled = compileAndPrint(c.text);
    EXPECT_EQ(compiled.tree, c.tree) << "script: " << c.text;
    // None of these scripts prints anything.
    EXPECT_EQ(compiled.printed, "") << "script: " << c.text;
  }
}

// Each case gives the tree still built and the exact text printed; a bad statement does not stop
// the statements after it.
TEST(PSScriptCompilerTest, MalformedStatementsPrintAndGoOn) {
  const struct {
    const char* text;
    const char* tree;
    const char* printed;
  } cases[] = {
      {"set x 5\n", "set[x,5]", "Exception"},
      // The line end stands in for the value and the next word is lost.
      {"set $v\nnext 1\nafter 2", "set[$v,] | 1 | after[2]", "expected variable value at line 1 ScriptParser::parse\n"},
      {"import { from }\n", "import[,]",
       "Except,expected import target at line :1,ScriptParser::parseexpected import source at line :1,ScriptParser::parse"},
      {"\n\nimport a from\nb\nc 1", "import[a,] | c[1]",
       "expected import source at line :3,ScriptParser::parse"},
      {"a : \n\n {\n}", "a(:){}", "expected object identifier at line 1 ScriptParser::parse\n"},
      // Statements cut off by the end of the list are dropped.
      {"x 1\nset", "x[1]", "Exceptionexpected variable value at line 2 ScriptParser::parse\n"},
      {"x 1\nset $v", "x[1]", "expected variable value at line 2 ScriptParser::parse\n"},
      {"x 1\nimport a from", "x[1]", "expected import source at line :2,ScriptParser::parse"},
      {"import",  "<null>",
       "Except,expected import target at line :1,ScriptParser::parseexpected import source at line "
       ":1,ScriptParser::parse"},
  };
  for (const auto& c : cases) {
    const Compiled compiled = compileAndPrint(c.text);
    EXPECT_EQ(compiled.tree, c.tree) << "script: " << c.text;
    EXPECT_EQ(compiled.printed, c.printed) << "script: " << c.text;
  }
}

// nested(2, "rate 1") yields five lines: two o { lines, rate 1, then two closing braces.
std::string nested(int depth, const std::string& inner) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "o {\n";
  text += inner + "\n";
  for (int i = 0; i < depth; ++i) text += "}\n";
  return text;
}

TEST(PSScriptCompilerTest, NestingIsBoundedAndADeeperScriptRefusedWhole) {
  // 120 levels stay within the bound: nothing is printed and the innermost object keeps its
  // property.
  const Compiled deep = compileAndPrint(nested(120, "rate 1"));
  EXPECT_EQ(deep.printed, "");
  EXPECT_NE(deep.tree.find("o{rate[1]}"), std::string::npos);

  const Compiled tooDeep = compileAndPrint("before 1\n" + nested(200, "rate 1"));
  EXPECT_EQ(tooDeep.tree, "<null>");
  EXPECT_EQ(tooDeep.printed, "script.pu: script nested too deeply at line 129 ScriptParser::parse\n");

  // Unclosed braces nest too; the parser stops at the bound.
  std::string open;
  for (int i = 0; i < 100000; ++i) open += "a {\n";
  const Compiled braces = compileAndPrint(open);
  EXPECT_EQ(braces.tree, "<null>");
  EXPECT_EQ(braces.printed, "script.pu: script nested too deeply at line 128 ScriptParser::parse\n");
}

// Parses without the compiler to see the concrete nodes before they become abstract ones.
TEST(PSScriptCompilerTest, ConcreteTreeKeepsQuotesUnderAColonAndBracesLast) {
  std::vector<PSScriptToken*> tokens;
  PSScriptLexer().tokenize("a \"b\" : \"c\" d {\n}\n", "s.pu", tokens);
  PSConcreteNodeList nodes;
  PSScriptParser().parse(nodes, tokens);
  ASSERT_EQ(nodes.size(), 1u);
  const PSConcreteNode* object = nodes.front();
  ASSERT_EQ(object->children.size(), 4u);
  auto child = object->children.begin();
  EXPECT_EQ((*child)->type, PSConcreteNodeType::QUOTE);
  // The quoted word after the object's name is kept without its quotes.
  EXPECT_EQ((*child)->token, "b");
  ++child;
  EXPECT_EQ((*child)->type, PSConcreteNodeType::COLON);
  ASSERT_EQ((*child)->children.size(), 2u);
  // Under the colon the quoted word keeps its quotes, and each child links back to the colon node.
  EXPECT_EQ((*child)->children.front()->token, "\"c\"");
  EXPECT_EQ((*child)->children.front()->parent, *child);
  EXPECT_EQ((*++child)->type, PSConcreteNodeType::LBRACE);
  EXPECT_EQ((*++child)->type, PSConcreteNodeType::RBRACE);
  EXPECT_EQ(object->file, "s.pu");
  // The parser's nodes and the lexer's tokens stay with the caller, which deletes both.
  for (PSConcreteNode* node : nodes) delete node;
  for (PSScriptToken* token : tokens) delete token;
}

// compile sets first to true when it compiled the file on this call.
TEST(PSScriptCompilerTest, CompilesAFileOnceAndCachesByFile) {
  testing_support::TempDir dir;
  const std::string path = dir.write("fire.pu", "system fire\n{\n  keep_local true\n}\n");
  PSScriptCompiler compiler;

  bool first = false;
  const PSAbstractNodeList* nodes = compiler.compile(path, first);
  EXPECT_TRUE(first);
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(printTree(nodes), "system fire{keep_local[true]}");
  // A top-level node carries the file path and the line of its first word.
  EXPECT_EQ(nodes->front()->file, path);
  EXPECT_EQ(nodes->front()->line, 1);
  const PSAbstractNode* system = nodes->front();

  // The file is not read again: a change on disk is not seen.
  dir.write("fire.pu", "system other\n{\n}\n");
  // The same list pointer comes back, with first false.
  EXPECT_EQ(compiler.compile(path, first), nodes);
  EXPECT_FALSE(first);
  EXPECT_EQ(nodes->front(), system);
  EXPECT_EQ(printTree(nodes), "system fire{keep_local[true]}");

  // Every spelling of the file is the same entry.
  EXPECT_EQ(compiler.compile(dir / "./fire.pu", first), nodes);
  EXPECT_FALSE(first);

  // What a refused load compiled is forgotten: read again next time.
  const std::string late = dir.write("late.pu", "system late\n{\n}\n");
  {
    // Inside this scope one draw of more than the whole NODES budget is refused, and the test
    // expects what was compiled in the scope to be dropped once the scope ends.
    kite::LoadAllowance::Scope load("layout.json");
    ASSERT_NE(compiler.compile(late, first), nullptr);
    EXPECT_FALSE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::NODES,
                                           kite::LoadAllowance::budget(kite::LoadAllowance::Kind::NODES) + 1));
  }
  dir.write("late.pu", "system later\n{\n}\n");
  // The file is compiled again from disk: first is true and the new content shows.
  const PSAbstractNodeList* again = compiler.compile(dir / "./late.pu", first);
  EXPECT_TRUE(first);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(printTree(again), "system later{}");
}

TEST(PSScriptCompilerTest, AFileThatYieldsNothingIsNotCached) {
  testing_support::TempDir dir;
  const std::string path = dir / "late.pu";
  PSScriptCompiler compiler;
  bool first = false;
  // A missing file gives null with first true, and is tried again on the next call.
  EXPECT_EQ(compiler.compile(path, first), nullptr);
  EXPECT_TRUE(first);

  dir.write("late.pu", "// nothing yet\n");
  // A file holding only a comment yields no nodes and is not cached either, so the next write is
  // read.
  EXPECT_EQ(compiler.compile(path, first), nullptr);
  EXPECT_TRUE(first);

  dir.write("late.pu", "system late {\n}\n");
  const PSAbstractNodeList* nodes = compiler.compile(path, first);
  EXPECT_TRUE(first);
  EXPECT_EQ(printTree(nodes), "system late{}");
}

// A bare Ref whose address serves as the context to compare against.
class ProbeRef : public Ref {};

TEST(PSScriptCompilerTest, ClonesAreDeepAndOnlyObjectsKeepTheirContext) {
  PSScriptCompiler compiler;
  const PSAbstractNodeList* nodes = compileText(compiler, "system s a {\n  rate 1 2\n  child x {\n  }\n}\n");
  ASSERT_NE(nodes, nullptr);
  auto* system = static_cast<PSObjectAbstractNode*>(nodes->front());
  ProbeRef context;
  // The object, its property and the property's first value all get the same context, so the clone
  // shows which of them keep it.
  system->context = &context;
  system->variables["$v"] = "1";
  system->bases.push_back("base");
  auto* rate = static_cast<PSPropertyAbstractNode*>(system->children.front());
  rate->context = &context;
  rate->values.front()->context = &context;

  PSAbstractNode* copy = system->clone();
  auto* object = static_cast<PSObjectAbstractNode*>(copy);
  EXPECT_EQ(script_test_support::printNode(copy), "system s(a){rate[1,2];child x{}}");
  EXPECT_EQ(object->context, &context);
  EXPECT_EQ(object->variables, system->variables);
  // Variables are copied but bases are not; the top clone has no parent, while its children and
  // values point back to it.
  EXPECT_TRUE(object->bases.empty());
  EXPECT_EQ(object->parent, nullptr);
  expectLinked(object->children, object);
  expectLinked(object->values, object);
  EXPECT_NE(object->children.front(), rate);
  // Property and value clones lose their context; only the object keeps it.
  EXPECT_EQ(object->children.front()->context, nullptr);
  EXPECT_EQ(static_cast<PSPropertyAbstractNode*>(object->children.front())->values.front()->context, nullptr);

  // A clone of an inner node keeps the original parent.
  PSAbstractNode* rateCopy = rate->clone();
  EXPECT_EQ(rateCopy->parent, system);
  // getValue gives a property's name, a value's text and an object's type word.
  EXPECT_EQ(rateCopy->getValue(), "rate");
  EXPECT_EQ(rate->values.front()->getValue(), "1");
  EXPECT_EQ(copy->getValue(), "system");
  // The caller deletes the clones; the compiled list is left as it is.
  delete rateCopy;
  delete copy;
}

TEST(PSScriptCompilerTest, ScriptsAboveTheLimitAreRefusedUnread) {
  testing_support::TempDir dir;
  PSScriptCompiler compiler;
  // A 4 MiB file counts as refused when compile gives null or an empty list.
  testing_support::expectOversizeFileRefused(dir, "huge.pu", 4 * testing_support::kMiB,
                                             [&compiler](const std::string& path) {
                                               bool first = false;
                                               const PSAbstractNodeList* nodes = compiler.compile(path, first);
                                               return nodes == nullptr || nodes->empty();
                                             });
}

}  // namespace ps_script_compiler_test
}  // namespace kite

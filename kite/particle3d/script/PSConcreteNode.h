#pragma once
// A node of the parser's tree, which still mirrors the script text: a
// statement word holds the rest of its line, a block in braces holds its
// statements, a colon holds the names after it. A node owns its children.
#include <cstdint>
#include <list>
#include <string>

namespace kite {

enum class PSConcreteNodeType : int32_t {
  VARIABLE = 0,         // "$name", as read
  VARIABLE_ASSIGN = 1,  // "set" at the start of a statement
  WORD = 2,
  IMPORT = 3,           // "import" at the start of a statement
  QUOTE = 4,            // text without its quotes, except under a colon
  LBRACE = 5,
  RBRACE = 6,
  COLON = 7,
};

class PSConcreteNode;
typedef std::list<PSConcreteNode*> PSConcreteNodeList;

class PSConcreteNode {
 public:
  PSConcreteNode() = default;
  PSConcreteNode(const PSConcreteNode&) = delete;
  PSConcreteNode& operator=(const PSConcreteNode&) = delete;
  // Deletes the whole subtree.
  ~PSConcreteNode();

  std::string token;
  std::string file;
  int32_t line = 0;
  PSConcreteNodeType type = PSConcreteNodeType::WORD;
  PSConcreteNodeList children;
  // Not owned; null for a node of the top-level list.
  PSConcreteNode* parent = nullptr;
};

}  // namespace kite

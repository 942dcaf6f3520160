#include "particle3d/script/PSScriptParser.h"

#include <cstdio>
#include <new>
#include <string>

namespace kite {

namespace ps_script_parser {

using TokenType = PSScriptTokenType;
using NodeType = PSConcreteNodeType;

bool isWordOrQuote(const PSScriptToken* token) {
  return token != nullptr && (token->type == TokenType::WORD || token->type == TokenType::QUOTE);
}

// The text without its first and last character (the quotes).
std::string trimmed(const std::string& text) { return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2); }

int depthOf(const PSConcreteNode* node) {
  int depth = 0;
  for (; node != nullptr; node = node->parent) ++depth;
  return depth;
}

// One run of the parser over one token list.
class Run {
 public:
  Run(PSConcreteNodeList& output, const std::vector<PSScriptToken*>& tokens) : _output(output), _tokens(tokens) {}

  // False when the script was refused (too deep, or out of memory).
  bool parse() {
    while (_index < _tokens.size()) {
      const bool ok = _mode == Mode::READY ? stepReady(*_tokens[_index]) : stepObject(*_tokens[_index]);
      if (!ok) return false;
    }
    return true;
  }

 private:
  enum class Mode { READY, OBJECT };

  const PSScriptToken* at(size_t index) const { return index < _tokens.size() ? _tokens[index] : nullptr; }

  static PSConcreteNode* makeNode(const PSScriptToken& token, NodeType type, const std::string& text) {
    PSConcreteNode* node = new (std::nothrow) PSConcreteNode();
    if (node == nullptr) return nullptr;
    node->token = text;
    node->file = token.file;
    node->line = token.line;
    node->type = type;
    return node;
  }

  // The child a statement takes from a word or quoted string (or, after a
  // message, from whatever token stands in its place).
  static PSConcreteNode* makeValueNode(const PSScriptToken& token) {
    return token.type == TokenType::WORD ? makeNode(token, NodeType::WORD, token.lexeme)
                                         : makeNode(token, NodeType::QUOTE, trimmed(token.lexeme));
  }

  static bool adopt(PSConcreteNode* parent, PSConcreteNode* child) {
    if (child == nullptr) return false;
    child->parent = parent;
    parent->children.push_back(child);
    return true;
  }

  void attachUnder(PSConcreteNode* node, PSConcreteNode* parent) {
    node->parent = parent;
    (parent != nullptr ? parent->children : _output).push_back(node);
  }

  // The node becomes the parent of what follows; every node stays within
  // two levels below the current parent, so this bounds the whole tree.
  bool enter(PSConcreteNode* node) {
    _current = node;
    if (depthOf(node) <= PSScriptParser::MAX_DEPTH - 2) return true;
    printf("%s: script nested too deeply at line %d ScriptParser::parse\n", node->file.c_str(), node->line);
    return false;
  }

  // The right brace is attached under `parent`, which closes its block.
  bool closeBlock(const PSScriptToken& token, PSConcreteNode* parent) {
    PSConcreteNode* node = makeNode(token, NodeType::RBRACE, "}");
    if (node == nullptr) return false;
    attachUnder(node, parent);
    _current = parent != nullptr ? parent->parent : nullptr;
    _mode = Mode::READY;
    ++_index;
    return true;
  }

  // After a statement whose last token was a line end, the following line
  // ends and the first token after them are consumed too.
  void swallowAfterNewline(const PSScriptToken& last) {
    if (last.type != TokenType::NEWLINE) return;
    while (_index < _tokens.size() && _tokens[_index]->type == TokenType::NEWLINE) ++_index;
    if (_index < _tokens.size()) ++_index;
  }

  bool stepReady(const PSScriptToken& token) {
    if (token.type == TokenType::RBRACE) return closeBlock(token, _current != nullptr ? _current->parent : nullptr);
    if (token.type != TokenType::WORD) {
      ++_index;  // only a word starts a statement
      return true;
    }
    if (token.lexeme == "import") return parseImport(token);
    if (token.lexeme == "set") return parseAssignment(token);
    PSConcreteNode* node = makeNode(token, NodeType::WORD, token.lexeme);
    if (node == nullptr) return false;
    attachUnder(node, _current);
    _mode = Mode::OBJECT;
    ++_index;
    return enter(node);
  }

  bool parseImport(const PSScriptToken& token) {
    const PSScriptToken* target = at(_index + 1);
    if (!isWordOrQuote(target)) printf("Except,expected import target at line :%d,ScriptParser::parse", token.line);
    // The token between target and source is not looked at.
    const PSScriptToken* source = at(_index + 3);
    if (!isWordOrQuote(source)) printf("expected import source at line :%d,ScriptParser::parse", token.line);
    if (target == nullptr || source == nullptr) return dropIncomplete();

    PSConcreteNode* node = makeNode(token, NodeType::IMPORT, "import");
    if (node == nullptr) return false;
    attachUnder(node, _current);
    if (!adopt(node, makeValueNode(*target)) || !adopt(node, makeValueNode(*source))) return false;
    _index += 4;
    swallowAfterNewline(*source);
    return true;
  }

  bool parseAssignment(const PSScriptToken& token) {
    const PSScriptToken* variable = at(_index + 1);
    if (variable == nullptr || variable->type != TokenType::VARIABLE) printf("Exception");
    const PSScriptToken* value = at(_index + 2);
    if (!isWordOrQuote(value)) printf("expected variable value at line %d ScriptParser::parse\n", token.line);
    if (variable == nullptr || value == nullptr) return dropIncomplete();

    PSConcreteNode* node = makeNode(token, NodeType::VARIABLE_ASSIGN, "set");
    if (node == nullptr) return false;
    attachUnder(node, _current);
    if (!adopt(node, makeNode(*variable, NodeType::VARIABLE, variable->lexeme)) ||
        !adopt(node, makeValueNode(*value)))
      return false;
    _index += 3;
    swallowAfterNewline(*value);
    return true;
  }

  // A statement cut off by the end of the list is dropped, after its
  // message; nothing past the list is read.
  bool dropIncomplete() {
    _index = _tokens.size();
    return true;
  }

  bool stepObject(const PSScriptToken& token) {
    switch (token.type) {
      case TokenType::LBRACE: {
        PSConcreteNode* node = makeNode(token, NodeType::LBRACE, "{");
        if (node == nullptr) return false;
        attachUnder(node, _current);
        _mode = Mode::READY;
        ++_index;
        return enter(node);
      }
      case TokenType::RBRACE: {
        // A brace after a property's values closes the block holding it.
        PSConcreteNode* parent = _current != nullptr ? _current->parent : nullptr;
        if (parent != nullptr && parent->type == NodeType::LBRACE && parent->parent != nullptr) parent = parent->parent;
        return closeBlock(token, parent);
      }
      case TokenType::COLON:
        return parseColon(token);
      case TokenType::VARIABLE:
        return attachLeaf(makeNode(token, NodeType::VARIABLE, token.lexeme));
      case TokenType::WORD:
        return attachLeaf(makeNode(token, NodeType::WORD, token.lexeme));
      case TokenType::QUOTE:
        return attachLeaf(makeNode(token, NodeType::QUOTE, trimmed(token.lexeme)));
      case TokenType::NEWLINE: {
        size_t next = _index + 1;
        while (next < _tokens.size() && _tokens[next]->type == TokenType::NEWLINE) ++next;
        // A header may have its brace on a later line; otherwise the
        // statement is complete.
        if (next >= _tokens.size() || _tokens[next]->type != TokenType::LBRACE) {
          _mode = Mode::READY;
          _current = _current != nullptr ? _current->parent : nullptr;
        }
        ++_index;
        return true;
      }
    }
    ++_index;
    return true;
  }

  bool attachLeaf(PSConcreteNode* node) {
    if (node == nullptr) return false;
    attachUnder(node, _current);
    ++_index;
    return true;
  }

  // The names after a colon (line ends before them skipped) become its
  // children, quotes kept.
  bool parseColon(const PSScriptToken& token) {
    PSConcreteNode* node = makeNode(token, NodeType::COLON, ":");
    if (node == nullptr) return false;
    attachUnder(node, _current);
    size_t next = _index + 1;
    while (next < _tokens.size() && _tokens[next]->type == TokenType::NEWLINE) ++next;
    if (!isWordOrQuote(at(next))) printf("expected object identifier at line %d ScriptParser::parse\n", token.line);
    for (; isWordOrQuote(at(next)); ++next) {
      const PSScriptToken& name = *_tokens[next];
      const NodeType type = name.type == TokenType::WORD ? NodeType::WORD : NodeType::QUOTE;
      if (!adopt(node, makeNode(name, type, name.lexeme))) return false;
    }
    _index = next;
    return true;
  }

  PSConcreteNodeList& _output;
  const std::vector<PSScriptToken*>& _tokens;
  size_t _index = 0;
  Mode _mode = Mode::READY;
  PSConcreteNode* _current = nullptr;
};

}  // namespace ps_script_parser

void PSScriptParser::parse(PSConcreteNodeList& nodes, const std::vector<PSScriptToken*>& tokens) {
  const size_t before = nodes.size();
  if (ps_script_parser::Run(nodes, tokens).parse()) return;
  // Refused: take back everything this call appended.
  while (nodes.size() > before) {
    delete nodes.back();
    nodes.pop_back();
  }
}

}  // namespace kite

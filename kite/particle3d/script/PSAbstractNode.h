#pragma once
// The abstract syntax tree of a compiled particle or material script:
// objects (a class keyword, an optional name, header values and a block of
// children), properties (a keyword and its values) and atoms (one word).
// Translators read it and store what they built from a node in its
// `context`, where the translator of the enclosing object finds it.
//
// A node owns what hangs below it. Every tree comes from the parser, whose
// depth bound keeps the recursive delete and `clone` safe.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace kite {

class Ref;
class PSAbstractNode;
typedef std::list<PSAbstractNode*> PSAbstractNodeList;

enum class PSAbstractNodeType : int32_t { ATOM = 1, OBJECT = 2, PROPERTY = 3 };

class PSAbstractNode {
 public:
  PSAbstractNode(const std::string& file, int32_t line, PSAbstractNodeType type, PSAbstractNode* parent)
      : file(file), line(line), type(type), parent(parent) {}
  PSAbstractNode(const PSAbstractNode&) = delete;
  PSAbstractNode& operator=(const PSAbstractNode&) = delete;
  virtual ~PSAbstractNode() = default;

  // A deep copy; the caller owns it.
  virtual PSAbstractNode* clone() const = 0;
  // The node's characteristic text: an atom's value, a property's name,
  // an object's class.
  virtual std::string getValue() const = 0;

  std::string file;
  int32_t line;
  PSAbstractNodeType type;
  // Not owned; null for a top-level node.
  PSAbstractNode* parent;
  // The engine object a translator built from this node; not owned.
  Ref* context = nullptr;
};

class PSAtomAbstractNode : public PSAbstractNode {
 public:
  PSAtomAbstractNode(const std::string& file, int32_t line, PSAbstractNode* parent)
      : PSAbstractNode(file, line, PSAbstractNodeType::ATOM, parent) {}

  PSAbstractNode* clone() const override;
  std::string getValue() const override { return value; }

  std::string value;
  uint32_t id = 0;
};

class PSPropertyAbstractNode : public PSAbstractNode {
 public:
  PSPropertyAbstractNode(const std::string& file, int32_t line, PSAbstractNode* parent)
      : PSAbstractNode(file, line, PSAbstractNodeType::PROPERTY, parent) {}
  ~PSPropertyAbstractNode() override;

  PSAbstractNode* clone() const override;
  std::string getValue() const override { return name; }

  std::string name;
  uint32_t id = 0;
  // Atoms, or properties where a value had names of its own (a colon).
  PSAbstractNodeList values;
};

class PSObjectAbstractNode : public PSAbstractNode {
 public:
  PSObjectAbstractNode(const std::string& file, int32_t line, PSAbstractNode* parent)
      : PSAbstractNode(file, line, PSAbstractNodeType::OBJECT, parent) {}
  ~PSObjectAbstractNode() override;

  // Keeps `context`, unlike the other clones; `bases` and `overrides` are
  // not copied.
  PSAbstractNode* clone() const override;
  std::string getValue() const override { return cls; }

  // Never filled by the compiler: there is no variable or inheritance
  // processing.
  std::map<std::string, std::string> variables;
  // The second header word when it is a plain word, otherwise empty.
  std::string name;
  // The first header word, the class keyword ("system", "emitter", ...).
  std::string cls;
  std::vector<std::string> bases;
  uint32_t id = 0;
  bool abstract = false;
  // The statements of the block.
  PSAbstractNodeList children;
  // The header words after the name (all of them when there is no name).
  PSAbstractNodeList values;
  PSAbstractNodeList overrides;
};

}  // namespace kite

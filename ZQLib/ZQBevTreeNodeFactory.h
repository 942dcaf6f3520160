#pragma once
// Makes a node under a parent: constructs it with the parent and no
// precondition, names it and appends it to the parent, which owns it from
// then on. A root is constructed directly instead. The parent must not be
// null; when it has no free slot the new node is deleted and null comes back.
#include <string>

#include "ZQBevTreeNode.h"
#include "ZQBevTreeNodePrioritySelector.h"
#include "ZQBevTreeNodeSequence.h"

class ZQBevTreeNodeFactory {
 public:
  static ZQBevTreeNodeSequence* createSequenceNode(ZQBevTreeNode* parent, const std::string& name) {
    return attach(new ZQBevTreeNodeSequence(parent, nullptr), parent, name);
  }
  static ZQBevTreeNodePrioritySelector* createPrioritySelectorNode(ZQBevTreeNode* parent,
                                                                   const std::string& name) {
    return attach(new ZQBevTreeNodePrioritySelector(parent, nullptr), parent, name);
  }
  // Leaf is a concrete ZQBevTreeNodeTerminal constructed from (parent,
  // precondition).
  template <class Leaf>
  static Leaf* createTeminalNode(ZQBevTreeNode* parent, const std::string& name) {
    return attach(new Leaf(parent, nullptr), parent, name);
  }

 private:
  template <class Node>
  static Node* attach(Node* node, ZQBevTreeNode* parent, const std::string& name) {
    node->setName(name);
    if (parent->addChildNode(node)) return node;
    delete node;
    return nullptr;
  }
};

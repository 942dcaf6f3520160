/*
 * Deep copying and deletion for the particle script's abstract nodes. Each property node and
 * object node owns the nodes in its lists and deletes them in its destructor. clone copies those
 * lists recursively and points every copied child at its new parent.
 */
#include "particle3d/script/PSAbstractNode.h"

namespace kite {

namespace ps_abstract_node {

void deleteAll(PSAbstractNodeList& nodes) {
  // Clearing after the deletes leaves no dangling pointers in the list.
  for (PSAbstractNode* node : nodes) delete node;
  nodes.clear();
}

void cloneInto(const PSAbstractNodeList& from, PSAbstractNodeList& to, PSAbstractNode* parent) {
  // Appends to `to` without clearing it first.
  for (const PSAbstractNode* node : from) {
    PSAbstractNode* copy = node->clone();
    // Rebinds the copy to the new tree, because clone itself copies the original's parent.
    copy->parent = parent;
    to.push_back(copy);
  }
}

}  // namespace ps_abstract_node

PSAbstractNode* PSAtomAbstractNode::clone() const {
  auto* copy = new PSAtomAbstractNode(file, line, parent);
  copy->value = value;
  // An atom has no child lists, so copying its fields makes the copy complete.
  copy->id = id;
  return copy;
}

PSPropertyAbstractNode::~PSPropertyAbstractNode() { ps_abstract_node::deleteAll(values); }

PSAbstractNode* PSPropertyAbstractNode::clone() const {
  auto* copy = new PSPropertyAbstractNode(file, line, parent);
  copy->name = name;
  copy->id = id;
  ps_abstract_node::cloneInto(values, copy->values, copy);
  return copy;
}

PSObjectAbstractNode::~PSObjectAbstractNode() {
  ps_abstract_node::deleteAll(children);
  ps_abstract_node::deleteAll(values);
  // overrides are owned and deleted as well, although clone does not copy them.
  ps_abstract_node::deleteAll(overrides);
}

PSAbstractNode* PSObjectAbstractNode::clone() const {
  auto* copy = new PSObjectAbstractNode(file, line, parent);
  copy->context = context;
  copy->variables = variables;
  copy->name = name;
  copy->cls = cls;
  copy->id = id;
  copy->abstract = abstract;
  ps_abstract_node::cloneInto(children, copy->children, copy);
  ps_abstract_node::cloneInto(values, copy->values, copy);
  // context and variables are assigned as whole values, while children and values are cloned node
  // by node.
  return copy;
}

}  // namespace kite

#pragma once
// The components attached to one node. Components are not kept yet: the
// container stays empty and refuses additions.
#include <string>

namespace kite {

class Component;
class Node;

class ComponentContainer {
 public:
  explicit ComponentContainer(Node* owner) : _owner(owner) {}

  Component* get(const std::string& name) const;
  bool add(Component* component);
  bool remove(const std::string& name);
  bool remove(Component* component);
  void removeAll();
  void visit(float delta);
  void onEnter();
  void onExit();
  bool isEmpty() const { return true; }

 private:
  Node* _owner;  // not retained: the owner holds the container
};

}  // namespace kite

#pragma once
// The components attached to one node, by name: at most one per name. The
// map retains every component it holds; it exists from the first add until
// removeAll.
#include <string>

#include "base/Map.h"

namespace kite {

class Component;
class Node;

class ComponentContainer {
 public:
  explicit ComponentContainer(Node* owner) : _owner(owner) {}
  // Releases the components without telling them (no onRemove).
  virtual ~ComponentContainer();

  // Null when no component has the name.
  virtual Component* get(const std::string& name) const;
  // False, changing nothing, when the name is taken.
  virtual bool add(Component* component);
  // False when nothing was removed.
  virtual bool remove(const std::string& name);
  virtual bool remove(Component* component);
  // Detaches every component, drops the map and cancels the owner's
  // per-frame update.
  virtual void removeAll();
  // Updates every component, enabled or not.
  virtual void visit(float delta);
  virtual void onEnter();
  virtual void onExit();

  bool isEmpty() const { return _components == nullptr || _components->empty(); }

 private:
  using ComponentMap = Map<std::string, Component*>;

  void removeEntry(ComponentMap::const_iterator position);

  ComponentMap* _components = nullptr;  // owned; absent until the first add
  Node* _owner;                         // not retained: the owner holds the container

  ComponentContainer(const ComponentContainer&) = delete;
  ComponentContainer& operator=(const ComponentContainer&) = delete;
};

}  // namespace kite

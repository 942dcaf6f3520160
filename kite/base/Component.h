#pragma once
// kite::Component: a named piece of behaviour attached to a node without
// subclassing it. The node forwards its enter, exit and per-frame update to
// every component it carries; subclasses override those hooks.
#include <string>

#include "base/Ref.h"

namespace kite {

class Node;

class Component : public Ref {
 public:
  static Component* create();

  ~Component() override = default;

  virtual bool init();
  virtual void onEnter();
  virtual void onExit();
  virtual void onAdd();
  virtual void onRemove();
  virtual void update(float delta);
  virtual bool serialize(void* data);
  // Stored and reported only; the container updates disabled components too.
  virtual bool isEnabled() const { return _enabled; }
  virtual void setEnabled(bool enabled) { _enabled = enabled; }

  const std::string& getName() const { return _name; }
  void setName(const std::string& name) { _name = name; }
  Node* getOwner() const { return _owner; }
  // Set by the container on add, cleared on remove.
  void setOwner(Node* owner) { _owner = owner; }

 protected:
  Component();

  Node* _owner = nullptr;  // not retained
  std::string _name;
  bool _enabled = true;
  int _scriptType;

 private:
  // Tells a script engine of type 2 about a hook; nothing otherwise.
  void sendScriptHook(int action);

  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
};

}  // namespace kite

/*
 * Keeps a node's components in a name-keyed map that is created on the first add, and drives their
 * lifecycle hooks. add sets the owner and then calls onAdd; each removal calls onRemove and then
 * clears the owner before the map entry is dropped. enter, exit and the per-frame visit are
 * forwarded to every entry in map order.
 */
#include "base/ComponentContainer.h"

#include "base/Component.h"
#include "base/Node.h"

namespace kite {

ComponentContainer::~ComponentContainer() { delete _components; }

Component* ComponentContainer::get(const std::string& name) const {
  return _components != nullptr ? _components->at(name) : nullptr;
}

bool ComponentContainer::add(Component* component) {
  if (component == nullptr) return false;
  if (_components == nullptr) _components = new ComponentMap();
  // A name already in use makes add fail before anything on the component is touched, so the
  // earlier component keeps its slot.
  if (_components->at(component->getName()) != nullptr) return false;

  // The owner is set before insertion and onAdd, so onAdd can already reach the node.
  component->setOwner(_owner);
  _components->insert(component->getName(), component);
  component->onAdd();
  return true;
}

bool ComponentContainer::remove(const std::string& name) {
  if (_components == nullptr) return false;
  auto it = _components->find(name);
  if (it == _components->end()) return false;
  removeEntry(it);
  return true;
}

bool ComponentContainer::remove(Component* component) {
  if (_components == nullptr) return false;
  for (auto it = _components->cbegin(); it != _components->cend(); ++it) {
    // Matched by pointer identity, so a different component that shares the name is left alone.
    if (it->second == component) {
      removeEntry(it);
      return true;
    }
  }
  return false;
}

void ComponentContainer::removeEntry(ComponentMap::const_iterator position) {
  Component* component = position->second;
  // Both hooks run before the erase, because erasing releases the component and may free it.
  component->onRemove();
  component->setOwner(nullptr);
  _components->erase(position);  // releases the component
}

void ComponentContainer::removeAll() {
  if (_components == nullptr) return;
  for (const auto& entry : *_components) {
    entry.second->onRemove();
    entry.second->setOwner(nullptr);
  }
  delete _components;  // releases every component
  _components = nullptr;
  // Removing the last components also stops the node's per-frame update, which would otherwise
  // keep calling visit on an empty container.
  if (_owner != nullptr) _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta) {
  if (_components == nullptr) return;
  // A component must not be able to destroy the owner midway.
  if (_owner != nullptr) _owner->retain();
  for (const auto& entry : *_components) entry.second->update(delta);
  if (_owner != nullptr) _owner->release();
}

void ComponentContainer::onEnter() {
  if (_components == nullptr) return;
  for (const auto& entry : *_components) entry.second->onEnter();
}

void ComponentContainer::onExit() {
  if (_components == nullptr) return;
  for (const auto& entry : *_components) entry.second->onExit();
}

}  // namespace kite

#include "base/ComponentContainer.h"

namespace kite {

Component* ComponentContainer::get(const std::string&) const { return nullptr; }
bool ComponentContainer::add(Component*) { return false; }
bool ComponentContainer::remove(const std::string&) { return false; }
bool ComponentContainer::remove(Component*) { return false; }
void ComponentContainer::removeAll() {}
void ComponentContainer::visit(float) {}
void ComponentContainer::onEnter() {}
void ComponentContainer::onExit() {}

}  // namespace kite

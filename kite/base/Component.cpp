#include "base/Component.h"

#include <new>
#include <utility>

#include "base/ScriptSupport.h"

namespace kite {

namespace component_detail {
// Event kind of a component hook delivered to a script engine; its data is
// a pair of the component and the address of the hook's action code.
constexpr int kScriptComponentEvent = 10;

enum HookAction { kEnter = 0, kExit = 1, kAdd = 2, kRemove = 3, kUpdate = 4 };
}  // namespace component_detail

Component::Component() {
  ScriptEngine* engine = ScriptEngineManager::getInstalledEngine();
  _scriptType = engine != nullptr ? engine->scriptType() : kScriptTypeNone;
}

Component* Component::create() {
  auto* component = new (std::nothrow) Component();
  if (component != nullptr && component->init()) {
    component->autorelease();
    return component;
  }
  delete component;
  return nullptr;
}

bool Component::init() { return true; }

void Component::onEnter() { sendScriptHook(component_detail::kEnter); }

void Component::onExit() { sendScriptHook(component_detail::kExit); }

void Component::onAdd() { sendScriptHook(component_detail::kAdd); }

void Component::onRemove() { sendScriptHook(component_detail::kRemove); }

void Component::update(float) { sendScriptHook(component_detail::kUpdate); }

bool Component::serialize(void*) { return true; }

void Component::sendScriptHook(int action) {
  if (_scriptType != kScriptType2) return;
  ScriptEngine* engine = ScriptEngineManager::getInstalledEngine();
  if (engine == nullptr) return;
  if (engine->calledFromScript()) {
    engine->clearCalledFromScript();
    return;
  }
  std::pair<Component*, int*> data(this, &action);
  ScriptEvent event{component_detail::kScriptComponentEvent, &data};
  engine->deliverEvent(event);
}

}  // namespace kite

/*
 * Keeps the lazily created script engine manager in a file-level pointer and turns node lifecycle
 * calls into events delivered to the installed engine. getInstalledEngine reads that pointer
 * without creating the manager, so each hook does nothing while no manager or engine exists. The
 * two type-2 hooks differ on a call made from script: one clears the engine's flag before
 * answering false, the extended one leaves the flag set.
 */
#include "base/ScriptSupport.h"

namespace kite {

namespace script_support_detail {
ScriptEngineManager* sharedManager = nullptr;

int sendNodeEvent(ScriptEngine* engine, Node* node, int action) {
  // Event and payload live on this stack frame, so the engine may use the pointer only during
  // deliverEvent.
  ScriptNodeEventData data{node, action};
  ScriptEvent event{kScriptNodeEvent, &data};
  return engine->deliverEvent(event);
}
}  // namespace script_support_detail

ScriptEngineManager* ScriptEngineManager::getInstance() {
  if (script_support_detail::sharedManager == nullptr) {
    script_support_detail::sharedManager = new ScriptEngineManager();
  }
  return script_support_detail::sharedManager;
}

void ScriptEngineManager::destroyInstance() {
  // Deleting null does nothing, so a second call is harmless; the reset lets getInstance build a
  // fresh manager afterwards.
  delete script_support_detail::sharedManager;
  script_support_detail::sharedManager = nullptr;
}

ScriptEngine* ScriptEngineManager::getInstalledEngine() {
  ScriptEngineManager* manager = script_support_detail::sharedManager;
  return manager ? manager->_scriptEngine : nullptr;
}

ScriptEngineManager::~ScriptEngineManager() { delete _scriptEngine; }

void ScriptEngineManager::sendNodeEventForScriptType1(Node* node, int action) {
  ScriptEngine* engine = getInstalledEngine();
  if (engine) script_support_detail::sendNodeEvent(engine, node, action);
}

bool ScriptEngineManager::sendNodeEventForScriptType2(Node* node, int action) {
  ScriptEngine* engine = getInstalledEngine();
  if (engine == nullptr) return false;
  if (engine->calledFromScript()) {
    engine->clearCalledFromScript();
    return false;
  }
  return script_support_detail::sendNodeEvent(engine, node, action) != 0;
}

bool ScriptEngineManager::sendNodeEventForScriptType2Extended(Node* node, int action) {
  ScriptEngine* engine = getInstalledEngine();
  if (engine == nullptr) return false;
  if (engine->calledFromScript()) return false;
  return script_support_detail::sendNodeEvent(engine, node, action) != 0;
}

}  // namespace kite

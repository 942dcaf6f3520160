#pragma once
// Hooks for an optional script engine. No engine is ever installed in this
// engine build, so every hook is inert; objects record script type 0 and
// never call them. The interface still fixes what a script type means.

namespace kite {

class Node;
class Ref;

// What an object records as its script type: the installed engine's type,
// or none when no engine is installed.
enum ScriptType { kScriptTypeNone = 0, kScriptType1 = 1, kScriptType2 = 2 };

// Kinds of event delivered to an engine.
enum ScriptEventType {
  kScriptNodeEvent = 0,
  kScriptUpdateEvent = 3,  // a node's per-frame update for a script handler
  kScriptRestartEvent = 11,
};

// Action codes carried by a node event.
enum ScriptNodeAction {
  kScriptNodeEnter = 0,
  kScriptNodeExit = 1,
  kScriptNodeEnterTransitionFinished = 2,
  kScriptNodeExitTransitionStarted = 3,
  kScriptNodeCleanup = 4,
};

struct ScriptNodeEventData {
  Node* node;
  int action;
};

struct ScriptEvent {
  int kind;
  void* data;
};

// The engine side: implemented only by an installed script engine.
class ScriptEngine {
 public:
  virtual ~ScriptEngine() = default;
  virtual int scriptType() const = 0;
  virtual void forgetScriptObject(Ref* object) = 0;
  virtual void forgetScriptHandler(int handler) = 0;
  virtual int deliverEvent(ScriptEvent& event) = 0;
  // Whether the current native call was made from script code.
  virtual bool calledFromScript() const = 0;
  virtual void clearCalledFromScript() = 0;
};

class ScriptEngineManager {
 public:
  static ScriptEngineManager* getInstance();
  // Deletes the installed engine, if any, and the manager.
  static void destroyInstance();
  // The installed engine, or null; never creates the manager.
  static ScriptEngine* getInstalledEngine();

  ScriptEngine* getScriptEngine() const { return _scriptEngine; }

  // The hooks below assume an engine is installed (callers of script type 0
  // never reach them); with none installed they do nothing and answer false.
  static void sendNodeEventForScriptType1(Node* node, int action);
  static bool sendNodeEventForScriptType2(Node* node, int action);
  static bool sendNodeEventForScriptType2Extended(Node* node, int action);

 private:
  ScriptEngineManager() = default;
  ~ScriptEngineManager();
  ScriptEngineManager(const ScriptEngineManager&) = delete;
  ScriptEngineManager& operator=(const ScriptEngineManager&) = delete;

  ScriptEngine* _scriptEngine = nullptr;  // owned
};

}  // namespace kite

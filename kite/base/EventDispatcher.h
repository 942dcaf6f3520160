#pragma once
// Files listeners by listener id and delivers events to them in order.
//
// A listener is ranked either by a fixed priority (never 0) or by the drawing
// order of a node (scene-graph priority: the node drawn on top hears first).
// For one id the order is: negative fixed priorities ascending, scene-graph
// listeners, positive fixed priorities ascending. Touch events take their own
// path: one-by-one listeners claim (and may swallow) single touches, then
// all-at-once listeners get what is left.
//
// Callbacks may add, remove, pause and resume listeners and dispatch further
// events: while a dispatch runs, additions wait in a pending list and removed
// listeners stop being called at once but leave their lists (and lose the
// dispatcher's reference) only when the outermost dispatch ends.
//
// The dispatcher holds one reference to every registered or pending listener.
// Nodes are not retained; a node removes its listeners when it is destroyed.
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/EventListener.h"
#include "base/Ref.h"

namespace kite {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;
class Touch;

class EventDispatcher : public Ref {
 public:
  EventDispatcher();
  ~EventDispatcher() override;

  // Ranks the listener by the node's drawing order. It stays paused until the
  // node is running. Refused (with a log line) for a null node or a listener
  // that is already registered; refused silently when not available.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Ranks the listener by a priority; 0 is reserved for scene-graph listeners
  // and refused, as is a listener that is already registered.
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  // A custom listener for the name with fixed priority 1.
  EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                              const std::function<void(EventCustom*)>& callback);

  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* target, bool recursive = false);
  void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
  // Keeps the listeners of the internal custom ids.
  void removeAllEventListeners();

  void pauseEventListenersForTarget(Node* target, bool recursive = false);
  void resumeEventListenersForTarget(Node* target, bool recursive = false);
  // The drawing order of the node or its descendants may have changed.
  void setDirtyForNode(Node* node);

  // A disabled dispatcher delivers nothing; it starts disabled.
  void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
  bool isEnabled() const { return _isEnabled; }

  void dispatchEvent(Event* event);

 protected:
  using ListenerList = std::vector<EventListener*>;

  // The listeners of one id: fixed-priority ones sorted by priority, with the
  // index of the first positive one, and scene-graph ones sorted by node.
  class EventListenerVector {
   public:
    EventListenerVector() = default;
    ~EventListenerVector();
    EventListenerVector(const EventListenerVector&) = delete;
    EventListenerVector& operator=(const EventListenerVector&) = delete;

    bool empty() const;
    // Fixed priority 0 goes to the scene-graph list, any other to the fixed one.
    void push_back(EventListener* listener);
    void clearSceneGraphListeners();
    void clearFixedListeners();

    ListenerList* getFixedPriorityListeners() const { return _fixedListeners; }
    ListenerList* getSceneGraphPriorityListeners() const { return _sceneGraphListeners; }
    int64_t getGt0Index() const { return _gt0Index; }
    void setGt0Index(int64_t index) { _gt0Index = index; }

   private:
    // Absent until the first listener of the kind arrives.
    ListenerList* _fixedListeners = nullptr;
    ListenerList* _sceneGraphListeners = nullptr;
    // Number of fixed listeners with a negative priority.
    int64_t _gt0Index = 0;
  };

  // Which lists of an id need sorting before its next dispatch.
  enum class DirtyFlag : uint8_t {
    NONE = 0,
    FIXED_PRIORITY = 1 << 0,
    SCENE_GRAPH_PRIORITY = 1 << 1,
    ALL = FIXED_PRIORITY | SCENE_GRAPH_PRIORITY,
  };

  static const EventListener::ListenerID& getListenerID(Event* event);

  void addEventListener(EventListener* listener);
  void forceAddEventListener(EventListener* listener);
  void associateNodeAndEventListener(Node* node, EventListener* listener);
  void dissociateNodeAndEventListener(Node* node, EventListener* listener);
  EventListenerVector* findListeners(const EventListener::ListenerID& listenerID) const;

  void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);
  void updateDirtyFlagForSceneGraph();
  void sortEventListeners(const EventListener::ListenerID& listenerID);
  void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
  void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Node* rootNode);
  void visitTarget(Node* node, bool isRootNode);

  // Offers each enabled, unpaused, registered listener to onEvent in dispatch
  // order until onEvent answers true.
  template <typename Callback>
  void dispatchEventToListeners(EventListenerVector* listeners, const Callback& onEvent);
  void dispatchTouchEvent(EventTouch* event);
  // Erases removed listeners and merges pending additions, once the
  // outermost dispatch is done with the lists.
  void updateListeners(Event* event);

  std::unordered_map<EventListener::ListenerID, EventListenerVector*> _listenerMap;
  std::unordered_map<EventListener::ListenerID, DirtyFlag> _priorityDirtyFlagMap;
  std::unordered_map<Node*, ListenerList> _nodeListenersMap;
  // Drawing-order numbers from the last renumbering: later drawn, higher.
  std::unordered_map<Node*, int> _nodePriorityMap;
  // Scratch of the renumbering: nodes with listeners by global z order.
  std::unordered_map<float, std::vector<Node*>> _globalZOrderNodeMap;
  // Listeners registered while a dispatch runs.
  ListenerList _toAddedListeners;
  std::set<Node*> _dirtyNodes;
  // Depth of nested dispatches; 0 when idle.
  int _inDispatch = 0;
  bool _isEnabled = false;
  int _nodePriorityIndex = 0;
  // Listeners under these ids survive removeAllEventListeners.
  std::set<std::string> _internalCustomListenerIDs;
  // The touches left for all-at-once listeners, one list per dispatch depth
  // so that nested touch dispatches keep theirs; kept to avoid reallocation.
  std::deque<std::vector<Touch*>> _mutableTouchesByDepth;
};

}  // namespace kite

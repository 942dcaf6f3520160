/*
 * Routes events to listeners grouped per listener id, each group holding a scene-graph list
 * (priority 0, ordered by the drawing order of the listener's node) and a fixed-priority list
 * (sorted ascending). Dispatch offers negative fixed priorities first, then scene-graph listeners,
 * then positive fixed ones. _inDispatch counts nested dispatches: while it is above zero, new
 * listeners wait in _toAddedListeners and removed ones are only marked unregistered, and
 * updateListeners, at the end of the outermost dispatch, erases them and moves the waiting ones
 * in. Adds, removals and resumed nodes set per-id dirty flags, and dispatch re-sorts a flagged id
 * before delivering. Touches go one at a time to one-by-one listeners, then the unswallowed rest
 * to all-at-once listeners.
 */
#include "base/EventDispatcher.h"

#include <algorithm>
#include <new>

#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/Scene.h"

namespace kite {
namespace event_dispatcher_detail {

// Starting reservations only: a new listener list and the pending queue grow past these when
// needed.
constexpr size_t kListCapacity = 100;
constexpr size_t kPendingCapacity = 50;

// Events of these kinds have ids but no listener class: they reach nobody.
const std::string& mouseListenerID() {
  static const std::string id = "__kt_mouse";
  return id;
}
const std::string& focusListenerID() {
  static const std::string id = "__kt_focus_event";
  return id;
}
const std::string& controllerListenerID() {
  static const std::string id = "__kt_controller";
  return id;
}

bool hasFlag(uint8_t flags, uint8_t flag) { return (flags & flag) != 0; }

// Counts one level of dispatch for the lifetime of a scope.
class DispatchDepth {
 public:
  // The count is 1 inside an outermost dispatch and 2 when a callback dispatches again; the
  // destructor runs on every exit from the scope, early returns included, so the count always
  // comes back down.
  explicit DispatchDepth(int* depth) : _depth(depth) { ++*_depth; }
  ~DispatchDepth() { --*_depth; }
  DispatchDepth(const DispatchDepth&) = delete;
  DispatchDepth& operator=(const DispatchDepth&) = delete;

 private:
  int* _depth;
};

}  // namespace event_dispatcher_detail

// ---------------------------------------------------------------------------
// EventListenerVector

EventDispatcher::EventListenerVector::~EventListenerVector() {
  // Frees only the two lists; the references the listeners hold are released by the dispatcher's
  // removal paths, not here.
  delete _sceneGraphListeners;
  delete _fixedListeners;
}

// A list that was never created counts as empty; removal and updateListeners use this to drop
// whole records.
bool EventDispatcher::EventListenerVector::empty() const {
  return (_sceneGraphListeners == nullptr || _sceneGraphListeners->empty()) &&
         (_fixedListeners == nullptr || _fixedListeners->empty());
}

void EventDispatcher::EventListenerVector::push_back(EventListener* listener) {
  // Priority 0 selects the scene-graph list and any other value the fixed list; taking a reference
  // to the member pointer lets a lazily created list be stored straight into the right member.
  ListenerList*& list = listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
  if (list == nullptr) {
    list = new ListenerList();
    list->reserve(event_dispatcher_detail::kListCapacity);
  }
  list->push_back(listener);
}

// Deleting rather than clearing leaves the pointer null, which sorting and dispatch treat as no
// list.
void EventDispatcher::EventListenerVector::clearSceneGraphListeners() {
  delete _sceneGraphListeners;
  _sceneGraphListeners = nullptr;
}

void EventDispatcher::EventListenerVector::clearFixedListeners() {
  delete _fixedListeners;
  _fixedListeners = nullptr;
}

// ---------------------------------------------------------------------------
// Creation and destruction

EventDispatcher::EventDispatcher() {
  _toAddedListeners.reserve(event_dispatcher_detail::kPendingCapacity);
  // Listeners for these three custom event names survive removeAllEventListeners, which in that
  // case also keeps the map itself.
  _internalCustomListenerIDs.insert("event_come_to_foreground");
  _internalCustomListenerIDs.insert("event_come_to_background");
  _internalCustomListenerIDs.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher() {
  // Nothing is kept back at the end.
  _internalCustomListenerIDs.clear();
  // With the kept names cleared every id is removed; outside a dispatch this also deletes every
  // record and empties the map.
  removeAllEventListeners();
  // Listeners still queued from a dispatch are in no list, so the reference taken by
  // addEventListener is released here.
  for (EventListener* listener : _toAddedListeners) {
    listener->_isRegistered = false;
    listener->release();
  }
  for (auto& entry : _listenerMap) delete entry.second;
}

// ---------------------------------------------------------------------------
// Registration

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (listener == nullptr || node == nullptr) {
    log("EventDispatcher: a scene-graph listener needs a listener and a node; refused");
    return;
  }
  if (!listener->checkAvailable()) return;
  // _isRegistered is cleared by every removal path, so a removed listener can be added again, but
  // never twice at once.
  if (listener->isRegistered()) {
    log("EventDispatcher: listener already registered; refused");
    return;
  }
  // Priority 0 is what puts the listener in the scene-graph list and what makes sorting use its
  // node's drawing order.
  listener->_node = node;
  listener->_fixedPriority = 0;
  listener->_isRegistered = true;
  addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  if (listener == nullptr) return;
  if (fixedPriority == 0) {
    // 0 marks scene-graph listeners; such a listener would land in the wrong list.
    log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; refused");
    return;
  }
  if (!listener->checkAvailable()) return;
  if (listener->isRegistered()) {
    log("EventDispatcher: listener already registered; refused");
    return;
  }
  listener->_node = nullptr;
  listener->_fixedPriority = fixedPriority;
  listener->_isRegistered = true;
  // Fixed-priority listeners start unpaused; scene-graph ones are unpaused by
  // resumeEventListenersForTarget once added, and only if their node is running.
  listener->_paused = false;
  addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
  // Priority 1 puts it after every scene-graph listener for this name. It is returned so the
  // caller can remove it; a null result from create is stopped by the null check in the call.
  EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
  addEventListenerWithFixedPriority(listener, 1);
  return listener;
}

void EventDispatcher::addEventListener(EventListener* listener) {
  // The dispatcher's own reference, released when the listener is erased from its list or dropped
  // from the pending queue.
  listener->retain();
  // While any dispatch runs, lists are being walked by index, so the listener waits in
  // _toAddedListeners until updateListeners ends the outermost dispatch.
  if (_inDispatch == 0) {
    forceAddEventListener(listener);
  } else {
    _toAddedListeners.push_back(listener);
  }
}

void EventDispatcher::forceAddEventListener(EventListener* listener) {
  const EventListener::ListenerID& listenerID = listener->getListenerID();
  EventListenerVector* listeners = findListeners(listenerID);
  // The record for an id is created on its first listener and deleted once both its lists are
  // empty.
  if (listeners == nullptr) {
    listeners = new EventListenerVector();
    _listenerMap.emplace(listenerID, listeners);
  }

  // A listener removed during a dispatch may still sit in a list, waiting to
  // be erased; registered again, it would be there twice. Drop the old entry.
  for (ListenerList* list : {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()}) {
    if (list == nullptr) continue;
    auto stale = std::find(list->begin(), list->end(), listener);
    if (stale != list->end()) {
      list->erase(stale);
      listener->release();  // the new registration holds its own reference
    }
  }

  listeners->push_back(listener);
  // A fixed listener only needs its list re-sorted; a scene-graph listener also needs the node
  // link that pause, resume and removal by target look up.
  if (listener->getFixedPriority() != 0) {
    setDirty(listenerID, DirtyFlag::FIXED_PRIORITY);
    return;
  }
  setDirty(listenerID, DirtyFlag::SCENE_GRAPH_PRIORITY);
  Node* node = listener->getAssociatedNode();
  if (node == nullptr) return;
  associateNodeAndEventListener(node, listener);
  // Resuming unpauses the node's listeners and marks the node so the next dispatch re-sorts by
  // drawing order; on a node not running, the paused flag is left as it is.
  if (node->isRunning()) resumeEventListenersForTarget(node);
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener) {
  // operator[] creates the node's entry on its first listener.
  _nodeListenersMap[node].push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener) {
  auto found = _nodeListenersMap.find(node);
  if (found == _nodeListenersMap.end()) return;
  ListenerList& list = found->second;
  auto position = std::find(list.begin(), list.end(), listener);
  if (position != list.end()) list.erase(position);
  // An emptied entry is erased, so a count in _nodeListenersMap remains a test for nodes that have
  // listeners, which setDirtyForNode and visitTarget rely on.
  if (list.empty()) _nodeListenersMap.erase(found);
}

EventDispatcher::EventListenerVector* EventDispatcher::findListeners(
    const EventListener::ListenerID& listenerID) const {
  auto found = _listenerMap.find(listenerID);
  return found == _listenerMap.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------
// Removal

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (listener == nullptr) return;
  // Kept alive to the end of the call, even when its last reference goes here.
  listener->retain();

  // Unregisters at once; erases only when no dispatch is walking the list.
  auto removeFromList = [this, listener](ListenerList* list) {
    if (list == nullptr) return false;
    auto position = std::find(list->begin(), list->end(), listener);
    if (position == list->end()) return false;
    // Cleared even when the erase is deferred: dispatch then skips the listener, and
    // updateListeners erases it and releases its reference later.
    listener->_isRegistered = false;
    if (listener->_node != nullptr) {
      dissociateNodeAndEventListener(listener->_node, listener);
      listener->_node = nullptr;
    }
    // Outside a dispatch the entry goes now; inside one it stays in place so index-based walks
    // keep their positions.
    if (_inDispatch == 0) {
      list->erase(position);
      listener->release();
    }
    return true;
  };

  bool found = false;
  // A listener sits in one list of one record, so the loop stops after the first hit; any record
  // found empty on the way is deleted along with its dirty flags.
  for (auto entry = _listenerMap.begin(); entry != _listenerMap.end();) {
    EventListenerVector* listeners = entry->second;
    if (removeFromList(listeners->getSceneGraphPriorityListeners())) {
      found = true;
      setDirty(listener->getListenerID(), DirtyFlag::SCENE_GRAPH_PRIORITY);
    } else if (removeFromList(listeners->getFixedPriorityListeners())) {
      found = true;
      setDirty(listener->getListenerID(), DirtyFlag::FIXED_PRIORITY);
    }
    if (listeners->empty()) {
      _priorityDirtyFlagMap.erase(entry->first);
      delete listeners;
      entry = _listenerMap.erase(entry);
    } else {
      ++entry;
    }
    if (found) break;
  }

  // In no list: it may be waiting in the pending queue after being added during a dispatch.
  if (!found) {
    auto pending = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (pending != _toAddedListeners.end()) {
      listener->_isRegistered = false;
      _toAddedListeners.erase(pending);
      listener->release();
    }
  }

  // Balances the retain at the top; this may be the listener's last reference.
  listener->release();
}

void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerID) {
  // A copy: the argument may belong to a listener released below.
  const EventListener::ListenerID id = listenerID;

  auto entry = _listenerMap.find(id);
  if (entry != _listenerMap.end()) {
    EventListenerVector* listeners = entry->second;
    auto removeAll = [this](ListenerList* list) {
      if (list == nullptr) return;
      for (auto position = list->begin(); position != list->end();) {
        EventListener* listener = *position;
        listener->_isRegistered = false;
        if (listener->_node != nullptr) {
          dissociateNodeAndEventListener(listener->_node, listener);
          listener->_node = nullptr;
        }
        // As in removeEventListener, entries stay during a dispatch and only lose their
        // registration.
        if (_inDispatch == 0) {
          position = list->erase(position);
          listener->release();
        } else {
          ++position;
        }
      }
    };
    removeAll(listeners->getSceneGraphPriorityListeners());
    removeAll(listeners->getFixedPriorityListeners());
    // The id's dirty flags go even when the record stays; updateListeners later erases the
    // unregistered entries and drops the emptied record.
    _priorityDirtyFlagMap.erase(id);
    if (_inDispatch == 0) {
      delete listeners;
      _listenerMap.erase(entry);
    }
  }

  // Queued listeners with this id are dropped too, each releasing the reference addEventListener
  // took.
  for (auto pending = _toAddedListeners.begin(); pending != _toAddedListeners.end();) {
    EventListener* listener = *pending;
    if (listener->getListenerID() == id) {
      listener->_isRegistered = false;
      pending = _toAddedListeners.erase(pending);
      listener->release();
    } else {
      ++pending;
    }
  }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
  // Forgets the node's rank and dirty mark, so the next sort does not use them.
  _nodePriorityMap.erase(target);
  _dirtyNodes.erase(target);

  auto found = _nodeListenersMap.find(target);
  if (found != _nodeListenersMap.end()) {
    // A copy: each removal shrinks the node's list.
    const ListenerList listeners = found->second;
    for (EventListener* listener : listeners) removeEventListener(listener);
  }

  for (auto pending = _toAddedListeners.begin(); pending != _toAddedListeners.end();) {
    EventListener* listener = *pending;
    if (listener->getAssociatedNode() == target) {
      listener->_node = nullptr;
      listener->_isRegistered = false;
      pending = _toAddedListeners.erase(pending);
      listener->release();
    } else {
      ++pending;
    }
  }

  // With recursive set, every descendant loses its listeners the same way.
  if (recursive) {
    const auto& children = target->getChildren();
    for (ssize_t i = 0; i < children.size(); ++i) removeEventListenersForTarget(children.at(i), true);
  }
}

void EventDispatcher::removeAllEventListeners() {
  // Set false when a kept internal id is present; then the map and the kept records survive.
  bool cleanMap = true;
  std::vector<EventListener::ListenerID> ids;
  for (const auto& entry : _listenerMap) {
    if (_internalCustomListenerIDs.count(entry.first) != 0) {
      cleanMap = false;
    } else {
      ids.push_back(entry.first);
    }
  }
  // Ids are collected first because removal erases map entries, which would break a loop over the
  // map.
  for (const auto& id : ids) removeEventListenersForListenerID(id);

  // Outside a dispatch this deletes the records still left and empties the map; during one,
  // records stay until updateListeners finds them empty.
  if (_inDispatch == 0 && cleanMap) {
    for (auto& entry : _listenerMap) delete entry.second;
    _listenerMap.clear();
  }
}

// ---------------------------------------------------------------------------
// Pause, resume and drawing order

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
  auto found = _nodeListenersMap.find(target);
  if (found != _nodeListenersMap.end()) {
    for (EventListener* listener : found->second) listener->_paused = true;
  }
  // Queued listeners of this node are paused too, so they arrive paused when moved into their
  // lists.
  for (EventListener* listener : _toAddedListeners) {
    if (listener->getAssociatedNode() == target) listener->_paused = true;
  }
  if (recursive) {
    const auto& children = target->getChildren();
    for (ssize_t i = 0; i < children.size(); ++i) pauseEventListenersForTarget(children.at(i), true);
  }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
  auto found = _nodeListenersMap.find(target);
  if (found != _nodeListenersMap.end()) {
    for (EventListener* listener : found->second) listener->_paused = false;
  }
  for (EventListener* listener : _toAddedListeners) {
    if (listener->getAssociatedNode() == target) listener->_paused = false;
  }
  // Marks the node and its descendants so their listeners are re-ranked by drawing order at the
  // next dispatch.
  setDirtyForNode(target);
  if (recursive) {
    const auto& children = target->getChildren();
    for (ssize_t i = 0; i < children.size(); ++i) resumeEventListenersForTarget(children.at(i), true);
  }
}

void EventDispatcher::setDirtyForNode(Node* node) {
  // Only nodes that have listeners are marked; the walk still covers every descendant.
  if (_nodeListenersMap.count(node) != 0) _dirtyNodes.insert(node);
  const auto& children = node->getChildren();
  for (ssize_t i = 0; i < children.size(); ++i) setDirtyForNode(children.at(i));
}

// Flags combine with bitwise OR: marking an id FIXED_PRIORITY and later SCENE_GRAPH_PRIORITY
// leaves both set, and sortEventListeners then does both sorts.
void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag) {
  auto found = _priorityDirtyFlagMap.find(listenerID);
  if (found == _priorityDirtyFlagMap.end()) {
    _priorityDirtyFlagMap.emplace(listenerID, flag);
  } else {
    found->second = static_cast<DirtyFlag>(static_cast<uint8_t>(found->second) | static_cast<uint8_t>(flag));
  }
}

void EventDispatcher::updateDirtyFlagForSceneGraph() {
  if (_dirtyNodes.empty()) return;
  // Turns node marks into per-id marks: every listener on a marked node flags its id's scene-graph
  // list for re-sorting.
  for (Node* node : _dirtyNodes) {
    auto found = _nodeListenersMap.find(node);
    if (found == _nodeListenersMap.end()) continue;
    for (EventListener* listener : found->second) {
      setDirty(listener->getListenerID(), DirtyFlag::SCENE_GRAPH_PRIORITY);
    }
  }
  _dirtyNodes.clear();
}

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID) {
  using event_dispatcher_detail::hasFlag;
  auto found = _priorityDirtyFlagMap.find(listenerID);
  if (found == _priorityDirtyFlagMap.end()) return;
  const auto flags = static_cast<uint8_t>(found->second);
  if (flags == 0) return;
  // Cleared before sorting so work done now is not repeated on the next dispatch.
  found->second = DirtyFlag::NONE;

  if (hasFlag(flags, static_cast<uint8_t>(DirtyFlag::FIXED_PRIORITY))) {
    sortEventListenersOfFixedPriority(listenerID);
  }
  if (hasFlag(flags, static_cast<uint8_t>(DirtyFlag::SCENE_GRAPH_PRIORITY))) {
    Director* director = Director::getInstanceIfExists();
    // The running scene is the root of the drawing order; without a director or a scene there is
    // nothing to rank against.
    Node* rootNode = director != nullptr ? director->getRunningScene() : nullptr;
    if (rootNode != nullptr) {
      sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
    } else {
      // No drawing order yet: keep the present order and try again next time.
      _priorityDirtyFlagMap[listenerID] = DirtyFlag::SCENE_GRAPH_PRIORITY;
    }
  }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID) {
  EventListenerVector* listeners = findListeners(listenerID);
  if (listeners == nullptr) return;
  ListenerList* fixed = listeners->getFixedPriorityListeners();
  if (fixed == nullptr) return;

  // Ascending priority, e.g. -5, -1, 3, 7; std::sort does not keep registration order among equal
  // priorities.
  std::sort(fixed->begin(), fixed->end(), [](const EventListener* l1, const EventListener* l2) {
    return l1->getFixedPriority() < l2->getFixedPriority();
  });
  // Counts the negatives: with -5, -1, 3, 7 the count is 2, so dispatch offers entries 0 and 1
  // before the scene-graph list and entries 2 and 3 after it.
  int64_t negatives = 0;
  while (negatives < static_cast<int64_t>(fixed->size()) && (*fixed)[negatives]->getFixedPriority() < 0) {
    ++negatives;
  }
  listeners->setGt0Index(negatives);
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                             Node* rootNode) {
  EventListenerVector* listeners = findListeners(listenerID);
  if (listeners == nullptr) return;
  ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners();
  if (sceneGraph == nullptr) return;

  // Ranks are rebuilt from nothing on each scene-graph sort: the index restarts at 0 and old ranks
  // are dropped.
  _nodePriorityIndex = 0;
  _nodePriorityMap.clear();
  visitTarget(rootNode, true);

  // Nodes outside the running scene count 0 and hear last.
  std::sort(sceneGraph->begin(), sceneGraph->end(), [this](const EventListener* l1, const EventListener* l2) {
    // operator[] gives an unvisited node rank 0; a higher rank means drawn later, and a listener
    // drawn later hears earlier.
    return _nodePriorityMap[l1->getAssociatedNode()] > _nodePriorityMap[l2->getAssociatedNode()];
  });
}

void EventDispatcher::visitTarget(Node* node, bool isRootNode) {
  // Drawing order: children below local z 0, the node, then the others.
  const auto& children = node->getChildren();
  const ssize_t count = children.size();
  ssize_t i = 0;
  for (; i < count; ++i) {
    Node* child = children.at(i);
    // The first pass relies on children being in local-z order: the first child at local z 0 or
    // above ends it, and i carries on from there in the second pass.
    if (child == nullptr || child->getLocalZOrder() >= 0) break;
    visitTarget(child, false);
  }
  // Only nodes with listeners are kept, bucketed by global z; within a bucket they keep visiting
  // order.
  if (_nodeListenersMap.count(node) != 0) _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
  for (; i < count; ++i) {
    Node* child = children.at(i);
    if (child != nullptr) visitTarget(child, false);
  }

  // Ranks are handed out once, by the root call, after the whole tree is visited.
  if (!isRootNode) return;
  // A higher global z order is drawn later whatever the tree says.
  std::vector<float> globalZOrders;
  globalZOrders.reserve(_globalZOrderNodeMap.size());
  for (const auto& bucket : _globalZOrderNodeMap) globalZOrders.push_back(bucket.first);
  // Ascending global z: nodes A and B at z 0 and C at z 1, visited A, B, C, get ranks 1, 2, 3; had
  // C been at z -1 it would get 1, then A 2 and B 3.
  std::sort(globalZOrders.begin(), globalZOrders.end());
  for (float globalZOrder : globalZOrders) {
    for (Node* drawn : _globalZOrderNodeMap[globalZOrder]) _nodePriorityMap[drawn] = ++_nodePriorityIndex;
  }
  _globalZOrderNodeMap.clear();
}

// ---------------------------------------------------------------------------
// Dispatch

const EventListener::ListenerID& EventDispatcher::getListenerID(Event* event) {
  switch (event->getType()) {
    case Event::Type::KEYBOARD:
      return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION:
      return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE:
      return event_dispatcher_detail::mouseListenerID();
    case Event::Type::FOCUS:
      return event_dispatcher_detail::focusListenerID();
    case Event::Type::GAME_CONTROLLER:
      return event_dispatcher_detail::controllerListenerID();
    case Event::Type::CUSTOM:
      // A custom event's name is its listener id, so it reaches listeners registered under the
      // same name.
      return static_cast<EventCustom*>(event)->getEventName();
    case Event::Type::TOUCH:
      break;
  }
  // Touch events use the two touch ids directly.
  static const EventListener::ListenerID none;
  return none;
}

template <typename Callback>
void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners, const Callback& onEvent) {
  // Once onEvent answers true the lists may already have been cleaned up:
  // nothing is touched after that.
  auto offer = [&onEvent](EventListener* listener) {
    // A listener disabled, paused or removed during this dispatch is passed over without calling
    // onEvent.
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered() && onEvent(listener);
  };
  ListenerList* fixed = listeners->getFixedPriorityListeners();
  ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners();

  size_t i = 0;
  // i carries the fixed-list index across both fixed passes: the first stops at the count of
  // negatives, the second resumes there after the scene-graph listeners.
  if (fixed != nullptr) {
    const auto negatives = static_cast<size_t>(listeners->getGt0Index());
    // Also bounded by the list size, so a count larger than the list cannot index past its end.
    for (; i < negatives && i < fixed->size(); ++i) {
      if (offer((*fixed)[i])) return;
    }
  }
  if (sceneGraph != nullptr) {
    // The size is read again on each step rather than once.
    for (size_t j = 0; j < sceneGraph->size(); ++j) {
      if (offer((*sceneGraph)[j])) return;
    }
  }
  if (fixed != nullptr) {
    for (; i < fixed->size(); ++i) {
      if (offer((*fixed)[i])) return;
    }
  }
}

void EventDispatcher::dispatchEvent(Event* event) {
  // A disabled dispatcher drops every event.
  if (!_isEnabled) return;
  // Node marks from pause and resume become id flags before the sort below reads them.
  updateDirtyFlagForSceneGraph();
  // Until every return below, _inDispatch is at least 1, so adds are queued and removals deferred.
  event_dispatcher_detail::DispatchDepth depth(&_inDispatch);

  if (event->getType() == Event::Type::TOUCH) {
    dispatchTouchEvent(static_cast<EventTouch*>(event));
    return;
  }

  const EventListener::ListenerID& listenerID = getListenerID(event);
  // Re-sorts only if the id is flagged.
  sortEventListeners(listenerID);
  if (EventListenerVector* listeners = findListeners(listenerID)) {
    dispatchEventToListeners(listeners, [event](EventListener* listener) {
      event->setCurrentTarget(listener->getAssociatedNode());
      // A listener with no callback is still offered the event and still counts for propagation.
      if (listener->_onEvent) listener->_onEvent(event);
      return event->isStopped();
    });
  }
  // Does nothing in a nested dispatch; at depth 1 it erases removed listeners and moves queued
  // ones in.
  updateListeners(event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
  const EventListener::ListenerID& oneByOneID = EventListenerTouchOneByOne::LISTENER_ID;
  const EventListener::ListenerID& allAtOnceID = EventListenerTouchAllAtOnce::LISTENER_ID;
  sortEventListeners(oneByOneID);
  sortEventListeners(allAtOnceID);
  EventListenerVector* oneByOneListeners = findListeners(oneByOneID);
  EventListenerVector* allAtOnceListeners = findListeners(allAtOnceID);
  // With neither kind of touch listener there is nothing to deliver and nothing to clean up.
  if (oneByOneListeners == nullptr && allAtOnceListeners == nullptr) return;

  // Touches swallowed by one-by-one listeners are taken out of this copy only
  // when all-at-once listeners are there to receive the rest.
  const bool needsMutableSet = oneByOneListeners != nullptr && allAtOnceListeners != nullptr;
  // One scratch vector per dispatch depth, so a touch dispatch started from a touch callback does
  // not overwrite the outer one's set; depth 1 uses index 0, and the vectors are kept between
  // events to reuse their storage.
  while (_mutableTouchesByDepth.size() < static_cast<size_t>(_inDispatch)) {
    _mutableTouchesByDepth.emplace_back();
    _mutableTouchesByDepth.back().reserve(EventTouch::MAX_TOUCHES);
  }
  std::vector<Touch*>& mutableTouches = _mutableTouchesByDepth[_inDispatch - 1];
  // A copy, so swallowing never changes the event's own list of touches.
  mutableTouches = event->getTouches();
  // Where the current touch sits in mutableTouches.
  size_t position = 0;
  const EventTouch::EventCode code = event->getEventCode();

  if (oneByOneListeners != nullptr) {
    const std::vector<Touch*>& touches = event->getTouches();
    for (size_t t = 0; t < touches.size(); ++t) {
      Touch* touch = touches[t];
      bool swallowed = false;

      auto onTouchEvent = [&](EventListener* l) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        if (!listener->isRegistered()) return false;
        event->setCurrentTarget(listener->getAssociatedNode());

        bool claimed = false;
        std::vector<Touch*>& claimedTouches = listener->_claimedTouches;
        // On BEGAN each listener may claim the touch; later phases go only to listeners that hold
        // it.
        if (code == EventTouch::EventCode::BEGAN) {
          if (listener->onTouchBegan) {
            claimed = listener->onTouchBegan(touch, event);
            // Recorded only when onTouchBegan returned true and did not remove the listener.
            if (claimed && listener->isRegistered()) claimedTouches.push_back(touch);
          }
        } else if (std::find(claimedTouches.begin(), claimedTouches.end(), touch) != claimedTouches.end()) {
          // Only the listeners that claimed the touch hear its later phases.
          claimed = true;
          if (code == EventTouch::EventCode::MOVED) {
            if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
          } else {
            // Any code other than BEGAN, MOVED and ENDED takes the cancel callback.
            const auto& callback =
                code == EventTouch::EventCode::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
            if (callback) callback(touch, event);
            // The last phase ends the claim, unless the callback removed the listener.
            if (listener->isRegistered()) {
              auto claimedTouch = std::find(claimedTouches.begin(), claimedTouches.end(), touch);
              if (claimedTouch != claimedTouches.end()) claimedTouches.erase(claimedTouch);
            }
          }
        }

        // A stopped event cleans up at once and ends the walk; returning true means the lists are
        // not touched again.
        if (event->isStopped()) {
          updateListeners(event);
          return true;
        }
        // A swallowing claimer ends this touch's walk, so later listeners never see it, even when
        // there are no all-at-once listeners to take the rest.
        if (claimed && listener->isRegistered() && listener->isSwallowTouches()) {
          if (needsMutableSet && position < mutableTouches.size()) {
            mutableTouches.erase(mutableTouches.begin() + static_cast<std::ptrdiff_t>(position));
            swallowed = true;
          }
          return true;
        }
        return false;
      };

      dispatchEventToListeners(oneByOneListeners, onTouchEvent);
      if (event->isStopped()) return;
      // position follows the touch's place in the copy: with touches A, B, C and B swallowed, the
      // copy becomes A, C and C is then found at position 1.
      if (!swallowed) ++position;
    }
  }

  // Looked up again: callbacks may have removed listeners, and with them an
  // emptied record.
  allAtOnceListeners = findListeners(allAtOnceID);
  // Skipped when every touch was swallowed.
  if (allAtOnceListeners != nullptr && !mutableTouches.empty()) {
    auto onTouchesEvent = [&](EventListener* l) {
      auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
      if (!listener->isRegistered()) return false;
      event->setCurrentTarget(listener->getAssociatedNode());

      const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
      switch (code) {
        case EventTouch::EventCode::BEGAN:
          callback = &listener->onTouchesBegan;
          break;
        case EventTouch::EventCode::MOVED:
          callback = &listener->onTouchesMoved;
          break;
        case EventTouch::EventCode::ENDED:
          callback = &listener->onTouchesEnded;
          break;
        case EventTouch::EventCode::CANCELLED:
          callback = &listener->onTouchesCancelled;
          break;
      }
      // All-at-once listeners receive the touches left after swallowing, not the event's full set.
      if (callback != nullptr && *callback) (*callback)(mutableTouches, event);

      if (event->isStopped()) {
        updateListeners(event);
        return true;
      }
      return false;
    };
    dispatchEventToListeners(allAtOnceListeners, onTouchesEvent);
    if (event->isStopped()) return;
  }

  // Reached only when nothing stopped the event; a stop has already run the clean-up.
  updateListeners(event);
}

void EventDispatcher::updateListeners(Event* event) {
  // A nested dispatch leaves the clean-up to the outermost one.
  if (_inDispatch > 1) return;

  // Erases the listeners that removal marked unregistered, releasing the reference each held, and
  // deletes emptied lists so their pointers return to null.
  auto eraseRemoved = [this](const EventListener::ListenerID& listenerID) {
    EventListenerVector* listeners = findListeners(listenerID);
    if (listeners == nullptr) return;
    auto eraseUnregistered = [](ListenerList* list) {
      for (auto position = list->begin(); position != list->end();) {
        EventListener* listener = *position;
        if (listener->isRegistered()) {
          ++position;
        } else {
          position = list->erase(position);
          listener->release();
        }
      }
    };
    if (ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners()) {
      eraseUnregistered(sceneGraph);
      if (sceneGraph->empty()) listeners->clearSceneGraphListeners();
    }
    if (ListenerList* fixed = listeners->getFixedPriorityListeners()) {
      eraseUnregistered(fixed);
      if (fixed->empty()) listeners->clearFixedListeners();
    }
  };

  // A touch event walked both touch ids, so both are cleaned.
  if (event->getType() == Event::Type::TOUCH) {
    eraseRemoved(EventListenerTouchOneByOne::LISTENER_ID);
    eraseRemoved(EventListenerTouchAllAtOnce::LISTENER_ID);
  } else {
    eraseRemoved(getListenerID(event));
  }

  // Drops every record now empty, whatever its id, along with its dirty flags.
  for (auto entry = _listenerMap.begin(); entry != _listenerMap.end();) {
    if (entry->second->empty()) {
      _priorityDirtyFlagMap.erase(entry->first);
      delete entry->second;
      entry = _listenerMap.erase(entry);
    } else {
      ++entry;
    }
  }

  // Queued listeners go in only now that no dispatch is walking the lists; forceAddEventListener
  // drops a stale entry left by a removal in the same dispatch.
  if (!_toAddedListeners.empty()) {
    for (EventListener* listener : _toAddedListeners) forceAddEventListener(listener);
    _toAddedListeners.clear();
  }
}

}  // namespace kite

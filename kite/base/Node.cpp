/*
 * Maintains the scene-graph tree: adopting, ordering, finding and removing children, and passing
 * enter, exit and cleanup notifications down the tree. Each node holds one reference on each of
 * the director's scheduler, action manager and event dispatcher, and routes actions, schedules,
 * pausing and listener removal through them with itself as the target. Children are sorted lazily:
 * additions and reorders only stamp a global arrival counter and set a dirty flag, and
 * sortAllChildren does the sort. Name paths are matched segment by segment as whole-name regular
 * expressions. Colour and opacity cascading, GL program state, components and a 2D physics
 * bookkeeping walk are handled here as well.
 */
#include "base/Node.h"

#include <algorithm>
#include <new>
#include <regex>

#include "2d/ActionManager.h"
#include "base/ComponentContainer.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "base/ScriptSupport.h"
#include "renderer/Camera.h"
#include "renderer/GLProgramState.h"

namespace kite {
namespace node_detail {

// getChildByName compares this hash first as a cheap reject, then compares the strings, so two
// names with the same hash are still told apart.
uint64_t hashName(const std::string& name) { return std::hash<std::string>()(name); }

// Matches the path on the children of `parent`; true when a callback asked to
// stop. The children are walked over a retained copy, so a callback may remove
// nodes (even the one it was given) without pulling the list from under us;
// children removed meanwhile are skipped.
bool matchOnChildren(const Node* parent, const std::string& path,
                     const std::function<bool(Node*)>& callback) {
  const auto& children = parent->getChildren();
  // With no children, no pattern is compiled and the search goes on.
  if (children.empty()) return false;

  // Splits at the first slash only. "a/b/c" gives head "a" and rest "b/c". "a" gives head "a" and
  // no rest. "a/" gives head "a" and an empty rest, which then matches only children with empty
  // names.
  size_t slash = path.find('/');
  std::string head = slash == std::string::npos ? path : path.substr(0, slash);
  bool hasRest = slash != std::string::npos;
  std::string rest = hasRest ? path.substr(slash + 1) : std::string();

  std::regex pattern;
  try {
    pattern.assign(head, std::regex::ECMAScript);
  } catch (const std::regex_error&) {
    log("Node::enumerateChildren: invalid name pattern \"%s\"", head.c_str());
    // Returning false does not stop a caller's search, so matchRecursively goes on into the
    // descendants.
    return false;
  }

  Vector<Node*> snapshot(children);
  for (Node* child : snapshot) {
    if (child->getParent() != parent) continue;  // removed by an earlier callback
    // regex_match must cover the whole name: pattern "item" does not match "item2", but "item.*"
    // does.
    if (!std::regex_match(child->getName(), pattern)) continue;
    if (hasRest) {
      // A true from any depth ends the whole walk at once.
      if (matchOnChildren(child, rest, callback)) return true;
    } else if (callback(child)) {
      return true;
    }
  }
  return false;
}

// Tries the path from this node's children, then from each descendant in depth-first order.
// "//a/b" therefore finds a "b" below any "a" anywhere in the subtree.
bool matchRecursively(const Node* node, const std::string& path,
                      const std::function<bool(Node*)>& callback) {
  if (matchOnChildren(node, path, callback)) return true;
  Vector<Node*> snapshot(node->getChildren());
  for (Node* child : snapshot) {
    if (child->getParent() != node) continue;
    if (matchRecursively(child, path, callback)) return true;
  }
  return false;
}

}  // namespace node_detail

// Starts at 1, so every node that was ever added or reordered has an arrival above the default 0.
int Node::s_globalOrderOfArrival = 1;

// std::sort is not stable, so arrival breaks ties among equal z. For example (z -1, arrival 9)
// comes first, then (z 0, arrival 5), then (z 0, arrival 7).
bool nodeComparisonLess(Node* n1, Node* n2) {
  return n1->getLocalZOrder() < n2->getLocalZOrder() ||
         (n1->getLocalZOrder() == n2->getLocalZOrder() &&
          n1->getOrderOfArrival() < n2->getOrderOfArrival());
}

// ---------------------------------------------------------------------------
// Creation and destruction

Node::Node()
    : _director(Director::getInstance()),
      _scheduler(_director->getScheduler()),
      _actionManager(_director->getActionManager()),
      _eventDispatcher(_director->getEventDispatcher()) {
  // These three retains are matched by the releases at the end of the destructor.
  _scheduler->retain();
  _actionManager->retain();
  _eventDispatcher->retain();
  ScriptEngine* engine = ScriptEngineManager::getInstalledEngine();
  // The script type is fixed here, at construction. The lifecycle methods use it to choose which
  // script notification to send.
  _scriptType = engine != nullptr ? engine->scriptType() : kScriptTypeNone;
  // Every node a load makes counts, whoever makes it: a widget's inner
  // sprites and a model's parts as much as the nodes a file names. A draw
  // past the budget refuses the load; its loaders stop at their next check.
  // It is prepared before the load closes (prepareInLoad).
  if (LoadAllowance::active()) {
    LoadAllowance::draw(LoadAllowance::Kind::NODES, 1);
    // Paired with nodeGone in the destructor, which likewise runs only while a load is active.
    LoadAllowance::nodeMade(this);
  }
}

Node::~Node() {
  if (LoadAllowance::active()) LoadAllowance::nodeGone(this);
  // The update handler is given back to the engine only when an engine is still installed.
  if (_updateScriptHandler != 0) {
    if (ScriptEngine* engine = ScriptEngineManager::getInstalledEngine()) {
      engine->forgetScriptHandler(_updateScriptHandler);
    }
  }
  // Drops this node's references on the user object and the program state.
  KT_SAFE_RELEASE_NULL(_userObject);
  KT_SAFE_RELEASE_NULL(_glProgramState);

  // Children kept elsewhere leave with what this node still owes them.
  for (Node* child : _children) {
    // A count above 1 means something besides this node's child list holds the child. One
    // passOwedValues call serves every child, hence the break.
    if (child->getReferenceCount() > 1) {
      passOwedValues();
      break;
    }
  }
  // Children that outlive this node must not point back at it.
  for (Node* child : _children) child->_parent = nullptr;

  // The components are removed while their container still exists, and the container is then
  // deleted. The node owns it.
  removeAllComponents();
  delete _componentContainer;
  _componentContainer = nullptr;

  _physicsBody = nullptr;  // no body is ever attached

  // Whatever still holds this node as a target must forget it now.
  _actionManager->removeAllActionsFromTarget(this);
  // Both managers are told to drop this target before this node's reference on them is released.
  _scheduler->unscheduleAllForTarget(this);
  _actionManager->release();
  _scheduler->release();
  // The listeners go before the dispatcher reference is released.
  _eventDispatcher->removeEventListenersForTarget(this);
  _eventDispatcher->release();
}

Node* Node::create() {
  // Allocation failure gives null instead of throwing. Deleting null, or a node whose init failed,
  // then ends the call with null.
  Node* node = new (std::nothrow) Node();
  if (node != nullptr && node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

// A plain node always succeeds.
bool Node::init() { return true; }

std::string Node::getDescription() const {
  char text[64];
  // snprintf truncates to 63 characters plus the terminator.
  snprintf(text, sizeof(text), "<Node | Tag = %d", _tag);
  return text;
}

void Node::setName(const std::string& name) {
  _name = name;
  // Keeps the hash in step with the name. Writing _name without it would make getChildByName miss
  // the node.
  _hashOfName = node_detail::hashName(name);
}

void Node::setUserObject(Ref* userObject) {
  // Retain before release, so passing the current object again does not free it.
  KT_SAFE_RETAIN(userObject);
  KT_SAFE_RELEASE(_userObject);
  _userObject = userObject;
}

// ---------------------------------------------------------------------------
// Ordering

void Node::setLocalZOrder(int z) {
  // An unchanged z does not take a new arrival or mark anything dirty.
  if (_localZOrder == z) return;
  _localZOrder = z;
  // Through reorderChild the node gets a fresh arrival, so it sorts after siblings that have the
  // same z.
  if (_parent != nullptr) _parent->reorderChild(this, z);
  _eventDispatcher->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder) {
  // Exact float comparison; any different value marks the node dirty in the dispatcher.
  if (_globalZOrder == globalZOrder) return;
  _globalZOrder = globalZOrder;
  _eventDispatcher->setDirtyForNode(this);
}

void Node::reorderChild(Node* child, int zOrder) {
  if (child == nullptr) return;
  _reorderChildDirty = true;
  // Only stamps; the sort waits for sortAllChildren. Siblings A (z 0, arrival 3) and B (z 0,
  // arrival 4): reorderChild(A, 0) gives A arrival 9, so after the sort B comes before A.
  child->setOrderOfArrival(s_globalOrderOfArrival++);
  child->_setLocalZOrder(zOrder);
}

void Node::sortAllChildren() {
  // Sorts only after an addition or a reorder.
  if (!_reorderChildDirty) return;
  std::sort(_children.begin(), _children.end(), nodeComparisonLess);
  _reorderChildDirty = false;
}

// ---------------------------------------------------------------------------
// Hierarchy

void Node::addChild(Node* child) {
  // Checked here too, because the next line reads the child before canAdopt runs.
  if (child == nullptr) {
    log("Node::addChild: refused a null child");
    return;
  }
  // Uses the child's own z and name. The name overload leaves its tag as it was.
  addChild(child, child->getLocalZOrder(), child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
  if (child == nullptr) {
    log("Node::addChild: refused a null child");
    return;
  }
  addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  // The tag overload sets the tag and leaves the name. The name overload sets the name and leaves
  // the tag.
  if (!canAdopt(child)) return;
  addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!canAdopt(child)) return;
  addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

bool Node::canAdopt(const Node* child) const {
  if (child == nullptr) {
    log("Node::addChild: refused a null child");
    return false;
  }
  // A child must be removed from its old parent before it can be added elsewhere.
  if (child->_parent != nullptr) {
    log("Node::addChild: refused a child that already has a parent");
    return false;
  }
  // A node may not become its own ancestor.
  for (const Node* node = this; node != nullptr; node = node->_parent) {
    // The walk starts at this node, so adding a node to itself, or to any of its descendants, is
    // refused.
    if (node == child) {
      log("Node::addChild: refused to add a node below itself");
      return false;
    }
  }
  return true;
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                          bool setTag) {
  // The first child reserves room for four.
  if (_children.empty()) _children.reserve(4);

  // The full values a node that does not cascade owes its children are
  // theirs alone: a newcomer keeps its own.
  if ((_childrenOweOpacity && !_cascadeOpacityEnabled) || (_childrenOweColor && !_cascadeColorEnabled)) {
    passOwedValues();
  }

  _transformUpdated = true;
  _reorderChildDirty = true;
  _children.pushBack(child);
  // Stores z without calling reorderChild. The dirty flag above defers the sort.
  child->_setLocalZOrder(localZOrder);
  if (setTag) {
    child->setTag(tag);
  } else {
    child->setName(name);
  }
  // The parent is set before onEnter, so the child's enter code already sees it. setParent also
  // marks the child's transform dirty and handles the cascade change.
  child->setParent(this);
  // The arrival is taken after the push, so a newcomer sorts after existing siblings with the same
  // z.
  child->setOrderOfArrival(s_globalOrderOfArrival++);

  if (child->_physicsBodyAssociatedWith > 0) {
    for (Node* node = this; node != nullptr; node = node->_parent) {
      // Adds the child's body count to this node and to every ancestor up to the root.
      node->_physicsBodyAssociatedWith += child->_physicsBodyAssociatedWith;
    }
  }

  // Only a running parent enters its new child. Otherwise the child enters later, with the parent.
  if (_running) {
    child->onEnter();
    // A node added while its parent's transition is still running gets its
    // own transition call later, from the parent.
    if (_isTransitionFinished) child->onEnterTransitionDidFinish();
  }

  // Runs last, after the child is linked, so the newcomer gets this node's current values.
  recascadeAfterAdding();
}

Node* Node::getChildByTag(int tag) const {
  // Linear scan; with duplicate tags, the first child in current order wins.
  for (Node* child : _children) {
    if (child->_tag == tag) return child;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  uint64_t hash = node_detail::hashName(name);
  for (Node* child : _children) {
    if (child->_hashOfName == hash && child->_name == name) return child;
  }
  return nullptr;
}

void Node::enumerateChildren(const std::string& name,
                             const std::function<bool(Node*)>& callback) const {
  size_t length = name.length();
  size_t start = 0;
  size_t count = length;
  bool searchRecursively = false;
  bool searchFromParent = false;
  // Requires more than two characters, so "//" alone is matched as a plain pattern.
  if (length > 2 && name[0] == '/' && name[1] == '/') {
    searchRecursively = true;
    start = 2;
    count -= 2;
  }
  if (length > 3 && name.compare(length - 3, 3, "/..") == 0) {
    searchFromParent = true;
    count -= 3;
  }

  // "//foo/.." (length 8) gives start 2 and count 8-2-3 = 3, so path is "foo". The next line makes
  // it "[[:alnum:]]+/foo", searched recursively.
  std::string path = name.substr(start, count);
  // [[:alnum:]]+ matches only a non-empty, alphanumeric name.
  if (searchFromParent) path.insert(0, "[[:alnum:]]+/");

  if (searchRecursively) {
    node_detail::matchRecursively(this, path, callback);
  } else {
    node_detail::matchOnChildren(this, path, callback);
  }
}

void Node::setParent(Node* parent) {
  // Only a real change of parent re-cascades and clears protection. A holder marks a child
  // protected after this call, so the order matters.
  if (parent != _parent) {
    cascadeParentChanging(parent);
    _heldAsProtected = false;
  }
  _parent = parent;
  // Marks the transform dirty even when the parent is unchanged.
  markTransformDirty();
}

Scene* Node::getScene() const {
  // A scene with no parent gets null, not itself.
  if (_parent == nullptr) return nullptr;
  const Node* root = _parent;
  while (root->_parent != nullptr) root = root->_parent;
  // Null when the root is not a Scene.
  return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (_parent != nullptr) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (_children.empty() || child == nullptr) return;
  ssize_t index = _children.getIndex(child);
  // A node that is not a child is ignored.
  if (index == -1) return;
  // Runs while the child is still listed, so its exit code still sees it as a child.
  detachChild(child, cleanup);
  // The notifications above may have moved it.
  index = _children.getIndex(child);
  if (index != -1) _children.erase(index);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* child = getChildByTag(tag);
  if (child != nullptr) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  Node* child = getChildByName(name);
  if (child != nullptr) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // Indexed: an exit notification may add or remove children.
  for (ssize_t i = 0; i < _children.size(); ++i) detachChild(_children.at(i), cleanup);
  // Children added during the loop were detached too, since the indexed loop reaches them, and are
  // cleared here.
  _children.clear();
}

void Node::detachChild(Node* child, bool doCleanup) {
  if (_running) {
    // Exit notifications come first and setParent(nullptr) comes last, so the child still sees its
    // parent during them.
    child->onExitTransitionDidStart();
    child->onExit();
  }
  child->removeFromPhysicsWorld();
  if (doCleanup) child->cleanup();
  child->setParent(nullptr);
}

// ---------------------------------------------------------------------------
// Lifecycle

void Node::onEnter() {
  // The C++ callback runs even when a script handler consumes the event below.
  if (_onEnterCallback) _onEnterCallback();
  if (_componentContainer != nullptr && !_componentContainer->isEmpty()) {
    _componentContainer->onEnter();
  }
  // When the script handler consumes the event, the children are not entered and _running stays
  // false.
  if (_scriptType == kScriptType2 &&
      ScriptEngineManager::sendNodeEventForScriptType2(this, kScriptNodeEnter)) {
    return;
  }
  // Stays false until onEnterTransitionDidFinish arrives.
  _isTransitionFinished = false;
  // Indexed: a child's onEnter may add children to this node.
  for (ssize_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnter();
  // Services scheduled while the node was not running start paused. This resume releases them.
  resume();
  _running = true;
  if (_scriptType == kScriptType1) ScriptEngineManager::sendNodeEventForScriptType1(this, kScriptNodeEnter);
}

void Node::onEnterTransitionDidFinish() {
  if (_onEnterTransitionDidFinishCallback) _onEnterTransitionDidFinishCallback();
  if (_scriptType == kScriptType2 &&
      ScriptEngineManager::sendNodeEventForScriptType2(this, kScriptNodeEnterTransitionFinished)) {
    return;
  }
  _isTransitionFinished = true;
  for (ssize_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnterTransitionDidFinish();
  if (_scriptType == kScriptType1) {
    ScriptEngineManager::sendNodeEventForScriptType1(this, kScriptNodeEnterTransitionFinished);
  }
}

void Node::onExitTransitionDidStart() {
  if (_onExitTransitionDidStartCallback) _onExitTransitionDidStartCallback();
  if (_scriptType == kScriptType2 &&
      ScriptEngineManager::sendNodeEventForScriptType2(this, kScriptNodeExitTransitionStarted)) {
    return;
  }
  for (ssize_t i = 0; i < _children.size(); ++i) _children.at(i)->onExitTransitionDidStart();
  if (_scriptType == kScriptType1) {
    ScriptEngineManager::sendNodeEventForScriptType1(this, kScriptNodeExitTransitionStarted);
  }
}

void Node::onExit() {
  if (_onExitCallback) _onExitCallback();
  if (_componentContainer != nullptr && !_componentContainer->isEmpty()) {
    _componentContainer->onExit();
  }
  if (_scriptType == kScriptType2 &&
      ScriptEngineManager::sendNodeEventForScriptType2(this, kScriptNodeExit)) {
    return;
  }
  // Pauses this node before its children exit. Entering goes the other way: children first, then
  // this node's resume.
  pause();
  _running = false;
  for (ssize_t i = 0; i < _children.size(); ++i) _children.at(i)->onExit();
  if (_scriptType == kScriptType1) ScriptEngineManager::sendNodeEventForScriptType1(this, kScriptNodeExit);
}

void Node::cleanup() {
  // A type-1 engine is only notified, and the cleanup continues. A type-2 handler can consume it.
  if (_scriptType == kScriptType1) {
    ScriptEngineManager::sendNodeEventForScriptType1(this, kScriptNodeCleanup);
  } else if (_scriptType == kScriptType2 &&
             ScriptEngineManager::sendNodeEventForScriptType2(this, kScriptNodeCleanup)) {
    return;
  }
  stopAllActions();
  _scheduler->unscheduleAllForTarget(this);
  // Cleans every descendant, not only this node.
  for (ssize_t i = 0; i < _children.size(); ++i) _children.at(i)->cleanup();
}

// ---------------------------------------------------------------------------
// Services

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
  if (dispatcher == _eventDispatcher) return;
  // Listeners on the old dispatcher are removed, not moved, and must be registered again.
  _eventDispatcher->removeEventListenersForTarget(this);
  KT_SAFE_RETAIN(dispatcher);
  KT_SAFE_RELEASE(_eventDispatcher);
  _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
  if (actionManager == _actionManager) return;
  // Running actions are stopped, not moved to the new manager.
  stopAllActions();
  KT_SAFE_RETAIN(actionManager);
  KT_SAFE_RELEASE(_actionManager);
  _actionManager = actionManager;
}

Action* Node::runAction(Action* action) {
  KTASSERT(action != nullptr, "action must not be null");
  // Starts paused while the node is not running; onEnter resumes it.
  _actionManager->addAction(action, this, !_running);
  return action;
}

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) { return _actionManager->getActionByTag(tag, this); }

void Node::setScheduler(Scheduler* scheduler) {
  if (scheduler == _scheduler) return;
  // Existing schedules are dropped, not moved to the new scheduler.
  _scheduler->unscheduleAllForTarget(this);
  KT_SAFE_RETAIN(scheduler);
  KT_SAFE_RELEASE(_scheduler);
  _scheduler = scheduler;
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
  // Same pause rule as runAction. Priority 0 comes from scheduleUpdate.
  _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
  _scheduler->unscheduleUpdate(this);
  if (_updateScriptHandler != 0) {
    if (ScriptEngine* engine = ScriptEngineManager::getInstalledEngine()) {
      engine->forgetScriptHandler(_updateScriptHandler);
    }
    // Zeroed so that update and the destructor no longer use it.
    _updateScriptHandler = 0;
  }
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
  _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
  // Repeats forever, with no delay.
  schedule(selector, interval, Scheduler::REPEAT_FOREVER, 0.0f);
}

void Node::unschedule(SEL_SCHEDULE selector) {
  if (selector == nullptr) return;
  _scheduler->unschedule(selector, this);
}

void Node::resume() {
  _scheduler->resumeTarget(this);
  _actionManager->resumeTarget(this);
  _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause() {
  _scheduler->pauseTarget(this);
  _actionManager->pauseTarget(this);
  _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::update(float delta) {
  // The script handler gets the frame first, then the components.
  if (_updateScriptHandler != 0) {
    if (ScriptEngine* engine = ScriptEngineManager::getInstalledEngine()) {
      ScriptEvent event{kScriptUpdateEvent, &_updateScriptHandler};
      engine->deliverEvent(event);
    }
  }
  if (_componentContainer != nullptr && !_componentContainer->isEmpty()) {
    _componentContainer->visit(delta);
  }
}

Component* Node::getComponent(const std::string& name) {
  return _componentContainer != nullptr ? _componentContainer->get(name) : nullptr;
}

bool Node::addComponent(Component* component) {
  // Created on first use; owned and deleted by the destructor.
  if (_componentContainer == nullptr) _componentContainer = new ComponentContainer(this);
  return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name) {
  // False when no component was ever added.
  return _componentContainer != nullptr && _componentContainer->remove(name);
}

bool Node::removeComponent(Component* component) {
  return _componentContainer != nullptr && _componentContainer->remove(component);
}

void Node::removeAllComponents() {
  if (_componentContainer != nullptr) _componentContainer->removeAll();
}

// ---------------------------------------------------------------------------
// Program state

void Node::setGLProgramState(GLProgramState* glProgramState) {
  // The early return keeps the only reference from being released before it is retained again.
  if (glProgramState == _glProgramState) return;
  KT_SAFE_RELEASE(_glProgramState);
  _glProgramState = glProgramState;
  if (_glProgramState != nullptr) {
    _glProgramState->retain();
    _glProgramState->setNodeBinding(this);
  }
}

void Node::setGLProgram(GLProgram* glprogram) {
  // The same program keeps the current state. Otherwise the state from getOrCreateWithGLProgram is
  // retained and bound to this node.
  if (_glProgramState != nullptr && _glProgramState->getGLProgram() == glprogram) return;
  KT_SAFE_RELEASE(_glProgramState);
  _glProgramState = GLProgramState::getOrCreateWithGLProgram(glprogram);
  if (_glProgramState != nullptr) {
    _glProgramState->retain();
    _glProgramState->setNodeBinding(this);
  }
}

GLProgram* Node::getGLProgram() const {
  return _glProgramState != nullptr ? _glProgramState->getGLProgram() : nullptr;
}

// ---------------------------------------------------------------------------
// 2D physics hooks. Nothing in this engine attaches a body or a world, so the
// parts that would talk to them are absent; the bookkeeping stays.

void Node::removeFromPhysicsWorld() {
  // Nothing is removed; the walk only reaches the whole subtree.
  for (Node* child : _children) child->removeFromPhysicsWorld();
}

void Node::markPhysicsTransformsStale() {
  // Marks only when both a world and at least one body in the subtree exist.
  if (_physicsWorld != nullptr && _physicsBodyAssociatedWith > 0) _physicsTransformDirty = true;
}

void Node::updatePhysicsBodyTransform(const Mat4& parentTransform, uint32_t parentFlags,
                                      float parentScaleX, float parentScaleY) {
  // The dirty flags are left for the next visit, which still has to pass
  // them down. Without a body there is nothing to move: only the transforms
  // and the accumulated rotation and scale are brought up to date.
  _updateTransformFromPhysics = false;
  uint32_t flags = processParentFlags(parentTransform, parentFlags);
  // Set back to true, its default.
  _updateTransformFromPhysics = true;

  float parentRotation = _parent != nullptr ? _parent->_physicsRotation : 0.0f;
  // Rotations add along the path: a parent at 30 and a node at 15 give 45. The parent's value is
  // already current, since parents recurse before children.
  _physicsRotation = parentRotation + _rotationZ_X;
  // Scales multiply: a parent at 2 and a node at 0.5 give 1, which is passed to the children.
  float scaleX = _scaleX * parentScaleX;
  float scaleY = _scaleY * parentScaleY;
  _physicsTransformDirty = false;

  for (Node* child : _children) {
    // Each child builds on this node's fresh model-view transform and the flags from
    // processParentFlags.
    child->updatePhysicsBodyTransform(_modelViewTransform, flags, scaleX, scaleY);
  }
}

}  // namespace kite

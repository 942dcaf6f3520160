#pragma once
// kite::Node: the scene-graph node. A node owns its children (one reference
// each), knows its parent without a reference, keeps its children sorted by
// local z order and arrival, passes enter/exit/cleanup down the tree, keeps a
// lazily rebuilt node-to-parent matrix and, when visited, computes its
// model-view matrix and draws the subtree in order.
#include <cstdint>
#include <functional>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/AffineTransform.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace kite {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class PhysicsBody;
class PhysicsWorld;
class Renderer;
class Scene;
class Scheduler;

class Node;
// Child order: lower local z first, then earlier arrival.
bool nodeComparisonLess(Node* n1, Node* n2);

class Node : public Ref {
 public:
  // Bits of the flags a visit passes down the tree.
  static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1 << 0;
  static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 1 << 1;
  static constexpr uint32_t FLAGS_RENDER_AS_3D = 1 << 3;
  static constexpr uint32_t FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY;

  static constexpr int INVALID_TAG = -1;

  // A new autoreleased node, or null when init fails.
  static Node* create();

  // Takes one reference on each of the director's scheduler, action manager
  // and event dispatcher.
  Node();
  ~Node() override;

  virtual std::string getDescription() const;

  virtual void setLocalZOrder(int localZOrder);
  virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
  // Stores the value only; the parent is not told.
  virtual void _setLocalZOrder(int z) { _localZOrder = z; }
  virtual int getLocalZOrder() const { return _localZOrder; }
  virtual int getZOrder() const { return getLocalZOrder(); }
  virtual void setGlobalZOrder(float globalZOrder);
  virtual float getGlobalZOrder() const { return _globalZOrder; }

  virtual void setScaleX(float scaleX);
  virtual float getScaleX() const { return _scaleX; }
  virtual void setScaleY(float scaleY);
  virtual float getScaleY() const { return _scaleY; }
  virtual void setScaleZ(float scaleZ);
  virtual float getScaleZ() const { return _scaleZ; }
  virtual void setScale(float scale);
  // The x scale.
  virtual float getScale() const { return _scaleX; }
  virtual void setScale(float scaleX, float scaleY);

  virtual void setPosition(const Vec2& position);
  // Placed at this fraction of the parent's content size at each visit.
  virtual void setNormalizedPosition(const Vec2& position);
  virtual const Vec2& getPosition() const { return _position; }
  virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
  virtual void setPosition(float x, float y);
  virtual void getPosition(float* x, float* y) const;
  virtual void setPositionX(float x);
  virtual float getPositionX() const { return _position.x; }
  virtual void setPositionY(float y);
  virtual float getPositionY() const { return _position.y; }
  virtual void setPosition3D(const Vec3& position);
  virtual Vec3 getPosition3D() const;
  virtual void setPositionZ(float positionZ);
  virtual void setVertexZ(float vertexZ) { setPositionZ(vertexZ); }
  virtual float getPositionZ() const { return _positionZ; }
  virtual float getVertexZ() const { return getPositionZ(); }

  virtual void setSkewX(float skewX);
  virtual float getSkewX() const { return _skewX; }
  virtual void setSkewY(float skewY);
  virtual float getSkewY() const { return _skewY; }

  virtual void setAnchorPoint(const Vec2& anchorPoint);
  virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
  virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }

  virtual void setContentSize(const Size& contentSize);
  virtual const Size& getContentSize() const { return _contentSize; }

  virtual void setVisible(bool visible);
  virtual bool isVisible() const { return _visible; }

  // Degrees; positive angles turn clockwise.
  virtual void setRotation(float rotation);
  virtual float getRotation() const { return _rotationZ_X; }
  virtual void setRotation3D(const Vec3& rotation);
  virtual Vec3 getRotation3D() const;
  virtual void setRotationQuat(const Quaternion& quat);
  virtual Quaternion getRotationQuat() const { return _rotationQuat; }
  // Rotational skew: the two axes turn by different angles.
  virtual void setRotationSkewX(float rotationX);
  virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
  virtual float getRotationSkewX() const { return _rotationZ_X; }
  virtual float getRotationX() const { return getRotationSkewX(); }
  virtual void setRotationSkewY(float rotationY);
  virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
  virtual float getRotationSkewY() const { return _rotationZ_Y; }
  virtual float getRotationY() const { return getRotationSkewY(); }

  // When set, the position places the node's bottom-left corner.
  virtual void ignoreAnchorPointForPosition(bool ignore);
  virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  virtual Node* getChildByTag(int tag) const;
  virtual Node* getChildByName(const std::string& name) const;
  // Calls back every node the name path matches, until a call returns true.
  // "//name" searches the whole subtree; "path/.." hands over the nodes that
  // "[[:alnum:]]+/path" matches. Each segment is a regular expression that
  // must match a whole name.
  virtual void enumerateChildren(const std::string& name,
                                 const std::function<bool(Node*)>& callback) const;
  virtual Vector<Node*>& getChildren() { return _children; }
  virtual const Vector<Node*>& getChildren() const { return _children; }
  virtual ssize_t getChildrenCount() const { return _children.size(); }
  virtual void setParent(Node* parent);
  virtual Node* getParent() { return _parent; }
  virtual const Node* getParent() const { return _parent; }
  virtual void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void reorderChild(Node* child, int localZOrder);
  // Sorts the children when an addition or reorder left them unsorted.
  virtual void sortAllChildren();

  virtual int getTag() const { return _tag; }
  virtual void setTag(int tag) { _tag = tag; }
  virtual std::string getName() const { return _name; }
  virtual void setName(const std::string& name);

  virtual void* getUserData() { return _userData; }
  virtual const void* getUserData() const { return _userData; }
  // Never owned.
  virtual void setUserData(void* userData) { _userData = userData; }
  virtual Ref* getUserObject() { return _userObject; }
  virtual const Ref* getUserObject() const { return _userObject; }
  // Retained.
  virtual void setUserObject(Ref* userObject);

  virtual void setGLProgram(GLProgram* glprogram);
  virtual void setGLProgramState(GLProgramState* glProgramState);

  virtual bool isRunning() const { return _running; }
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExit();
  virtual void onExitTransitionDidStart();
  // Stops the actions and schedules of the whole subtree.
  virtual void cleanup();

  // Queues this node's own render commands; nothing for a plain node.
  virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
  virtual void draw();
  virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
  virtual void visit();

  // The topmost ancestor when it is a scene; null without a parent.
  virtual Scene* getScene() const;
  virtual Rect getBoundingBox() const;
  virtual Rect boundingBox() const { return getBoundingBox(); }

  virtual void setEventDispatcher(EventDispatcher* dispatcher);
  virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
  virtual void setActionManager(ActionManager* actionManager);
  virtual ActionManager* getActionManager() { return _actionManager; }
  virtual const ActionManager* getActionManager() const { return _actionManager; }
  virtual Action* runAction(Action* action);
  virtual void setScheduler(Scheduler* scheduler);
  virtual Scheduler* getScheduler() { return _scheduler; }
  virtual const Scheduler* getScheduler() const { return _scheduler; }
  virtual void resume();
  virtual void pause();
  // Called every frame once scheduleUpdate was asked for.
  virtual void update(float delta);
  // Hook for nodes drawn through a shared batch; passed on to the children.
  virtual void updateTransform();
  // Builds now what the node would otherwise build at its first update or
  // draw (a label's texture, a particle system's pools), while the load
  // that made it is still open, drawing from it. Called once, before that
  // load closes. When a draw refuses the load, the node stays as it is and
  // must not build it later either. Nothing by default.
  virtual void prepareInLoad() {}

  virtual const Mat4& getNodeToParentTransform() const;
  virtual AffineTransform getNodeToParentAffineTransform() const;
  // Up to, not including, the ancestor (to the root when it is not one).
  virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
  virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
  virtual void setNodeToParentTransform(const Mat4& transform);
  virtual AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
  virtual const Mat4& getParentToNodeTransform() const;
  virtual AffineTransform getParentToNodeAffineTransform() const;
  virtual AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
  virtual Mat4 getNodeToWorldTransform() const;
  virtual AffineTransform getNodeToWorldAffineTransform() const;
  virtual AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
  virtual Mat4 getWorldToNodeTransform() const;
  virtual AffineTransform getWorldToNodeAffineTransform() const;
  virtual AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

  virtual bool addComponent(Component* component);
  virtual bool removeComponent(const std::string& name);
  virtual bool removeComponent(Component* component);
  virtual void removeAllComponents();

  // Called by a 2D physics world: brings the bodies of the subtree up to date.
  virtual void updatePhysicsBodyTransform(const Mat4& parentTransform, uint32_t parentFlags,
                                          float parentScaleX, float parentScaleY);

  // A node with a cascade source (a bone's display) has its own values set
  // by that source: they are brought up to date first.
  virtual GLubyte getOpacity() const {
    if (_cascadeSource != nullptr) catchUpCascade();
    return _realOpacity;
  }
  // Exact at every moment: brings the values owed from above up to date first.
  virtual GLubyte getDisplayedOpacity() const;
  virtual void setOpacity(GLubyte opacity);
  virtual void updateDisplayedOpacity(GLubyte parentOpacity);
  virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
  virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
  virtual const Color3B& getColor() const {
    if (_cascadeSource != nullptr) catchUpCascade();
    return _realColor;
  }
  virtual const Color3B& getDisplayedColor() const;
  virtual void setColor(const Color3B& color);
  virtual void updateDisplayedColor(const Color3B& parentColor);
  virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
  virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
  virtual void setOpacityModifyRGB(bool) {}
  virtual bool isOpacityModifyRGB() const { return false; }

  // The cameras whose flag shares a bit with the mask draw this node.
  virtual void setCameraMask(unsigned short mask, bool applyChildren = true);

  // Second construction phase.
  virtual bool init();

 protected:
  virtual void updateCascadeOpacity();
  virtual void disableCascadeOpacity();
  virtual void updateCascadeColor();
  virtual void disableCascadeColor();
  // Where drawable nodes apply the displayed colour and opacity.
  virtual void updateColor() {}

 public:
  // Non-virtual conveniences.
  void setOrderOfArrival(int orderOfArrival) { _orderOfArrival = orderOfArrival; }
  int getOrderOfArrival() const { return _orderOfArrival; }

  const Mat4& getModelViewTransform() const { return _modelViewTransform; }
  // Null stops using it.
  void setAdditionalTransform(Mat4* additionalTransform);

  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

  GLProgramState* getGLProgramState() const { return _glProgramState; }
  GLProgram* getGLProgram() const;

  unsigned short getCameraMask() const { return _cameraMask; }

  void stopAction(Action* action);
  void stopAllActions();
  Action* getActionByTag(int tag);

  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
  void schedule(SEL_SCHEDULE selector, float interval);
  void unschedule(SEL_SCHEDULE selector);

  Component* getComponent(const std::string& name);

  void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
  void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
  void setOnEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
    _onEnterTransitionDidFinishCallback = callback;
  }
  void setOnExitTransitionDidStartCallback(const std::function<void()>& callback) {
    _onExitTransitionDidStartCallback = callback;
  }

  // Computes the flags a visit passes to the children and, when they are
  // dirty, the model-view transform.
  uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);

  PhysicsBody* getPhysicsBody() const { return _physicsBody; }

  // Brings this node's displayed colour and opacity up to date and passes
  // them on to its children, as a visit does before drawing. Nodes that draw
  // their descendants without visiting them call the subtree form.
  void refreshCascade();
  void refreshCascadeOfSubtree();
  // A node drawn for another one outside the tree (a bone's display) gets
  // its colour and opacity from that node: it catches that node up, as it
  // would a parent, before it answers or changes them. Null to cut the link;
  // the source must cut it before it goes.
  void setCascadeSource(Node* source);

 protected:
  // Inverse dirty, transform dirty and transform updated all become true.
  void markTransformDirty() { _inverseDirty = _transformDirty = _transformUpdated = true; }
  void updateRotationQuat();
  void updateRotation3D();
  bool isVisitableByVisitingCamera() const;
  void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
  // The children have not been given this node's displayed values yet.
  void markChildrenOwed(bool& owed);
  // A child was added: every child is owed this node's values again. A held
  // newcomer is given them at once; the children already held have them.
  void recascadeAfterAdding(Node* heldNewcomer = nullptr);
  // A protected child keeps the values its holder passed it when the holder
  // does not cascade them: taken again from it, they would be white / 255.
  // It passes the kept values on as an update would.
  bool keepsPassedColor() const { return _heldAsProtected && !_parent->isCascadeColorEnabled(); }
  bool keepsPassedOpacity() const { return _heldAsProtected && !_parent->isCascadeOpacityEnabled(); }
  // The children this node holds have not been given its values yet.
  void markHeldOwed(bool& owed);
  // What updateCascadeColor / updateCascadeOpacity would take and make.
  Color3B cascadedParentColor() const;
  GLubyte cascadedParentOpacity() const;
  Color3B displayedColorFrom(const Color3B& parentColor) const;
  GLubyte displayedOpacityFrom(GLubyte parentOpacity) const;
  // `child`, just given its parent, takes that parent's values whether the
  // parent cascades or not.
  static void holdAsProtected(Node* child) { child->_heldAsProtected = true; }
  void passOwedValues();
  // Takes what the ancestors still owe this node, along the path from the
  // nearest one holding the current cascade epoch.
  void catchUpCascade() const;
  void cascadeParentChanging(Node* newParent);
  // The stamp earned under other ancestors no longer holds.
  void forgetCascadeStamp();
  void stampCascade(uint64_t epoch);
  // The parent, else the cascade source.
  Node* cascadeLink() const { return _parent != nullptr ? _parent : _cascadeSource; }
  void detachChild(Node* child, bool doCleanup);
  // Logs and answers false when adding the child would break the tree.
  bool canAdopt(const Node* child) const;
  void removeFromPhysicsWorld();
  // Tells the 2D physics world, when there is one, that bodies moved.
  void markPhysicsTransformsStale();

  // What a moving node's frame reads or writes (its setters, the visit and
  // the transform) comes first, so that it shares a few cache lines with the
  // object's header; the rest follows.
  Vec2 _position;
  float _positionZ = 0.0f;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  float _scaleZ = 1.0f;
  float _rotationZ_X = 0.0f;
  float _rotationZ_Y = 0.0f;
  float _skewX = 0.0f;
  float _skewY = 0.0f;
  Vec2 _anchorPointInPoints;
  Quaternion _rotationQuat;
  Size _contentSize;
  int _localZOrder = 0;
  float _globalZOrder = 0.0f;

  // The cached matrices are rebuilt by const getters.
  mutable bool _transformDirty = true;
  mutable bool _inverseDirty = true;
  bool _transformUpdated = true;
  bool _contentSizeDirty = true;
  bool _usingNormalizedPosition = false;
  bool _normalizedPositionDirty = false;
  bool _useAdditionalTransform = false;
  bool _updateTransformFromPhysics = true;
  bool _visible = true;
  bool _ignoreAnchorPointForPosition = false;
  bool _reorderChildDirty = false;
  unsigned short _cameraMask = 1;

  Vector<Node*> _children;
  Node* _parent = nullptr;  // not retained
  Director* _director;
  GLProgramState* _glProgramState = nullptr;
  PhysicsWorld* _physicsWorld = nullptr;

  mutable Mat4 _transform;
  Mat4 _modelViewTransform;

  // Rarely touched after setup.
  float _rotationX = 0.0f;
  float _rotationY = 0.0f;
  Vec2 _normalizedPosition;
  Vec2 _anchorPoint;
  mutable Mat4 _inverse;
  Mat4 _additionalTransform;

  int _tag = INVALID_TAG;
  std::string _name;
  uint64_t _hashOfName = 0;

  void* _userData = nullptr;
  Ref* _userObject = nullptr;

  int _orderOfArrival = 0;

  Scheduler* _scheduler;
  ActionManager* _actionManager;
  EventDispatcher* _eventDispatcher;

  bool _running = false;
  bool _isTransitionFinished = false;

  int _scriptHandler = 0;
  int _updateScriptHandler = 0;
  int _scriptType;

  ComponentContainer* _componentContainer = nullptr;

  // 2D physics hooks: no body or world is ever attached in this engine.
  PhysicsBody* _physicsBody = nullptr;
  float _physicsScaleStartX = 1.0f;
  float _physicsScaleStartY = 1.0f;
  float _physicsRotation = 0.0f;
  bool _physicsTransformDirty = true;
  int _physicsBodyAssociatedWith = 0;
  float _physicsRotationOffset = 0.0f;
  Vec2 _physicsPositionOffset;

  GLubyte _displayedOpacity = 255;
  GLubyte _realOpacity = 255;
  Color3B _displayedColor = Color3B::WHITE;
  Color3B _realColor = Color3B::WHITE;
  bool _cascadeColorEnabled = false;
  bool _cascadeOpacityEnabled = false;
  // The children are still owed this node's displayed opacity / colour.
  bool _childrenOweOpacity = false;
  bool _childrenOweColor = false;
  // The children it holds are still owed its displayed opacity / colour
  // (marked when a held child is added).
  bool _heldOweOpacity = false;
  bool _heldOweColor = false;
  // The cascade epoch at which this node last had all it is owed.
  mutable uint64_t _cascadeEpochSeen = 0;
  // The last epoch at which one of its children (or a node it is the
  // cascade source of) was stamped.
  uint64_t _childCascadeEpochSeen = 0;
  // Its parent passes it its values whether it cascades or not.
  bool _heldAsProtected = false;
  // The children this node passes its values to whether it cascades or not
  // (a protected node's list), so that values it keeps reach them too; null
  // for other nodes. Not owned.
  const Vector<Node*>* _heldChildren = nullptr;
  // Not retained.
  Node* _cascadeSource = nullptr;
  static uint64_t s_cascadeEpoch;

  std::function<void()> _onEnterCallback;
  std::function<void()> _onExitCallback;
  std::function<void()> _onEnterTransitionDidFinishCallback;
  std::function<void()> _onExitTransitionDidStartCallback;

  // Taken by every addition and reorder of a child, then incremented.
  static int s_globalOrderOfArrival;

 private:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
};

}  // namespace kite

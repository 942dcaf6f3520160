#pragma once
// kite::ui::Widget: the base of every UI widget. A protected node whose
// renderers are protected children, with a press state (enabled, bright,
// highlighted) shown through three hooks, a custom size that can follow the
// renderer's natural size (ignore size), size and position as fractions of
// the parent, flips kept in the sign of the scale, layout parameters for a
// parent panel, game-facing callbacks, focus state and cloning.
//
// Subclasses register a creator under their class name with the object
// factory; Widget itself registers nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/ProtectedNode.h"
#include "base/Map.h"
#include "ui/LayoutParameter.h"

namespace kite {

class EventListenerTouchOneByOne;
class Event;
class GLProgramState;
class Touch;

namespace ui {

class LayoutComponent;

class Widget : public ProtectedNode, public LayoutParameterProtocol {
 public:
  enum class FocusDirection : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
  enum class PositionType : int32_t { ABSOLUTE = 0, PERCENT = 1 };
  enum class SizeType : int32_t { ABSOLUTE = 0, PERCENT = 1 };
  enum class TouchEventType : int32_t { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
  // How an image name is looked up: a file, or a sprite frame name.
  enum class TextureResType : int32_t { LOCAL = 0, PLIST = 1 };
  // NONE only before init.
  enum class BrightStyle : int32_t { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };

  using TouchCallback = std::function<void(Ref*, TouchEventType)>;
  using ClickCallback = std::function<void(Ref*)>;
  // Events specific to a subclass, by integer code.
  using EventCallback = std::function<void(Ref*, int)>;

  // A new autoreleased widget, or null when init fails.
  static Widget* create();
  ~Widget() override;

  std::string getDescription() const override { return "Widget"; }
  bool init() override;

  // --- Press state ---------------------------------------------------------
  // Sets enabled and bright together; enabling always shows the normal look.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return _enabled; }
  void setBright(bool bright);
  bool isBright() const { return _bright; }
  void setBrightStyle(BrightStyle style);
  BrightStyle getBrightStyle() const { return _brightStyle; }
  void setHighlighted(bool highlight);
  bool isHighlighted() const { return _highlight; }
  // Hands the widget's own colour and opacity to freshly made renderers.
  void updateChildrenDisplayedRGBA();

  // --- Touch (the widget's touch model) ------------------------------------
  // Creates or removes the widget's swallowing one-by-one touch listener.
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchEnabled; }
  // False without a listener.
  bool isSwallowTouches() const;
  bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
  // Whether the world point lies in the widget's rectangle, edges included.
  virtual bool hitTest(const Vec2& worldPoint) const;
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  // Reports a child's touch phase upwards until a widget that handles it.
  virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
  // Whether every clipping panel above the widget contains the world point.
  bool isClippingParentContainsPoint(const Vec2& worldPoint);
  const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }

  // --- Callbacks -----------------------------------------------------------
  // Each replaces the stored callback; an empty function removes it.
  void addTouchEventListener(const TouchCallback& callback) { _touchEventCallback = callback; }
  void addClickEventListener(const ClickCallback& callback) { _clickEventCallback = callback; }
  virtual void addWidgetEventListener(const EventCallback& callback) { _widgetEventCallback = callback; }
  // What the scene editor bound, set by the loader.
  void setCallbackName(const std::string& name) { _callbackName = name; }
  const std::string& getCallbackName() const { return _callbackName; }
  void setCallbackType(const std::string& type) { _callbackType = type; }
  const std::string& getCallbackType() const { return _callbackType; }

  // --- Flips and scale: the visible scale stays, its sign follows the flip --
  virtual void setFlippedX(bool flippedX);
  virtual bool isFlippedX() const { return _flippedX; }
  virtual void setFlippedY(bool flippedY);
  virtual bool isFlippedY() const { return _flippedY; }
  void setScaleX(float scaleX) override;
  float getScaleX() const override;
  void setScaleY(float scaleY) override;
  float getScaleY() const override;
  void setScale(float scale) override;
  void setScale(float scaleX, float scaleY) override;
  float getScale() const override;

  // --- Size ----------------------------------------------------------------
  // Records the custom size; with ignore size on (and unify size off) the
  // content size stays the renderer's natural size.
  void setContentSize(const Size& contentSize) override;
  virtual void setSize(const Size& size) { setContentSize(size); }
  virtual const Size& getLayoutSize() { return _contentSize; }
  const Size& getCustomSize() const { return _customSize; }
  virtual void setSizePercent(const Vec2& percent);
  const Vec2& getSizePercent() const { return _sizePercent; }
  void setSizeType(SizeType type);
  SizeType getSizeType() const { return _sizeType; }
  // Whether the content size follows the renderer's natural size.
  virtual void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
  // With unify size on the size setters apply the given size directly.
  void setUnifySizeEnabled(bool enabled) { _unifySize = enabled; }
  bool isUnifySizeEnabled() const { return _unifySize; }
  // Subclasses call this after their renderer's image changed.
  void updateContentSizeWithTextureSize(const Size& size);
  // Re-applies the size and position types against the parent's size.
  void updateSizeAndPosition(const Size& parentSize);
  // The node that draws the widget and its natural size.
  virtual Node* getVirtualRenderer() { return this; }
  virtual Size getVirtualRendererSize() const { return _contentSize; }

  // --- Position ------------------------------------------------------------
  // A running widget in a parent widget also records its position percent.
  void setPosition(const Vec2& position) override;
  using ProtectedNode::setPosition;
  void setPositionPercent(const Vec2& percent);
  const Vec2& getPositionPercent();
  void setPositionType(PositionType type);
  PositionType getPositionType() const { return _positionType; }
  // Edges in the parent's space.
  float getLeftBoundary() const;
  float getBottomBoundary() const;
  float getRightBoundary() const;
  float getTopBoundary() const;
  // The anchor point in world coordinates.
  Vec2 getWorldPosition() const;

  // --- Layout component ----------------------------------------------------
  // Size and position percents go through the "__ui_layout" component.
  void setLayoutComponentEnabled(bool enabled) { _usingLayoutComponent = enabled; }
  bool isLayoutComponentEnabled() const { return _usingLayoutComponent; }
  LayoutComponent* getOrCreateLayoutComponent();

  // --- Layout parameters ---------------------------------------------------
  // Stores the parameter under its type (releasing the one it replaces) and
  // makes it current; null is ignored.
  void setLayoutParameter(LayoutParameter* parameter);
  // The current parameter, or null.
  LayoutParameter* getLayoutParameter() const override;

  // --- Identity and cloning ------------------------------------------------
  void setActionTag(int tag) { _actionTag = tag; }
  int getActionTag() const { return _actionTag; }
  // An autoreleased copy with its widget children cloned.
  Widget* clone();
  // Everything but the widget-event callback and the two callback strings.
  void copyProperties(Widget* model);

  // --- Focus ---------------------------------------------------------------
  bool isFocused() const { return _focused; }
  bool isFocusEnabled() const { return _focusEnabled; }
  static Widget* getCurrentFocusedWidget() { return _focusedWidget; }
  // The widget to focus next in the direction.
  virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
  // Runs both focus-changed callbacks and sends the focus event.
  void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
  // The default focus-changed callback; either widget may be null.
  void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);

  // Run on both widgets when focus moves.
  std::function<void(Widget*, Widget*)> onFocusChanged;
  // Lets the game choose the next focused widget.
  std::function<Widget*(FocusDirection)> onNextFocusedWidget;

  // --- Shaders for greying out disabled images -----------------------------
  GLProgramState* getNormalGLProgramState() const;
  GLProgramState* getGrayGLProgramState() const;

  // The parent node when it is a widget, else null.
  Widget* getWidgetParent() const;
  // The nearest ancestor of the node that is a widget, or null.
  static Widget* getAncestorWidget(Node* node);

  void onEnter() override;
  // A widget sized by percent takes its size now from its parent as loaded
  // (a root from the window), as it will on entering the scene, so that
  // what it builds at that size is built in the load. Its children and its
  // position are left to entering.
  void prepareInLoad() override;
  void onExit() override;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  using ProtectedNode::visit;

 protected:
  // Nine-slice renderers stretch to the widget's size, so turning scale-9 on
  // stops the widget following its image's size; `savedIgnoreSize` keeps the
  // setting it had, which comes back when scale-9 is turned off.
  void applyScale9IgnoreSize(bool scale9Enabled, bool& savedIgnoreSize);

  Widget() = default;

  // Lets subclasses report size changes to their widget children.
  virtual void onSizeChanged();
  virtual void initRenderer() {}
  virtual void onPressStateChangedToNormal() {}
  virtual void onPressStateChangedToPressed() {}
  virtual void onPressStateChangedToDisabled() {}
  // Fire the callbacks of one touch phase, the widget retained meanwhile.
  void pushDownEvent();
  void moveEvent();
  virtual void releaseUpEvent();
  virtual void cancelUpEvent();
  // Fits the renderers to the widget before it draws.
  virtual void adaptRenderers() {}
  virtual Widget* createCloneInstance();
  virtual void copySpecialProperties(Widget* model);
  virtual void copyClonedWidgetChildren(Widget* model);

  // Drops the touch listener and the class-wide focus on this widget.
  void cleanupWidget();

  // Size and position percents go through the layout component.
  bool _usingLayoutComponent = false;
  bool _unifySize = false;
  bool _enabled = true;
  // False shows the disabled look.
  bool _bright = true;
  bool _touchEnabled = false;
  // The pressed look while a touch is inside.
  bool _highlight = false;
  // Set by the last clipping-parent test.
  bool _affectByClipping = false;
  // Content size follows the renderer's natural size.
  bool _ignoreSize = false;
  bool _propagateTouchEvents = true;

  BrightStyle _brightStyle = BrightStyle::NONE;
  SizeType _sizeType = SizeType::ABSOLUTE;
  PositionType _positionType = PositionType::ABSOLUTE;
  // How editor animations find the widget.
  int _actionTag = 0;
  // The size asked for, kept while ignore size shows another.
  Size _customSize;
  Vec2 _sizePercent;
  Vec2 _positionPercent;

  // Result of the last touch-began test.
  bool _hit = false;
  EventListenerTouchOneByOne* _touchListener = nullptr;  // retained
  Vec2 _touchBeganPosition;
  Vec2 _touchMovePosition;
  Vec2 _touchEndPosition;

  bool _flippedX = false;
  bool _flippedY = false;

  // At most one parameter per type, each retained.
  Map<int, LayoutParameter*> _layoutParameterDictionary;
  LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::NONE;

  bool _focused = false;
  bool _focusEnabled = true;

  TouchCallback _touchEventCallback;
  ClickCallback _clickEventCallback;
  EventCallback _widgetEventCallback;
  // "Click", "Touch" or "Event".
  std::string _callbackType;
  std::string _callbackName;

  // The one widget holding focus, class-wide; not retained.
  static Widget* _focusedWidget;

 private:
  // The parent's content size for the percent arithmetic; the parent widget
  // or else the plain parent node.
  bool readParentContentSize(Size* size) const;
};

}  // namespace ui
}  // namespace kite

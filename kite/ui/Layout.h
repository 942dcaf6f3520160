#pragma once
// kite::ui::Layout: the container widget. Draws an optional background
// (solid or gradient colour layer, plain or nine-sliced image), clips what
// it draws to its rectangle with a stencil mask or a scissor box, and
// arranges its child widgets lazily through a layout manager.
#include <cstdint>
#include <functional>
#include <string>

#include "base/ObjectFactory.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLFunctions.h"
#include "renderer/GroupCommand.h"
#include "ui/LayoutProtocol.h"
#include "ui/Widget.h"

namespace kite {

class DrawNode;
class LayerColor;
class LayerGradient;

namespace ui {

class Scale9Sprite;

class Layout : public Widget, public LayoutProtocol {
 public:
  enum class Type : int32_t { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
  enum class ClippingType : int32_t { STENCIL = 0, SCISSOR = 1 };
  enum class BackGroundColorType : int32_t { NONE = 0, SOLID = 1, GRADIENT = 2 };

  static Layout* create();
  static Ref* createInstance();
  ~Layout() override;

  std::string getDescription() const override { return "Layout"; }
  bool init() override;

  // --- Tree: every change marks the layout dirty --------------------------
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void onEnter() override;
  void onExit() override;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  using Widget::visit;

  // --- Clipping -------------------------------------------------------------
  virtual void setClippingEnabled(bool enabled);
  virtual bool isClippingEnabled() const { return _clippingEnabled; }
  void setClippingType(ClippingType type);
  ClippingType getClippingType() const { return _clippingType; }
  // The scissor box in world coordinates, cut by every clipping panel above.
  const Rect& computeClippingRect();

  // --- Arrangement ----------------------------------------------------------
  virtual void setLayoutType(Type type);
  virtual Type getLayoutType() const { return _layoutType; }
  // Arranges the children now, changed or not.
  virtual void forceDoLayout();
  void doLayout() override;
  LayoutManager* createLayoutManager() override;
  Size getLayoutContentSize() const override { return getContentSize(); }
  const Vector<Node*>& getLayoutElements() const override { return getChildren(); }

  // --- Background -----------------------------------------------------------
  void setBackGroundColorType(BackGroundColorType type);
  BackGroundColorType getBackGroundColorType() const { return _colorType; }
  void setBackGroundColor(const Color3B& color);
  const Color3B& getBackGroundColor() const { return _color; }
  void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
  const Color3B& getBackGroundStartColor() const { return _startColor; }
  const Color3B& getBackGroundEndColor() const { return _endColor; }
  void setBackGroundColorOpacity(GLubyte opacity);
  GLubyte getBackGroundColorOpacity() const { return _colorOpacity; }
  void setBackGroundColorVector(const Vec2& vector);
  const Vec2& getBackGroundColorVector() const { return _alongVector; }
  // An empty name changes nothing.
  void setBackGroundImage(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
  void setBackGroundImageScale9Enabled(bool enabled);
  bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
  void setBackGroundImageCapInsets(const Rect& capInsets);
  const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
  void setBackGroundImageColor(const Color3B& color);
  const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
  void setBackGroundImageOpacity(GLubyte opacity);
  GLubyte getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
  const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
  const std::string& getBackGroundImageFileName() const { return _backGroundImageFileName; }
  Scale9Sprite* getBackGroundImage() const { return _backGroundImage; }
  LayerColor* getColorLayer() const { return _colorRender; }
  LayerGradient* getGradientLayer() const { return _gradientRender; }

  // --- Focus (navigation between children comes with focus passing) --------
  Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
  void setLoopFocus(bool loop) { _loopFocus = loop; }
  bool isLoopFocus() const { return _loopFocus; }
  void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
  bool isPassFocusToChild() const { return _passFocusToChild; }

  // Index of the child to focus when focus enters the panel from a
  // direction, given the widget focus comes from; set by init to the
  // nearest-child search.
  std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

  // The child nearest to (farthest from) the base widget: the first on ties,
  // 0 when none qualifies.
  int findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
  int findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);

  // The stencil pass depth of the frame so far; −1 outside any stencil panel.
  static int getStencilLayer() { return s_layer; }

 protected:
  Layout() = default;

  void onSizeChanged() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  // Gives a child widget the parameter type the layout type reads.
  void supplyMissingLayoutParameter(Widget* child);
  void addBackGroundImage();
  void removeBackGroundColorLayers(BackGroundColorType type);
  void resizeClippingStencil();
  void markDirtyAfterSizeChange();

  // --- Focus search (LayoutFocus.cpp) --------------------------------------
  // Hands focus arriving at the panel to one of its children.
  Widget* passFocusToChild(FocusDirection direction, Widget* current);
  int findChildWidgetIndexByDistance(FocusDirection direction, Widget* baseWidget, bool farthest);
  // The panel's smallest (largest) distance to the base over its subtree.
  float calculateDistanceToWidget(Widget* baseWidget, bool farthest);
  // The size the search gives the panel when measuring to its centre.
  Size getLayoutAccumulatedSize() const;
  // A widget's centre in the world; a panel's size is its accumulated size.
  static Vec2 getWorldCenterPoint(Widget* widget);
  // Moves along a linear stack: forward is the next child, else the previous.
  Widget* findFocusedWidgetAlongStack(FocusDirection direction, Widget* current, bool forward);
  // The first widget child at the index or after it, else the last before it.
  Widget* getChildWidgetByIndex(ssize_t index) const;
  // Where that widget is among the children; -1 for none.
  ssize_t getChildWidgetPosition(ssize_t index) const;
  bool hasFocusEnabledChildWidget() const;

  void visitWithStencilClipping(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
  void visitWithScissorClipping(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
  // Run by the renderer while it executes the queued commands.
  void beginStencilClipping();
  void clearStencilLayer();
  void endStencilShape();
  void endStencilClipping();
  void beginScissorClipping();
  void endScissorClipping();

  bool _backGroundScale9Enabled = false;
  Scale9Sprite* _backGroundImage = nullptr;  // protected child
  std::string _backGroundImageFileName;
  Rect _backGroundImageCapInsets;
  BackGroundColorType _colorType = BackGroundColorType::NONE;
  TextureResType _bgImageTexType = TextureResType::LOCAL;
  Size _backGroundImageTextureSize;
  Color3B _backGroundImageColor = Color3B::WHITE;
  GLubyte _backGroundImageOpacity = 255;

  LayerColor* _colorRender = nullptr;        // protected child, SOLID only
  LayerGradient* _gradientRender = nullptr;  // protected child, GRADIENT only
  Color3B _color = Color3B::WHITE;
  Color3B _startColor = Color3B::WHITE;
  Color3B _endColor = Color3B::WHITE;
  Vec2 _alongVector = Vec2(0.0f, -1.0f);
  GLubyte _colorOpacity = 255;

  bool _clippingEnabled = false;
  Type _layoutType = Type::ABSOLUTE;
  ClippingType _clippingType = ClippingType::STENCIL;
  DrawNode* _clippingStencil = nullptr;  // retained, not a child
  Rect _clippingRect;
  // The nearest clipping panel above when the box was last computed; not
  // retained, so it is looked up again every time the box is.
  Layout* _clippingParent = nullptr;
  bool _clippingRectDirty = true;

  // The stencil state in force before this panel's stencil pass.
  GLboolean _savedStencilTestEnabled = GL_FALSE;
  GLuint _savedStencilWriteMask = ~0u;
  GLenum _savedStencilFunc = GL_ALWAYS;
  GLint _savedStencilRef = 0;
  GLuint _savedStencilValueMask = ~0u;
  GLenum _savedStencilFail = GL_KEEP;
  GLenum _savedStencilPassDepthFail = GL_KEEP;
  GLenum _savedStencilPassDepthPass = GL_KEEP;
  GLboolean _savedDepthWriteMask = GL_TRUE;
  // This panel's stencil bit and every bit below it.
  GLint _layerMask = 0;

  // The scissor state in force before this panel's scissor pass.
  GLboolean _savedScissorEnabled = GL_FALSE;
  GLint _savedScissorBox[4] = {0, 0, 0, 0};

  GroupCommand _groupCommand;
  CustomCommand _beforeVisitCmdStencil;
  CustomCommand _afterDrawStencilCmd;
  CustomCommand _afterVisitCmdStencil;
  CustomCommand _beforeVisitCmdScissor;
  CustomCommand _afterVisitCmdScissor;

  bool _doLayoutDirty = true;
  // Set by scrolling subclasses while they follow a touch begun on a child.
  bool _isInterceptTouch = false;

  bool _loopFocus = false;
  bool _passFocusToChild = true;
  bool _isFocusPassing = false;
  // Set while the panel chooses a child to pass focus to: a child that hands
  // focus straight back would otherwise restart the same choice forever.
  bool _isChoosingFocusedChild = false;

  static int s_layer;
  static ObjectFactory::TInfo typeInfo;
};

}  // namespace ui
}  // namespace kite

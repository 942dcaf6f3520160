#pragma once
// Layers: window-sized nodes that the game's screens, popups and HUD derive
// from.
//   Layer          receives touches, keys and accelerometer samples through
//                  listeners it makes only while each input is switched on
//   LayerColor     fills its rectangle with one colour (one custom command)
//   LayerGradient  colours the rectangle's corners along a direction
#include <string>
#include <vector>

#include "base/EventKeyboard.h"
#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/CustomCommand.h"

namespace kite {

struct Acceleration;
class Event;
class EventListener;
class Touch;

class Layer : public Node {
 public:
  enum TouchMode { ALL_AT_ONCE = 0, ONE_BY_ONE = 1 };

  static Layer* create();

  Layer();
  ~Layer() override;

  bool init() override;
  std::string getDescription() const override;

  // Default callbacks: a layer claims every touch it is offered and ignores
  // the rest; subclasses override what they need.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
  virtual void onAcceleration(Acceleration* acceleration, Event* event);

  // A change rebuilds the listener of a touch-enabled layer.
  virtual void setTouchMode(TouchMode mode);
  virtual TouchMode getTouchMode() const { return _touchMode; }
  virtual void setSwallowsTouches(bool swallowsTouches);
  virtual bool isSwallowsTouches() const { return _swallowsTouches; }

  // Also switches the device's accelerometer.
  virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
  virtual void setAccelerometerEnabled(bool enabled);
  // Seconds between samples; reaches the device only while the
  // accelerometer is on and the layer runs.
  virtual void setAccelerometerInterval(double interval);

  virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
  virtual void setKeyboardEnabled(bool enabled);
  virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
  virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
  virtual bool isKeypadEnabled() const { return _keyboardEnabled; }
  virtual void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }

  // Makes (one-by-one or all-at-once, by the touch mode) or removes the
  // touch listener.
  void setTouchEnabled(bool enabled);

 protected:
  bool _touchEnabled = false;
  bool _accelerometerEnabled = false;
  bool _keyboardEnabled = false;
  // Registered with the event dispatcher, which holds them; null while the
  // input is off.
  EventListener* _touchListener = nullptr;
  EventListener* _keyboardListener = nullptr;
  EventListener* _accelerationListener = nullptr;
  TouchMode _touchMode = ALL_AT_ONCE;
  bool _swallowsTouches = true;

 private:
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
};

class LayerColor : public Layer, public BlendProtocol {
 public:
  // Window-sized, transparent black.
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);

  LayerColor();
  ~LayerColor() override;

  bool init() override;
  // Window-sized.
  virtual bool initWithColor(const Color4B& color);
  virtual bool initWithColor(const Color4B& color, float width, float height);

  std::string getDescription() const override;
  void setContentSize(const Size& size) override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
  const BlendFunc& getBlendFunc() const override { return _blendFunc; }

 protected:
  void updateColor() override;
  // Runs when the renderer executes the command.
  void onDraw();

  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  // Bottom-left, bottom-right, top-left, top-right.
  Vec2 _squareVertices[4];
  Color4F _squareColors[4];
  CustomCommand _customCommand;
  // The corners after the model-view transform, computed at queue time.
  Vec3 _noMVPVertices[4];
  // The transform the queued command draws with.
  Mat4 _drawTransform;
};

class LayerGradient : public LayerColor {
 public:
  // Black to black, from top to bottom.
  static LayerGradient* create();

  LayerGradient() = default;

  bool init() override;
  // The start colour lives in the node colour; `along` points from the
  // start colour towards the end colour.
  virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& along);
  using LayerColor::initWithColor;

  std::string getDescription() const override;

  void setStartColor(const Color3B& color) { setColor(color); }
  void setEndColor(const Color3B& color);
  void setVector(const Vec2& along);

 protected:
  void updateColor() override;

  // The start colour is the node colour.
  Color3B _endColor = Color3B::BLACK;
  GLubyte _startOpacity = 255;
  GLubyte _endOpacity = 255;
  Vec2 _alongVector = Vec2(0.0f, -1.0f);
  // A diagonal gradient reaches its full colours at the corners.
  bool _compressedInterpolation = true;
};

}  // namespace kite

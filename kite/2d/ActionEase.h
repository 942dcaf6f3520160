#pragma once
// Ease actions: wrappers around an interval action that pass it an eased
// progress instead of the linear one. The ease runs for the inner action's
// duration and drives it through update only (the inner step never runs).
// Some curves leave 0..1 on the way (back, elastic), so the inner action
// sees progress outside that range.
//
// Every create function answers an autoreleased action, or null when it
// cannot be made. Exponential, sine, elastic, bounce and back eases reverse
// to their mirror (In <-> Out); the quadratic, quartic, quintic, circle and
// cubic ones reverse to their own class. Every reverse wraps the inner
// action's reverse.
#include <new>

#include "2d/ActionInterval.h"

namespace kite {

namespace action_detail {
// Makes an ease of class T over the inner action with the given parameters.
template <class T, class... Params>
T* createEase(ActionInterval* inner, Params... params) {
  auto* ease = new (std::nothrow) T();
  return autoreleasedOrNull(ease, ease != nullptr && ease->initWithAction(inner, params...));
}
}  // namespace action_detail

class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;

  // Takes the inner action's duration and retains it; false for null.
  bool initWithAction(ActionInterval* action);
  virtual ActionInterval* getInnerAction();

  ActionEase* clone() const override { return nullptr; }
  ActionEase* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void stop() override;
  // Passes t on unchanged; each ease class passes its curve of t.
  void update(float t) override;

 protected:
  ActionEase() = default;

  ActionInterval* _inner = nullptr;  // retained
};

// Eases with a rate: t^rate and t^(1/rate).
class EaseRateAction : public ActionEase {
 public:
  bool initWithAction(ActionInterval* action, float rate);

 protected:
  EaseRateAction() = default;

  float _rate = 0.0f;
};

class EaseIn : public EaseRateAction {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;
  // EaseIn with the rate 1 / rate.
  EaseIn* reverse() const override;
  void update(float t) override;
};

class EaseOut : public EaseRateAction {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;
  // EaseOut with the rate 1 / rate.
  EaseOut* reverse() const override;
  void update(float t) override;
};

class EaseExponentialIn : public ActionEase {
 public:
  static EaseExponentialIn* create(ActionInterval* action);
  EaseExponentialIn* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseExponentialOut : public ActionEase {
 public:
  static EaseExponentialOut* create(ActionInterval* action);
  EaseExponentialOut* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseExponentialInOut : public ActionEase {
 public:
  static EaseExponentialInOut* create(ActionInterval* action);
  EaseExponentialInOut* clone() const override;
  EaseExponentialInOut* reverse() const override;
  void update(float t) override;
};

class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* action);
  EaseSineIn* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* action);
  EaseSineOut* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* action);
  EaseSineInOut* clone() const override;
  EaseSineInOut* reverse() const override;
  void update(float t) override;
};

// Elastic eases with a period (0.3 unless given).
class EaseElastic : public ActionEase {
 public:
  bool initWithAction(ActionInterval* action, float period);

 protected:
  EaseElastic() = default;

  float _period = 0.0f;
};

class EaseElasticIn : public EaseElastic {
 public:
  static EaseElasticIn* create(ActionInterval* action);
  static EaseElasticIn* create(ActionInterval* action, float period);
  EaseElasticIn* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseElasticOut : public EaseElastic {
 public:
  static EaseElasticOut* create(ActionInterval* action);
  static EaseElasticOut* create(ActionInterval* action, float period);
  EaseElasticOut* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseElasticInOut : public EaseElastic {
 public:
  static EaseElasticInOut* create(ActionInterval* action);
  static EaseElasticInOut* create(ActionInterval* action, float period);
  EaseElasticInOut* clone() const override;
  EaseElasticInOut* reverse() const override;
  void update(float t) override;
};

// Groups the bounce eases.
class EaseBounce : public ActionEase {
 protected:
  EaseBounce() = default;
};

class EaseBounceIn : public EaseBounce {
 public:
  static EaseBounceIn* create(ActionInterval* action);
  EaseBounceIn* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseBounceOut : public EaseBounce {
 public:
  static EaseBounceOut* create(ActionInterval* action);
  EaseBounceOut* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseBounceInOut : public EaseBounce {
 public:
  static EaseBounceInOut* create(ActionInterval* action);
  EaseBounceInOut* clone() const override;
  EaseBounceInOut* reverse() const override;
  void update(float t) override;
};

class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(ActionInterval* action);
  EaseBackIn* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* action);
  EaseBackOut* clone() const override;
  ActionEase* reverse() const override;
  void update(float t) override;
};

class EaseBackInOut : public ActionEase {
 public:
  static EaseBackInOut* create(ActionInterval* action);
  EaseBackInOut* clone() const override;
  EaseBackInOut* reverse() const override;
  void update(float t) override;
};

// A cubic Bezier over four values. Until setBezierParams the values are
// 0, 1/3, 2/3, 1, which pass the progress on unchanged.
class EaseBezierAction : public ActionEase {
 public:
  static EaseBezierAction* create(ActionInterval* action);
  virtual void setBezierParams(float p0, float p1, float p2, float p3);

  EaseBezierAction* clone() const override;
  // The same curve run backwards: the values in the order p3, p2, p1, p0.
  EaseBezierAction* reverse() const override;
  void update(float t) override;

 protected:
  float _p0 = 0.0f;
  float _p1 = 1.0f / 3.0f;
  float _p2 = 2.0f / 3.0f;
  float _p3 = 1.0f;
};

class EaseQuadraticActionIn : public ActionEase {
 public:
  static EaseQuadraticActionIn* create(ActionInterval* action);
  EaseQuadraticActionIn* clone() const override;
  EaseQuadraticActionIn* reverse() const override;
  void update(float t) override;
};

class EaseQuadraticActionOut : public ActionEase {
 public:
  static EaseQuadraticActionOut* create(ActionInterval* action);
  EaseQuadraticActionOut* clone() const override;
  EaseQuadraticActionOut* reverse() const override;
  void update(float t) override;
};

class EaseQuadraticActionInOut : public ActionEase {
 public:
  static EaseQuadraticActionInOut* create(ActionInterval* action);
  EaseQuadraticActionInOut* clone() const override;
  EaseQuadraticActionInOut* reverse() const override;
  void update(float t) override;
};

class EaseQuarticActionIn : public ActionEase {
 public:
  static EaseQuarticActionIn* create(ActionInterval* action);
  EaseQuarticActionIn* clone() const override;
  EaseQuarticActionIn* reverse() const override;
  void update(float t) override;
};

// There is no quartic ease out.
class EaseQuarticActionInOut : public ActionEase {
 public:
  static EaseQuarticActionInOut* create(ActionInterval* action);
  EaseQuarticActionInOut* clone() const override;
  EaseQuarticActionInOut* reverse() const override;
  void update(float t) override;
};

class EaseQuinticActionIn : public ActionEase {
 public:
  static EaseQuinticActionIn* create(ActionInterval* action);
  EaseQuinticActionIn* clone() const override;
  EaseQuinticActionIn* reverse() const override;
  void update(float t) override;
};

class EaseQuinticActionOut : public ActionEase {
 public:
  static EaseQuinticActionOut* create(ActionInterval* action);
  EaseQuinticActionOut* clone() const override;
  EaseQuinticActionOut* reverse() const override;
  void update(float t) override;
};

class EaseQuinticActionInOut : public ActionEase {
 public:
  static EaseQuinticActionInOut* create(ActionInterval* action);
  EaseQuinticActionInOut* clone() const override;
  EaseQuinticActionInOut* reverse() const override;
  void update(float t) override;
};

class EaseCircleActionIn : public ActionEase {
 public:
  static EaseCircleActionIn* create(ActionInterval* action);
  EaseCircleActionIn* clone() const override;
  EaseCircleActionIn* reverse() const override;
  void update(float t) override;
};

class EaseCircleActionOut : public ActionEase {
 public:
  static EaseCircleActionOut* create(ActionInterval* action);
  EaseCircleActionOut* clone() const override;
  EaseCircleActionOut* reverse() const override;
  void update(float t) override;
};

class EaseCircleActionInOut : public ActionEase {
 public:
  static EaseCircleActionInOut* create(ActionInterval* action);
  EaseCircleActionInOut* clone() const override;
  EaseCircleActionInOut* reverse() const override;
  void update(float t) override;
};

class EaseCubicActionIn : public ActionEase {
 public:
  static EaseCubicActionIn* create(ActionInterval* action);
  EaseCubicActionIn* clone() const override;
  EaseCubicActionIn* reverse() const override;
  void update(float t) override;
};

class EaseCubicActionOut : public ActionEase {
 public:
  static EaseCubicActionOut* create(ActionInterval* action);
  EaseCubicActionOut* clone() const override;
  EaseCubicActionOut* reverse() const override;
  void update(float t) override;
};

class EaseCubicActionInOut : public ActionEase {
 public:
  static EaseCubicActionInOut* create(ActionInterval* action);
  EaseCubicActionInOut* clone() const override;
  EaseCubicActionInOut* reverse() const override;
  void update(float t) override;
};

}  // namespace kite

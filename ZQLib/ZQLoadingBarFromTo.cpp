/*
 * A bar action built with fixed percentages: startWithTarget sets the start value, and update
 * interpolates linearly by the elapsed fraction t.
 */
#include "ZQLoadingBarFromTo.h"

#include <new>

#include "base/Create.h"
#include "ui/LoadingBar.h"

ZQLoadingBarFromTo* ZQLoadingBarFromTo::create(float duration, float fromPercent, float toPercent) {
  return kite::finishCreate(new (std::nothrow) ZQLoadingBarFromTo(), [&](ZQLoadingBarFromTo* action) {
    action->_fromPercent = fromPercent;
    action->_toPercent = toPercent;
    return action->initWithDuration(duration);
  });
}

ZQLoadingBarFromTo* ZQLoadingBarFromTo::clone() const { return create(_duration, _fromPercent, _toPercent); }

void ZQLoadingBarFromTo::startWithTarget(kite::Node* target) {
  if (auto* bar = dynamic_cast<kite::ui::LoadingBar*>(target)) bar->setPercent(_fromPercent);
  kite::ActionInterval::startWithTarget(target);
}

void ZQLoadingBarFromTo::update(float t) {
  // From 20 to 80, t = 0.25 shows 35 percent; a target that is not a bar gets no update.
  if (auto* bar = dynamic_cast<kite::ui::LoadingBar*>(_target))
    bar->setPercent(_fromPercent + (_toPercent - _fromPercent) * t);
}

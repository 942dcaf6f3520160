/*
 * Evaluate picks the first passing child into _currentSelectedIndex. Tick then switches to that
 * child, transitioning the previously running child first, and runs it until it stops answering
 * executing. Transition releases whichever child was running.
 */
#include "ZQBevTreeNodePrioritySelector.h"

bool ZQBevTreeNodePrioritySelector::doEvaluate(const ZQBevTreeInputData& input) {
  _currentSelectedIndex = kNoChild;
  for (int i = 0; i < _childCount; ++i) {
    if (_children[i]->evaluate(input)) {
      _currentSelectedIndex = i;
      return true;
    }
  }
  return false;
}

void ZQBevTreeNodePrioritySelector::doTransition(const ZQBevTreeInputData& input) {
  if (isValidIndex(_lastSelectedIndex)) _children[_lastSelectedIndex]->transition(input);
  _lastSelectedIndex = kNoChild;
}

int ZQBevTreeNodePrioritySelector::doTick(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) {
  // A new pick takes over only when it differs, so a running branch that is chosen again keeps its
  // state. E.g. with 2 running and 0 picked, child 2 transitions and then 0 ticks.
  if (isValidIndex(_currentSelectedIndex) && _currentSelectedIndex != _lastSelectedIndex) {
    if (isValidIndex(_lastSelectedIndex)) _children[_lastSelectedIndex]->transition(input);
    _lastSelectedIndex = _currentSelectedIndex;
  }
  if (!isValidIndex(_lastSelectedIndex)) return kBevTreeFinished;
  const int result = _children[_lastSelectedIndex]->tick(input, output);
  if (result != kBevTreeExecuting) _lastSelectedIndex = kNoChild;
  return result;
}

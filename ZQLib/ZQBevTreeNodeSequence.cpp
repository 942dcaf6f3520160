/*
 * Steps through the children by _runningIndex. Evaluate checks only the child that would tick
 * next, the first one when idle. Tick advances the index on each finished child and passes any
 * other result up; a negative result resets to the start.
 */
#include "ZQBevTreeNodeSequence.h"

bool ZQBevTreeNodeSequence::doEvaluate(const ZQBevTreeInputData& input) {
  const int index = _runningIndex == kNoChild ? 0 : _runningIndex;
  if (!isValidIndex(index)) return false;
  return _children[index]->evaluate(input);
}

void ZQBevTreeNodeSequence::doTransition(const ZQBevTreeInputData& input) {
  if (isValidIndex(_runningIndex)) _children[_runningIndex]->transition(input);
  _runningIndex = kNoChild;
}

int ZQBevTreeNodeSequence::doTick(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) {
  if (_runningIndex == kNoChild) _runningIndex = 0;
  // Ticked without a passing evaluate (no children): nothing to run.
  if (!isValidIndex(_runningIndex)) {
    _runningIndex = kNoChild;
    return kBevTreeFinished;
  }
  const int result = _children[_runningIndex]->tick(input, output);
  // With three children, finishing child 1 answers executing and moves on to 2; finishing 2
  // answers finished and resets.
  if (result == kBevTreeFinished) {
    if (_runningIndex + 1 == _childCount) {
      _runningIndex = kNoChild;
      return kBevTreeFinished;
    }
    ++_runningIndex;
    return kBevTreeExecuting;
  }
  if (result < 0) _runningIndex = kNoChild;
  return result;
}

/*
 * Drives the enter, execute and exit cycle through _status and _entered. _entered keeps exit from
 * running without enter, and the active node stays set while running and is cleared once ready.
 */
#include "ZQBevTreeNodeTerminal.h"

void ZQBevTreeNodeTerminal::doTransition(const ZQBevTreeInputData& input) {
  if (_entered) exit(input, kBevTreeTransition);
  setActiveNode(nullptr);
  _status = Ready;
  _entered = false;
}

int ZQBevTreeNodeTerminal::doTick(const ZQBevTreeInputData& input, ZQBevTreeOutputData& output) {
  int result = kBevTreeFinished;
  if (_status == Ready) {
    enter(input);
    _entered = true;
    _status = Running;
    setActiveNode(this);
  }
  if (_status == Running) {
    result = execute(input, output);
    setActiveNode(this);
    // Negative results also end the leaf, so exit receives them.
    if (result == kBevTreeFinished || result < 0) _status = Finish;
    if (_status != Finish) return result;
  }
  // Finished this tick, or found finished: exit and get ready again.
  if (_entered) exit(input, result);
  _status = Ready;
  _entered = false;
  setActiveNode(nullptr);
  return result;
}

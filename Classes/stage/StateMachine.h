#pragma once
// A small finite state machine: one current state at a time, entered and
// left through the state's own enter and exit, executed once per update.
// States are shared singletons; the owner passed to every call carries the
// data.
template <typename Owner>
class State {
 public:
  virtual ~State() = default;

  // Asked before leaving this state for `next`; false keeps this state.
  virtual bool canChangeTo(State<Owner>* /*next*/) { return true; }
  virtual void enter(Owner* /*owner*/) {}
  virtual void onUnused() {}
  virtual void exit(Owner* /*owner*/) {}
  virtual void execute(Owner* /*owner*/, float /*dt*/) {}
};

template <typename Owner>
class StateMachine {
 public:
  // Starts in `initial` without calling its enter.
  StateMachine(Owner* owner, State<Owner>* initial) : _owner(owner), _current(initial) {}

  // The global state (never set by the game), then the current one.
  void updateTime(float dt) {
    if (_global != nullptr) _global->execute(_owner, dt);
    if (_current != nullptr) _current->execute(_owner, dt);
  }

  void changeState(State<Owner>* next) {
    _previous = _current;
    if (_current != nullptr) {
      if (!_current->canChangeTo(next)) return;
      _current->exit(_owner);
    }
    _current = next;
    if (_current != nullptr) _current->enter(_owner);
  }

  State<Owner>* getCurrentState() const { return _current; }
  State<Owner>* getPreviousState() const { return _previous; }
  State<Owner>* getGlobalState() const { return _global; }
  void setGlobalState(State<Owner>* global) { _global = global; }

 private:
  Owner* _owner;
  State<Owner>* _current;
  State<Owner>* _previous = nullptr;
  State<Owner>* _global = nullptr;
};

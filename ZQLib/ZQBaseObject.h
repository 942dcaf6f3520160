#pragma once
// A second base for game objects that can hand out the engine object
// behind them.
namespace kite {
class Ref;
}

class ZQBaseObject {
 public:
  virtual ~ZQBaseObject() = default;
  virtual kite::Ref* getObject() = 0;
};

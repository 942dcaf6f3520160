#pragma once
// The town menu's information boards: a fixed layout dropping in, with only
// a close button. Each board names its layout.
#include <new>
#include <string>

#include "screens/PopBase.h"
#include "base/Create.h"

class MenuBoardLayer : public PopBase {
 public:
  // Drops the board in.
  void onEnter() override;
  void closeButtonOnTouch(kite::Ref* sender);

  kite::Node* getRoot() const { return root; }

 protected:
  MenuBoardLayer() = default;
  bool initWithLayout(const std::string& layout);

 private:
  kite::Node* root = nullptr;
};

// One board class per layout, made the usual two-phase way.
template <typename Board>
class MenuBoard : public MenuBoardLayer {
 public:
  static Board* create() {
    return kite::finishCreate(new (std::nothrow) Board(), [](Board* board) { return board->init(); });
  }
  bool init() override { return initWithLayout(Board::kLayout); }
};

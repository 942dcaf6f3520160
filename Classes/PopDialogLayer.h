#pragma once
// The level-start story dialogue. For now a bare layer that takes the
// level's unseen lines and closes at once when there are none.
#include <vector>

#include "2d/Layer.h"
#include "DataModels.h"

class PopDialogLayer : public kite::Layer {
 public:
  static PopDialogLayer* create();

  // Takes the level's unseen lines; removes the box when none are left.
  void showDialog(int level);

  const std::vector<DialogModel*>& getDialogs() const { return dialogs; }

 private:
  std::vector<DialogModel*> dialogs;
};

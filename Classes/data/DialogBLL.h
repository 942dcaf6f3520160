#pragma once
// The level-start dialogue lines: which a level still has to show, and
// marking each one shown, so every line is shown once in the life of the
// data file.
// The singleton loads its table from the data file when it is made.
#include <vector>

#include "data/DataModels.h"
#include "data/GameSingleton.h"
#include "base/Ref.h"

class DialogModelBLL;

class DialogBLL : public kite::Ref, public GameSingleton<DialogBLL> {
 public:
  // The level's lines not yet shown, in table order, appended.
  void getDialogs(int level, std::vector<DialogModel*>& dialogs);
  bool hasDialog(int level);
  // Marks record `i` shown; saves only when that changes it.
  void setDialogShown(int i);

 private:
  friend class GameSingleton<DialogBLL>;
  DialogBLL();
  ~DialogBLL() override;

  DialogModelBLL* dialogModelBLL = nullptr;
};

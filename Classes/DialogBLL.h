#pragma once
// The level-start dialogue lines: which a level still has to show, and
// marking each one shown, so every line is shown once in the life of the
// data file.
#include <vector>

#include "DataModels.h"
#include "base/Ref.h"

class DialogModelBLL;

class DialogBLL : public kite::Ref {
 public:
  // Loads the dialogue table of the data file on first use.
  static DialogBLL* getInstance();
  // Lets go of the singleton; the next getInstance reads the file again.
  static void destroyInstance();

  // The level's lines not yet shown, in table order, appended.
  void getDialogs(int level, std::vector<DialogModel*>& dialogs);
  bool hasDialog(int level);
  // Marks record `i` shown; saves only when that changes it.
  void setDialogShown(int i);

 private:
  DialogBLL();
  ~DialogBLL() override;

  DialogModelBLL* dialogModelBLL = nullptr;
  static DialogBLL* s_instance;
};

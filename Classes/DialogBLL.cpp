/*
 * A singleton made on first use over the dialogue table, retaining the table loader for its own
 * life. getDialogs and hasDialog pick a level's lines whose IsShown is still 0. setDialogShown
 * sets one record to 1 and saves the table, so that line is not offered again after a restart.
 */
#include "DialogBLL.h"

#include "DataFile.h"
#include "DialogModelBLL.h"

DialogBLL* DialogBLL::s_instance = nullptr;

DialogBLL* DialogBLL::getInstance() {
  if (s_instance == nullptr) s_instance = new DialogBLL();
  return s_instance;
}

void DialogBLL::destroyInstance() {
  if (s_instance == nullptr) return;
  DialogBLL* instance = s_instance;
  s_instance = nullptr;
  // The pointer is cleared first, so any getInstance from here on builds a fresh instance that
  // reads the file again.
  instance->release();
}

DialogBLL::DialogBLL() {
  dialogModelBLL = DialogModelBLL::create(dataFilePath(kDataFileVersion));
  if (dialogModelBLL != nullptr) dialogModelBLL->retain();
}

DialogBLL::~DialogBLL() {
  if (dialogModelBLL != nullptr) dialogModelBLL->release();
}

void DialogBLL::getDialogs(int level, std::vector<DialogModel*>& dialogs) {
  for (int i = 0; i < dialogModelBLL->getModelCount(); ++i) {
    DialogModel* dialog = dialogModelBLL->getModel(i);
    if (dialog->LevelIndex == level && dialog->IsShown == 0) dialogs.push_back(dialog);
  }
}

bool DialogBLL::hasDialog(int level) {
  std::vector<DialogModel*> dialogs;
  getDialogs(level, dialogs);
  return !dialogs.empty();
}

void DialogBLL::setDialogShown(int i) {
  DialogModel* dialog = dialogModelBLL->getModel(i);
  if (dialog == nullptr || dialog->IsShown >= 1) return;
  dialog->IsShown = 1;
  dialogModelBLL->saveData();
}

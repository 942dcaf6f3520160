/*
 * Keeps one dialogue loader for the run, built from the current data file's path and retained
 * until the destructor releases it. Queries scan its records in table order. Marking a line shown
 * changes the record in place and saves the table.
 */
#include "data/DialogBLL.h"

#include "data/DataFile.h"
#include "data/DialogModelBLL.h"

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
    // IsShown 0 means not yet shown; setDialogShown sets it to 1, so a shown line drops out of
    // every later list.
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
  // A record already at 1 or above needs no change, so no disk write happens for a repeat.
  if (dialog == nullptr || dialog->IsShown >= 1) return;
  dialog->IsShown = 1;
  dialogModelBLL->saveData();
}

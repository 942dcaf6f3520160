/*
 * Builds a save report and looks for a cause only when the save failed. It then dispatches the
 * report as a custom event's user data. The report lives on this function's stack, so listeners
 * must copy what they need while the event is being handled.
 */
#include "data/ProgressSaveReport.h"

#include "data/SaveFolderProblem.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"

ProgressSaveReport progressSaveReport(ProgressSaveReport::Subject subject, const std::string& path, bool saved,
                                      int error) {
  ProgressSaveReport report;
  report.subject = subject;
  report.path = path;
  report.saved = saved;
  if (saved) return report;
  // A table never loaded has no path: only the error can tell.
  const int folderProblem = path.empty() ? 0 : saveFolderProblem(folderOfPath(path));
  // A folder problem keeps the default place, kFolder.
  if (folderProblem != 0) {
    report.cause = folderProblem;
    return report;
  }
  const int nameProblem = path.empty() ? 0 : saveFileNameProblem(path);
  // The file name's problem wins over errno; with neither, cause may stay 0. The place is kFile
  // either way.
  report.cause = nameProblem != 0 ? nameProblem : error;
  report.place = ProgressSaveReport::Place::kFile;
  return report;
}

void reportProgressSave(ProgressSaveReport::Subject subject, const std::string& path, bool saved, int error) {
  kite::Director* director = kite::Director::getInstanceIfExists();
  // Without a director nothing is built or sent.
  if (director == nullptr) return;
  ProgressSaveReport report = progressSaveReport(subject, path, saved, error);
  kite::EventCustom event(ProgressSaveReport::kEvent);
  event.setUserData(&report);
  director->getEventDispatcher()->dispatchEvent(&event);
}

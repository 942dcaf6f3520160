#include "data/ProgressSaveReport.h"

#include "data/SaveFolderProblem.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"

void reportProgressSave(const std::string& path, bool saved, int error) {
  kite::Director* director = kite::Director::getInstanceIfExists();
  if (director == nullptr) return;
  ProgressSaveReport report;
  report.path = path;
  report.saved = saved;
  // A table never loaded has no path: only the error can tell.
  if (!saved && !path.empty()) {
    const int problem = saveFolderProblem(folderOfPath(path));
    report.cause = problem != 0 ? problem : error;
  } else if (!saved) {
    report.cause = error;
  }
  kite::EventCustom event(ProgressSaveReport::kEvent);
  event.setUserData(&report);
  director->getEventDispatcher()->dispatchEvent(&event);
}

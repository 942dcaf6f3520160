/*
 * Turns a save report into the notice's words. causeText maps an errno value to a cause a player
 * could act on, and noticeText joins the subject's opening, the cause after a colon (or a bare
 * full stop when there is none) and the subject's tail.
 */
#include "screens/SaveFailureText.h"

#include <errno.h>

namespace save_failure_text {

std::string causeText(int error, ProgressSaveReport::Place place) {
  // Only the two permission errors read differently for the file and for its folder.
  const bool inFile = place == ProgressSaveReport::Place::kFile;
  switch (error) {
    case EACCES: return inFile ? "存档文件没有读写权限" : "存档文件夹没有写入权限";
    case EPERM: return inFile ? "存档文件被设为不可修改" : "存档文件夹没有写入权限";
    case EROFS: return "存档所在的磁盘是只读的";
    case ENOSPC:
    case EDQUOT: return "磁盘空间已满";
    case ENOTDIR: return "存档文件夹的位置被别的文件占用了";
    case EISDIR: return "存档文件的位置被一个文件夹占用了";
    case EEXIST: return "存档文件的位置被别的东西占用了";
    case ENOENT: return "找不到存档文件夹";
    case EFBIG: return "存档文件超过了系统允许的大小";
    case EIO: return "磁盘读写出错";
    default: return std::string();
  }
}

std::string noticeText(const ProgressSaveReport& report) {
  const bool settings = report.subject == ProgressSaveReport::Subject::kSoundSettings;
  const std::string cause = causeText(report.cause, report.place);
  return std::string(settings ? kSettingsNoticeText : kNoticeText) + (cause.empty() ? "。" : "：" + cause + "。") +
         (settings ? kSettingsNoticeTail : kNoticeTail);
}

}  // namespace save_failure_text

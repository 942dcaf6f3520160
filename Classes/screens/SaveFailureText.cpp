#include "screens/SaveFailureText.h"

#include <errno.h>

namespace save_failure_text {

std::string causeText(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "存档文件夹没有写入权限";
    case EROFS: return "存档所在的磁盘是只读的";
    case ENOSPC:
    case EDQUOT: return "磁盘空间已满";
    case ENOTDIR: return "存档文件夹的位置被别的文件占用了";
    case ENOENT: return "找不到存档文件夹";
    case EFBIG: return "存档文件超过了系统允许的大小";
    case EIO: return "磁盘读写出错";
    default: return std::string();
  }
}

std::string noticeText(int error) {
  const std::string cause = causeText(error);
  return std::string(kNoticeText) + (cause.empty() ? "。" : "：" + cause + "。") + kNoticeTail;
}

}  // namespace save_failure_text

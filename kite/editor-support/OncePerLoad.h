#pragma once
// editor::OncePerLoad: what the scene-editor readers look up about a file
// at most once per load (kite::LoadAllowance), however often the load
// refers to it. A layout naming one nested file from many project nodes
// builds every one of them from the same bytes, and the node loader and the
// timeline cache share them, so the file is read (and its bytes drawn)
// once. Outside a load nothing is kept and every call does the work again.
#include <memory>
#include <string>

#include "base/Data.h"

namespace editor {

class OncePerLoad {
 public:
  // kite::FileUtils::canonicalPath of a resolved path: the key of a file in
  // caches and in the load's store of parsed files.
  static std::string canonicalPath(const std::string& fullPath);
  // kite::FileUtils::isFileExist of a name, asked of the system once.
  static bool fileExists(const std::string& name);

  // The whole .ksb file at `fullPath`, bounded by
  // kite::FileUtils::kMaxSceneFileSize; null bytes when it cannot be read,
  // which is kept as well, so a file refused for its size is refused (and
  // logged) once.
  static std::shared_ptr<const kite::Data> ksbBytes(const std::string& fullPath);
};

}  // namespace editor

/*
 * Provides Linux file access for FileUtils, rooting resources at an absolute directory taken from
 * the argument, $KITE_RESOURCE_ROOT or the executable's "res/" folder. Existence checks stat the
 * path. startLookup catches the kept FolderListings up and records their generation.
 * isCandidateExist answers absence from those listings and notes any candidate they cannot answer,
 * so noteMissed can mark a name's folder part as fully known and isSurelyMissing can reject later
 * names there at once. Property lists go through PlistIO inside a LoadAllowance reading, and
 * writes go through writeFileAtomically.
 */
#include "platform/linux/FileUtilsLinux.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/PlistIO.h"

namespace kite {

namespace file_utils_linux_detail {

std::string executablePath() {
  char buffer[PATH_MAX];
  // readlink writes no terminating NUL, so the length it returns builds the string; a failure (-1)
  // or nothing read gives an empty path.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string withTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// The resource root must be absolute: resolved paths are handed to other
// threads and must not depend on the working directory.
std::string absolute(const std::string& path) {
  // An empty or already absolute path is returned as it is, and so is a relative one when getcwd
  // fails.
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof(cwd)) == nullptr) return path;
  return withTrailingSlash(cwd) + path;
}

}  // namespace file_utils_linux_detail

FileUtils* FileUtils::getInstance() {
  if (s_sharedFileUtils == nullptr) {
    s_sharedFileUtils = new FileUtilsLinux();
    // A failed init frees the instance and leaves the pointer null, so the next call builds and
    // inits a new one.
    if (!s_sharedFileUtils->init()) {
      delete s_sharedFileUtils;
      s_sharedFileUtils = nullptr;
    }
  }
  return s_sharedFileUtils;
}

FileUtilsLinux::FileUtilsLinux(const std::string& resourceRoot) {
  using namespace file_utils_linux_detail;
  std::string root = resourceRoot;
  if (root.empty()) {
    const char* fromEnvironment = getenv("KITE_RESOURCE_ROOT");
    // An empty variable counts as unset.
    root = fromEnvironment != nullptr && fromEnvironment[0] != '\0' ? fromEnvironment
                                                                   : executableDirectory() + "res/";
  }
  _defaultResRootPath = withTrailingSlash(absolute(root));
}

std::string FileUtilsLinux::executableDirectory() {
  const std::string path = file_utils_linux_detail::executablePath();
  const size_t slash = path.rfind('/');
  // For example "/opt/game/bin/run" gives "/opt/game/bin/"; a path with no slash, such as the
  // empty one from a failed readlink, gives "./".
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool FileUtilsLinux::isFileExistInternal(const std::string& path) const {
  if (path.empty()) return false;
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

void FileUtilsLinux::startLookup() {
  _listings.catchUp();
  _answeredFromListings = true;
  _listingsAtStart = _listings.generation();
}

bool FileUtilsLinux::isCandidateExist(const std::string& path) const {
  switch (_listings.lookup(path)) {
    case FolderListings::Answer::ABSENT:
      return false;
    case FolderListings::Answer::UNKNOWN:
      // The candidate is still stat'ed, but this lookup no longer counts as answered wholly from
      // the listings, so noteMissed records nothing for it.
      _answeredFromListings = false;
      break;
    case FolderListings::Answer::LISTED:
      break;
  }
  // A listed name is stat'ed too, so links and permissions answer as the system does.
  return isFileExistInternal(path);
}

bool FileUtilsLinux::isSurelyMissing(const std::string& filename) {
  const size_t slash = filename.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  // "ui/button.png" splits into the key "ui/" and the name "button.png"; "logo.png" gives the key
  // "".
  const auto known = _knownFolders.find(filename.substr(0, start));
  // An entry recorded under an older search or listings generation no longer proves anything.
  if (known == _knownFolders.end() || known->second.search != _searchGeneration ||
      known->second.listings != _listings.generation())
    return false;
  // A folder holding the name may be one of its candidates: look.
  return start < filename.size() && !_listings.anyFolderHolds(filename.substr(start));
}

void FileUtilsLinux::noteMissed(const std::string& filename) {
  // If the listings changed while the lookup ran, what it learnt may already be stale.
  if (!_answeredFromListings || _listings.generation() != _listingsAtStart) return;
  const size_t slash = filename.rfind('/');
  _knownFolders[filename.substr(0, slash == std::string::npos ? 0 : slash + 1)] = {_searchGeneration,
                                                                                     _listings.generation()};
}

std::string FileUtilsLinux::getWritablePath() const {
  using namespace file_utils_linux_detail;
  if (!_writablePath.empty()) return _writablePath;

  std::string base;
  const char* dataHome = getenv("XDG_DATA_HOME");
  // Only an absolute $XDG_DATA_HOME is used; otherwise $HOME, or "/tmp" without it.
  if (dataHome != nullptr && dataHome[0] == '/') {
    base = dataHome;
  } else {
    const char* home = getenv("HOME");
    base = std::string(home != nullptr ? home : "/tmp") + "/.local/share";
  }
  std::string name = executablePath();
  // With no slash, rfind's npos plus one wraps to 0 and the whole string is kept.
  name = name.substr(name.rfind('/') + 1);
  if (name.empty()) name = "kite";
  const std::string directory = withTrailingSlash(base) + name + "/";
  // Created on first use; createDirectory is not const, so go through mkdir.
  if (!isDirectoryExistInternal(directory)) {
    int refusal = 0;
    // Each prefix ending at a slash is made in turn, parents first; only the first error other
    // than EEXIST is kept for the log.
    for (size_t i = 1; i <= directory.size(); ++i) {
      if (i == directory.size() || directory[i] == '/') {
        if (mkdir(directory.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST && refusal == 0) refusal = errno;
      }
    }
    // Every file the program saves asks again: one line says it for all.
    if (!isDirectoryExistInternal(directory) && !_writableRefusalSaid.exchange(true)) {
      kite::log("Cannot create the writable directory %s: %s", directory.c_str(),
                refusal != 0 ? strerror(refusal) : "it is not a folder");
    }
  }
  return directory;
}

Value FileUtilsLinux::readPlistFile(const std::string& filename) {
  const LoadAllowance::Reading reading(LoadAllowance::Document::PROPERTY_LIST);
  Value root;
  const std::string fullPath = fullPathForFilename(filename);
  Data data = getStructuredDataFromFile(fullPath);
  // Unreadable data leaves root as NONE, which the callers turn into an empty map or vector.
  if (!data.isNull())
    PlistIO::read(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()), root, fullPath);
  return root;
}

ValueMap FileUtilsLinux::getValueMapFromFile(const std::string& filename) {
  Value root = readPlistFile(filename);
  return root.getType() == Value::Type::MAP ? std::move(root.asValueMap()) : ValueMap();
}

ValueMap FileUtilsLinux::getValueMapFromData(const char* data, int size) {
  // Drawn as a document before its parse, as a file's bytes are before
  // their read (PlistIO::read).
  const LoadAllowance::Reading reading(LoadAllowance::Document::PROPERTY_LIST);
  Value root;
  // A non-positive size, a parse failure or a root that is not a map all give an empty map.
  if (size <= 0 || !PlistIO::read(data, static_cast<size_t>(size), root) || root.getType() != Value::Type::MAP)
    return ValueMap();
  return std::move(root.asValueMap());
}

ValueVector FileUtilsLinux::getValueVectorFromFile(const std::string& filename) {
  Value root = readPlistFile(filename);
  return root.getType() == Value::Type::VECTOR ? std::move(root.asValueVector()) : ValueVector();
}

bool FileUtilsLinux::writeToFile(const ValueMap& dictionary, const std::string& fullPath) {
  std::string document;
  // The file is written only if serialization succeeded.
  return PlistIO::write(Value(dictionary), document) && writeFileAtomically(fullPath, document.data(), document.size());
}

}  // namespace kite

#include "platform/FileUtils.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/ZipUtils.h"
#include "platform/NotRegularFile.h"

namespace kite {

namespace file_utils_detail {

bool s_popupNotify = true;

std::string withTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  const int result = remove(path);
  if (result != 0) kite::log("Fail to remove: %s ", path);
  return result;
}

// Opens a regular file for reading without ever waiting: opening a named
// pipe blocks until a writer comes, a device may answer without end, and
// neither has a length to trust. Anything but a regular file is refused
// before it is opened (a device's open may act on it), with one line naming it and what it is (refusing the
// load it is read in); a missing file is left to its reader, silently.
// Null for both; `size` is what the file's size says, which only sizes the
// read.
FILE* openRegularFile(const std::string& path, int64_t* size) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return nullptr;
  if (!S_ISREG(info.st_mode)) {
    LoadAllowance::refuseFor(path, notRegularFileReason(info.st_mode));
    return nullptr;
  }
  // Still never waited on, nor made the terminal, should the path be
  // swapped for something else meanwhile.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const bool statted = fstat(fd, &info) == 0;
  if (!statted || !S_ISREG(info.st_mode)) {
    if (statted) LoadAllowance::refuseFor(path, notRegularFileReason(info.st_mode));
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  FILE* file = flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ? nullptr : fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  *size = static_cast<int64_t>(info.st_size);
  return file;
}

}  // namespace file_utils_detail

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

void FileUtils::destroyInstance() {
  delete s_sharedFileUtils;
  s_sharedFileUtils = nullptr;
}

FileUtils::~FileUtils() = default;

bool FileUtils::init() {
  _searchPathArray.push_back(_defaultResRootPath);
  _searchResolutionsOrderArray.push_back("");
  ++_searchGeneration;
  return true;
}

void FileUtils::purgeCachedEntries() { _fullPathCache.clear(); }

namespace file_utils_detail {

// Draws what `length` bytes read for `holding` cost from the current load:
// a document's bytes first from its document bytes, for its parse, weighed
// by the document being read (LoadAllowance::Reading; held as bytes read,
// so at no cost), then every file's from its bytes read, at what its
// holding keeps. False when the load is refused.
bool drawRead(const std::string& path, uint64_t length, FileUtils::Holding holding) {
  if (length == 0 || !LoadAllowance::active()) return true;
  if (holding == FileUtils::Holding::PARSED &&
      !LoadAllowance::draw(LoadAllowance::Kind::DOCUMENT_BYTES,
                           LoadAllowance::weighed(length, LoadAllowance::byteWeight(LoadAllowance::reading())), path,
                           0)) {
    return false;
  }
  const uint64_t cost =
      holding == FileUtils::Holding::ONCE ? 1 : LoadAllowance::costPerItem(LoadAllowance::Kind::BYTES);
  return LoadAllowance::draw(LoadAllowance::Kind::BYTES, length, path, cost);
}

// Reads an open file from its start to its end and closes it; a text read
// keeps a zero past the end. The size the file said (`said`) only sizes the
// first buffer and the first draw: files of /proc say 0 and hold text, files
// of /sys say 4096 and hold what they hold. At most `most` bytes are read (all
// when negative); past them a whole read (`whole`) is refused with a log line,
// a prefix read ends. Inside a load the bytes are drawn from its allowance
// first, at what the reader's holding of them costs: the size said before the
// read, what the file holds past it as it comes. The bytes come in pieces of
// kReadPieceBytes with a pause point between two: a file read in a background
// turn (a queued picture's) holds a load back for one piece at most, and the
// turn's stop ends the read there (null). `heldNoBytes` is set when the read
// reached the file's end and found nothing.
Data readOpenFile(FILE* file, const std::string& path, int64_t said, int64_t most, bool whole, bool text,
                  FileUtils::Holding holding, bool* heldNoBytes) {
  Data result;
  // One byte past the bound tells a whole read that the file holds more.
  const uint64_t limit = most < 0 ? uint64_t(SIZE_MAX) - 2 : uint64_t(most) + (whole ? 1 : 0);
  uint64_t drawn = std::min<uint64_t>(uint64_t(std::max<int64_t>(said, 0)), most < 0 ? UINT64_MAX : uint64_t(most));
  if (drawn > 0 && !drawRead(path, drawn, holding)) {
    fclose(file);
    return result;
  }
  // A byte past the size said, so that its end shows without a second buffer.
  size_t capacity = size_t(std::min<uint64_t>(drawn + 1, limit));
  const size_t terminator = text ? 1 : 0;
  auto* buffer = static_cast<unsigned char*>(malloc(capacity + terminator));
  size_t read = 0;
  // Whether the read reached the file's end, or failed on the way there.
  bool ended = false;
  bool failed = false;
  while (buffer != nullptr) {
    if (read == capacity) {
      if (capacity >= limit) break;
      const size_t grown = size_t(std::min<uint64_t>(limit, std::max<uint64_t>(uint64_t(capacity) * 2,
                                                                                capacity + FileUtils::kReadPieceBytes)));
      auto* larger = static_cast<unsigned char*>(realloc(buffer, grown + terminator));
      if (larger == nullptr) {
        free(buffer);
        buffer = nullptr;
        break;
      }
      buffer = larger;
      capacity = grown;
    }
    if (read > 0 && !LoadAllowance::BackgroundTurn::pauseInTurn()) break;  // stopped: nothing is answered
    const size_t piece = std::min(capacity - read, static_cast<size_t>(FileUtils::kReadPieceBytes));
    const size_t got = fread(buffer + read, 1, piece, file);
    if (read + got > drawn && !drawRead(path, read + got - drawn, holding)) break;
    drawn = std::max<uint64_t>(drawn, read + got);
    read += got;
    if (got < piece) {
      // Its end, or what an error left, which is answered as before.
      ended = true;
      failed = ferror(file) != 0;
      break;
    }
  }
  fclose(file);
  const bool holdsMore = whole && most >= 0 && read > uint64_t(most);
  if (holdsMore) {
    kite::log("FileUtils: %s holds more than the %lld bytes allowed; not read", path.c_str(),
              static_cast<long long>(most));
  }
  // A prefix ends at its length.
  if (!whole && read == limit) ended = true;
  if (buffer == nullptr || !ended || holdsMore || read == 0) {
    if (heldNoBytes != nullptr) *heldNoBytes = buffer != nullptr && ended && !failed && read == 0;
    free(buffer);
    return result;
  }
  if (text) buffer[read] = '\0';
  // Its parse draws none of them again.
  if (holding == FileUtils::Holding::PARSED) LoadAllowance::documentRead(buffer, read);
  result.fastSet(buffer, static_cast<ssize_t>(read));
  return result;
}

}  // namespace file_utils_detail

Data FileUtils::readRegularFile(const std::string& path, bool text, int64_t maxSize, Holding holding,
                                bool* heldNoBytes) {
  int64_t length = 0;
  FILE* file = file_utils_detail::openRegularFile(path, &length);
  if (file == nullptr) return Data();
  if (maxSize >= 0 && length > maxSize) {
    kite::log("FileUtils: %s has %lld bytes, more than the %lld allowed; not read", path.c_str(),
              static_cast<long long>(length), static_cast<long long>(maxSize));
    fclose(file);
    return Data();
  }
  return file_utils_detail::readOpenFile(file, path, length, maxSize, true, text, holding, heldNoBytes);
}

Data FileUtils::readRegularFilePrefix(const std::string& path, int64_t length) {
  int64_t size = 0;
  FILE* file = file_utils_detail::openRegularFile(path, &size);
  if (file == nullptr) return Data();
  return file_utils_detail::readOpenFile(file, path, size, std::max<int64_t>(length, 0), false, false,
                                         Holding::PARSED, nullptr);
}

Data FileUtils::readWholeFile(const std::string& filename, bool text, int64_t maxSize, Holding holding,
                              bool* heldNoBytes) {
  if (filename.empty()) return Data::Null;
  const std::string fullPath = fullPathForFilename(filename);
  if (fullPath.empty()) return Data();
  return readRegularFile(toOpenablePath(fullPath), text, maxSize, holding, heldNoBytes);
}

namespace file_utils_detail {

// The text of a document read whole, up to its first zero byte (the buffer
// is zero-terminated one byte past its size). Its bytes were drawn as the
// file's: the text's parse draws none of them again.
std::string documentText(const Data& data) {
  if (data.isNull()) return std::string();
  std::string text(reinterpret_cast<const char*>(data.getBytes()));
  LoadAllowance::documentMoved(data.getBytes(), text.data(), text.size());
  return text;
}

}  // namespace file_utils_detail

std::string FileUtils::getStringFromFile(const std::string& filename) {
  return file_utils_detail::documentText(readWholeFile(filename, true));
}

Data FileUtils::getDataFromFile(const std::string& filename) { return readWholeFile(filename, false); }

Data FileUtils::getBoundedDataFromFile(const std::string& filename, int64_t maxSize, Holding holding,
                                       bool* heldNoBytes) {
  return readWholeFile(filename, false, maxSize, holding, heldNoBytes);
}

std::string FileUtils::getBoundedStringFromFile(const std::string& filename, int64_t maxSize) {
  return file_utils_detail::documentText(readWholeFile(filename, true, maxSize));
}

Data FileUtils::getStructuredDataFromFile(const std::string& filename) {
  return getBoundedDataFromFile(filename, kMaxStructuredFileSize);
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) {
  *size = 0;
  if (filename.empty() || mode == nullptr) return nullptr;
  const std::string fullPath = fullPathForFilename(filename);
  if (fullPath.empty()) return nullptr;
  // Reading is the only use; the mode's text/binary letter means nothing here.
  // The caller holds the bytes, at what a byte read costs.
  bool heldNoBytes = false;
  Data data = readRegularFile(toOpenablePath(fullPath), false, -1, Holding::LIBRARY, &heldNoBytes);
  // An empty file is read, into a buffer of nothing.
  if (heldNoBytes) return static_cast<unsigned char*>(malloc(1));
  return data.takeBuffer(size);
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             ssize_t* size) {
  return getFileDataFromZip(zipFilePath, filename, size, ZipUtils::kDefaultMaxInflateLength);
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             ssize_t* size, int64_t maxSize) {
  *size = 0;
  const std::string name = zipFilePath + " (entry " + filename + ")";
  uint64_t most = static_cast<uint64_t>(std::max<int64_t>(maxSize, 0));
  // Held once by the caller: a byte each.
  const bool inLoad = LoadAllowance::active();
  if (inLoad) most = std::min(most, LoadAllowance::remaining(LoadAllowance::Kind::BYTES));
  std::string why;
  unsigned char* entry = ZipUtils::readZipEntry(zipFilePath, filename, size, &why, most);
  // One line naming the entry; inside a load it refuses the load.
  if (!why.empty()) LoadAllowance::refuseFor(name, why);
  if (entry != nullptr && inLoad &&
      !LoadAllowance::draw(LoadAllowance::Kind::BYTES, static_cast<uint64_t>(*size), name, 1)) {
    free(entry);
    entry = nullptr;
    *size = 0;
  }
  return entry;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
  if (filename.empty()) return std::string();
  if (isAbsolutePath(filename)) return filename;

  const auto cached = _fullPathCache.find(filename);
  if (cached != _fullPathCache.end()) return cached->second;

  const std::string newFilename = getNewFilename(filename);
  startLookup();
  if (isSurelyMissing(newFilename)) return std::string();
  for (const std::string& searchPath : _searchPathArray) {
    for (const std::string& resolution : _searchResolutionsOrderArray) {
      std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
      if (!fullPath.empty()) {
        // Cached under the requested name, not the renamed one.
        _fullPathCache.emplace(filename, fullPath);
        return fullPath;
      }
    }
  }
  noteMissed(newFilename);
  // Missing files are not reported: optional resources are probed this way.
  return std::string();
}

std::string FileUtils::canonicalPathOncePerLoad(const std::string& path) {
  const std::string key = "FileUtils.canonical:" + path;
  if (auto kept = LoadAllowance::recallAs<const std::string>(key)) return *kept;
  auto canonical = std::make_shared<std::string>(canonicalPath(path));
  LoadAllowance::remember(key, canonical);
  return *canonical;
}

std::string FileUtils::canonicalPath(const std::string& path) {
  if (path.empty()) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved != nullptr) {
    std::string canonical(resolved);
    free(resolved);
    return canonical;
  }
  return std::filesystem::path(path).lexically_normal().string();
}

std::string FileUtils::getNewFilename(const std::string& filename) const {
  const auto found = _filenameLookupDict.find(filename);
  return found == _filenameLookupDict.end() ? filename : found->second.asString();
}

std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) const {
  std::string directory;
  std::string file = filename;
  const size_t slash = filename.rfind('/');
  if (slash != std::string::npos) {
    directory = filename.substr(0, slash + 1);
    file = filename.substr(slash + 1);
  }
  return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += filename;
  ++_candidatesTried;
  return isCandidateExist(path) ? path : std::string();
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
  const std::string fullPath = fullPathForFilename(filename);
  if (fullPath.empty()) return;
  ValueMap dict = getValueMapFromFile(fullPath);
  if (dict.empty()) return;
  const auto metadata = dict.find("metadata");
  if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP) return;
  const ValueMap& meta = metadata->second.asValueMap();
  const auto version = meta.find("version");
  if (version == meta.end() || version->second.asInt() != 1) return;
  const auto filenames = dict.find("filenames");
  setFilenameLookupDictionary(filenames != dict.end() ? filenames->second.asValueMap() : ValueMapNull);
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& dictionary) {
  _fullPathCache.clear();
  _filenameLookupDict = dictionary;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) {
  const size_t slash = relativeFile.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
  return directory + getNewFilename(filename);
}

std::string FileUtils::underResourceRoot(const std::string& path) const {
  return file_utils_detail::withTrailingSlash(isAbsolutePath(path) ? path : _defaultResRootPath + path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  _fullPathCache.clear();
  // The entries held go with the rest; their holds then release nothing.
  _heldSearchPaths.clear();
  ++_searchGeneration;
  _searchPathArray.clear();
  bool hasRoot = false;
  for (const std::string& path : paths) {
    std::string full = underResourceRoot(path);
    if (full == _defaultResRootPath) hasRoot = true;
    _searchPathArray.push_back(std::move(full));
  }
  // The resource root is always searched, last unless placed explicitly.
  if (!hasRoot) _searchPathArray.push_back(_defaultResRootPath);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::string full = underResourceRoot(path);
  // Inside a load the entry is drawn from it: entries outlive their load and
  // slow every later lookup that misses, so a load may add only so many, and
  // a refused one takes back what it added.
  if (LoadAllowance::active()) {
    if (!LoadAllowance::draw(LoadAllowance::Kind::SEARCH_PATHS, 1)) return;
    LoadAllowance::whenRefused([this, full]() {
      auto entry = std::find(_searchPathArray.begin(), _searchPathArray.end(), full);
      if (entry == _searchPathArray.end()) return;
      _searchPathArray.erase(entry);
      ++_searchGeneration;
      // Answers found through the entry go with it.
      _fullPathCache.clear();
    });
  }
  ++_searchGeneration;
  if (front) {
    _searchPathArray.insert(_searchPathArray.begin(), std::move(full));
  } else {
    _searchPathArray.push_back(std::move(full));
  }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return _searchPathArray; }

FileUtils::SearchPathHold FileUtils::holdSearchPath(const std::string& path) {
  const std::string entry = underResourceRoot(path);
  const auto held = _heldSearchPaths.find(entry);
  if (held != _heldSearchPaths.end()) {
    if (SearchPathHold hold = held->second.lock()) return hold;
  }
  if (std::find(_searchPathArray.begin(), _searchPathArray.end(), entry) != _searchPathArray.end()) return nullptr;
  const size_t before = _searchPathArray.size();
  addSearchPath(entry, false);
  if (_searchPathArray.size() == before) return nullptr;
  std::weak_ptr<FileUtils*> owner = _self;
  auto release = [owner, entry](int* hold) {
    delete hold;
    if (auto self = owner.lock()) (*self)->releaseHeldSearchPath(entry);
  };
  SearchPathHold hold(new int(0), release);
  _heldSearchPaths[entry] = hold;
  if (LoadAllowance::active()) {
    // A refused load takes the entry back itself: the hold then does nothing.
    LoadAllowance::whenRefused([owner, entry]() {
      if (auto self = owner.lock()) (*self)->_heldSearchPaths.erase(entry);
    });
  }
  return hold;
}

void FileUtils::releaseHeldSearchPath(const std::string& entry) {
  // Gone when a refused load or setSearchPaths took the entry already.
  const auto held = _heldSearchPaths.find(entry);
  if (held == _heldSearchPaths.end()) return;
  _heldSearchPaths.erase(held);
  const auto last = std::find(_searchPathArray.rbegin(), _searchPathArray.rend(), entry);
  if (last == _searchPathArray.rend()) return;
  _searchPathArray.erase(std::next(last).base());
  ++_searchGeneration;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders) {
  _fullPathCache.clear();
  ++_searchGeneration;
  _searchResolutionsOrderArray.clear();
  bool hasEmpty = false;
  for (const std::string& order : orders) {
    if (order.empty()) hasEmpty = true;
    _searchResolutionsOrderArray.push_back(file_utils_detail::withTrailingSlash(order));
  }
  if (!hasEmpty) _searchResolutionsOrderArray.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
  std::string entry = file_utils_detail::withTrailingSlash(order);
  ++_searchGeneration;
  if (front) {
    _searchResolutionsOrderArray.insert(_searchResolutionsOrderArray.begin(), std::move(entry));
  } else {
    _searchResolutionsOrderArray.push_back(std::move(entry));
  }
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const {
  return _searchResolutionsOrderArray;
}

void FileUtils::setWritablePath(const std::string& path) { _writablePath = path; }

void FileUtils::setPopupNotify(bool notify) { file_utils_detail::s_popupNotify = notify; }

bool FileUtils::isPopupNotify() const { return file_utils_detail::s_popupNotify; }

ValueMap FileUtils::getValueMapFromFile(const std::string&) { return ValueMap(); }

ValueMap FileUtils::getValueMapFromData(const char*, int) { return ValueMap(); }

ValueVector FileUtils::getValueVectorFromFile(const std::string&) { return ValueVector(); }

bool FileUtils::writeToFile(const ValueMap&, const std::string&) { return false; }

std::string FileUtils::toOpenablePath(const std::string& path) const { return path; }

bool FileUtils::isFileExist(const std::string& filename) {
  if (isAbsolutePath(filename)) return isFileExistInternal(filename);
  return !fullPathForFilename(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const {
  struct stat info;
  return stat(dirPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) {
  if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);

  const auto cached = _fullPathCache.find(dirPath);
  if (cached != _fullPathCache.end()) return isDirectoryExistInternal(cached->second);

  for (const std::string& searchPath : _searchPathArray) {
    for (const std::string& resolution : _searchResolutionsOrderArray) {
      std::string candidate = searchPath + dirPath + resolution;
      if (isDirectoryExistInternal(candidate)) {
        _fullPathCache.emplace(dirPath, std::move(candidate));
        return true;
      }
    }
  }
  return false;
}

bool FileUtils::createDirectory(const std::string& path) {
  if (path.empty()) return false;
  if (isDirectoryExist(path)) return true;

  // Pieces up to and including each separator; text after the last one is
  // a piece too, so a bare name such as "saves" is created as well.
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < path.size()) {
    const size_t separator = path.find_first_of("/\\", start);
    const size_t end = separator == std::string::npos ? path.size() : separator + 1;
    std::string piece = path.substr(start, end - start);
    if (piece != "/" && piece != "\\") pieces.push_back(std::move(piece));
    start = end;
  }

  std::string accumulated = path[0] == '/' ? "/" : "";
  for (const std::string& piece : pieces) {
    accumulated += piece;
    if (DIR* dir = opendir(accumulated.c_str())) {
      closedir(dir);
      continue;
    }
    if (mkdir(accumulated.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also covers a plain file in the way: only a real directory counts.
  return isDirectoryExistInternal(path);
}

bool FileUtils::removeDirectory(const std::string& path) {
  if (!path.empty() && path.back() != '/') return false;
  // Depth first, without following symbolic links.
  return nftw(path.c_str(), file_utils_detail::removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& path) { return remove(path.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& path, const std::string& oldName, const std::string& name) {
  return rename((path + oldName).c_str(), (path + name).c_str()) == 0;
}

int64_t FileUtils::getFileSize(const std::string& filepath) {
  std::string path = filepath;
  if (!isAbsolutePath(path)) {
    path = fullPathForFilename(path);
    if (path.empty()) return 0;
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

}  // namespace kite

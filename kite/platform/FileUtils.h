#pragma once
// FileUtils: the engine's single gateway to files.
//
// Resources are named relative to an ordered list of search paths, each
// combined with an ordered list of resolution directories; the first
// candidate that exists wins and is remembered in a cache, so a repeated
// request for the same name is one hash lookup. A lookup dictionary can
// rename requested files. Files are read whole, to their end: a file's size
// is not trusted (files of /proc say 0 and hold text, files of /sys say 4096
// and hold what they hold).
//
// The portable part lives here; a platform subclass supplies the resource
// root, resource existence, the writable directory and the property-list
// reader and writer. Failures are reported by return values (empty text,
// null buffer, false); nothing throws.
//
// Not thread-safe: configure and resolve relative names on the main thread.
// Absolute paths never touch the cache, so other threads may read files by
// absolute path.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Data.h"
#include "base/Value.h"

namespace kite {

class FileUtils {
 public:
  // The platform's instance, created and initialised on first use; null
  // when initialisation fails (a later call tries again).
  static FileUtils* getInstance();
  static void destroyInstance();
  // The instance when one exists; never creates one.
  static FileUtils* peekInstance() { return s_sharedFileUtils; }

  virtual ~FileUtils();

  virtual void purgeCachedEntries();
  // Requested name to the full path found for it.
  const std::unordered_map<std::string, std::string>& getFullPathCache() const { return _fullPathCache; }

  // Text up to the first zero byte; empty when the file cannot be read.
  virtual std::string getStringFromFile(const std::string& filename);
  // Whole file; null when the name is empty, the file cannot be opened, is
  // not a regular file or is empty.
  virtual Data getDataFromFile(const std::string& filename);

  // The largest file each kind of reader takes: far above any real file of
  // its kind, far below what would stall a load or exhaust memory. A file
  // whose size says more is refused before reading, one that holds more once
  // its read passes the bound; each with a log line.
  //
  // Structured text: property lists, font descriptions, JSON and XML node
  // files, timelines and armatures, atlases, sprite sheets.
  static constexpr int64_t kMaxStructuredFileSize = int64_t{64} << 20;
  // Encoded pictures; an uncompressed 4096 x 4096 RGBA picture fits twice.
  static constexpr int64_t kMaxImageFileSize = int64_t{128} << 20;
  // TrueType and OpenType fonts, large CJK collections included.
  static constexpr int64_t kMaxFontFileSize = int64_t{64} << 20;
  // Binary scene files (.ksb) with their timelines and armatures.
  static constexpr int64_t kMaxSceneFileSize = int64_t{64} << 20;
  // 3D models (.k3b, .k3t, .obj).
  static constexpr int64_t kMaxModelFileSize = int64_t{128} << 20;
  // Particle scripts: a few kilobytes of text each.
  static constexpr int64_t kMaxScriptFileSize = int64_t{4} << 20;
  // Sound effects and music, uncompressed ones included.
  static constexpr int64_t kMaxSoundFileSize = int64_t{256} << 20;

  // A file is read in pieces of this many bytes, with a pause point between
  // two (LoadAllowance::BackgroundTurn::pauseInTurn): the stride of every
  // loop a background decode runs.
  static constexpr int64_t kReadPieceBytes = 64 * 1024;

  // How a reader holds the bytes it reads, for what they count inside a
  // load (LoadAllowance BYTES, DOCUMENT_BYTES).
  enum class Holding {
    // A document parsed whole: held beside the parser's copies of it, at the
    // kind's measured cost, and drawn besides from the load's document bytes
    // (what its parse costs a byte), before it is read.
    PARSED,
    // Once and copied by nothing, one estimated byte each: a picture's
    // decoder, whose peak and work are counted apart.
    ONCE,
    // Beside what a library or reader takes from it and counts as it goes
    // (a font's glyphs, a sound's samples, a model's lists and records,
    // binary or Wavefront, each counted where it is made, before it is
    // built), at the kind's measured cost: not weighed as a document.
    LIBRARY,
  };

  // getDataFromFile and getStringFromFile for a reader of one kind: null or
  // empty, with a log line, when the file holds more than `maxSize` bytes.
  // `heldNoBytes`, when given, is set when the path is a regular file that,
  // read to its end, held no bytes, whatever its size said: the one null a
  // reader that cannot use it must name itself (every other null has had its
  // line, or is a missing file).
  Data getBoundedDataFromFile(const std::string& filename, int64_t maxSize, Holding holding = Holding::PARSED,
                              bool* heldNoBytes = nullptr);
  std::string getBoundedStringFromFile(const std::string& filename, int64_t maxSize);
  // getBoundedDataFromFile with kMaxStructuredFileSize.
  Data getStructuredDataFromFile(const std::string& filename);
  // Reads a whole regular file at a full path, to its end; null when it
  // cannot be opened, is not a regular file (a folder, a named pipe or a
  // device: never opened nor waited on, and refused with one line naming it
  // and what it is, which inside a load refuses the load), holds no bytes
  // (`heldNoBytes` then set) or, with `maxSize` at 0 or above, says or holds
  // more than `maxSize` bytes (with a log line). Read in a background turn,
  // null too when the turn's stop ends it between two pieces. A text read
  // stops at the first zero byte and keeps a zero past the end.
  static Data readRegularFile(const std::string& path, bool text, int64_t maxSize = -1,
                              Holding holding = Holding::PARSED, bool* heldNoBytes = nullptr);
  // The first `length` bytes of a regular file at a full path, or all of a
  // shorter one, whatever its size says; never more. Null as for
  // readRegularFile.
  static Data readRegularFilePrefix(const std::string& path, int64_t length);

  // Whole file in a malloc'd buffer the caller frees; null on failure.
  virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);
  // One entry of a zip archive (case-sensitive name), read in full; null
  // with size 0 on any failure, including a short read. The entry unpacks
  // to at most ZipUtils::kDefaultMaxInflateLength bytes, and inside a load
  // to what is left of its bytes, which it draws; an archive whose directory
  // a lookup would walk too long is not searched (ZipUtils::readZipEntry).
  // Each refusal, an archive that cannot be opened among them, is one line
  // naming the archive and the entry: one a call, as each call opens it.
  virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                            ssize_t* size);
  // The same with the caller's own most output, `maxSize` bytes.
  unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename, ssize_t* size,
                                    int64_t maxSize);

  // Full path of a resource, or the empty text. Absolute names come back
  // unchanged, unchecked and uncached.
  virtual std::string fullPathForFilename(const std::string& filename);
  // One spelling for every path to the same file ("a/./b.png", "a//b.png",
  // "a/c/../b.png" and links all give one): caches keyed by a file key on it.
  // A path that names no file is only tidied ("." and ".." folded).
  static std::string canonicalPath(const std::string& path);
  // The same, asked of the system once per load (kite::LoadAllowance):
  // resolving links costs system calls on every reference to a file.
  static std::string canonicalPathOncePerLoad(const std::string& path);

  // Reads a property list { metadata: { version: 1 }, filenames: {...} }.
  virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
  virtual void setFilenameLookupDictionary(const ValueMap& dictionary);
  // Directory of `relativeFile` followed by the (renamed) file name.
  virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);

  virtual void setSearchResolutionsOrder(const std::vector<std::string>& orders);
  virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
  virtual const std::vector<std::string>& getSearchResolutionsOrder() const;
  virtual void setSearchPaths(const std::vector<std::string>& paths);
  // Relative paths are taken under the resource root. Names resolved before
  // keep their cached answers. Inside a load the entry is drawn from it
  // (LoadAllowance SEARCH_PATHS): past the budget it is not added and the
  // load is refused, and a refused load's entries are taken back.
  void addSearchPath(const std::string& path, bool front = false);
  virtual const std::vector<std::string>& getSearchPaths() const;
  // Adds a search path at the back for as long as what needs it holds the
  // answer: the last hold released takes the entry out again (answers found
  // through it stay cached). A path already searched and not held (the
  // game's own) stays for good and gives no hold; so does one a load
  // refuses. A hold may outlive its FileUtils, and then does nothing.
  using SearchPathHold = std::shared_ptr<void>;
  SearchPathHold holdSearchPath(const std::string& path);
  // Search candidates tried by relative lookups since the instance began:
  // what a lookup costs, in probes, whatever the platform answers them with.
  uint64_t candidatesTried() const { return _candidatesTried; }

  // The set writable path, else the platform's per-user directory; ends in
  // "/".
  virtual std::string getWritablePath() const = 0;
  virtual void setWritablePath(const std::string& path);
  // What setWritablePath gave; empty while the platform's directory is used.
  const std::string& getWritablePathSetting() const { return _writablePath; }
  // The resource root every instance starts its search paths with.
  const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }

  // Whether a failed load shows a notification: recorded for callers;
  // nothing on Linux shows one.
  virtual void setPopupNotify(bool notify);
  virtual bool isPopupNotify() const;

  // Property lists: an empty result when the file is missing, truncated or
  // malformed.
  virtual ValueMap getValueMapFromFile(const std::string& filename);
  virtual ValueMap getValueMapFromData(const char* data, int size);
  virtual ValueVector getValueVectorFromFile(const std::string& filename);
  // Replaces the file atomically: afterwards it holds either the old or
  // the new content. False when the write did not happen.
  virtual bool writeToFile(const ValueMap& dictionary, const std::string& fullPath);

  virtual std::string toOpenablePath(const std::string& path) const;
  virtual bool isFileExist(const std::string& filename);
  virtual bool isAbsolutePath(const std::string& path) const;
  virtual bool isDirectoryExist(const std::string& dirPath);
  // Creates every missing directory along the path; true when the path is
  // a directory afterwards.
  virtual bool createDirectory(const std::string& path);
  // Removes the tree below a path that ends in "/".
  virtual bool removeDirectory(const std::string& path);
  virtual bool removeFile(const std::string& path);
  // Renames path + oldName to path + name (no separator inserted).
  virtual bool renameFile(const std::string& path, const std::string& oldName, const std::string& name);
  // 0 for a relative name that does not resolve, -1 when stat fails.
  virtual int64_t getFileSize(const std::string& filepath);

  // Puts the resource root first in the search paths and the empty
  // resolution directory in the resolutions order.
  virtual bool init();

 protected:
  FileUtils() = default;

  // The lookup dictionary's replacement for the name, or the name itself.
  virtual std::string getNewFilename(const std::string& filename) const;
  virtual bool isFileExistInternal(const std::string& path) const = 0;
  // Every relative lookup asks whether its candidates exist through this,
  // on the main thread, once startLookup() has run for it: a platform may
  // answer from what it keeps of the folders, as long as it keeps nothing
  // stale. By default each is isFileExistInternal.
  virtual void startLookup() {}
  virtual bool isCandidateExist(const std::string& path) const { return isFileExistInternal(path); }
  // Asked after startLookup() with the name looked for, before any
  // candidate: true when the platform knows no candidate exists.
  virtual bool isSurelyMissing(const std::string& /*filename*/) { return false; }
  // Told after every candidate of the name missed.
  virtual void noteMissed(const std::string& /*filename*/) {}
  virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
  virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                         const std::string& searchPath) const;
  virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                         const std::string& filename) const;

  ValueMap _filenameLookupDict;
  std::vector<std::string> _searchResolutionsOrderArray;
  std::vector<std::string> _searchPathArray;
  // Absolute and ending in "/", or empty; set by the platform before init.
  std::string _defaultResRootPath;
  std::unordered_map<std::string, std::string> _fullPathCache;
  std::string _writablePath;
  mutable uint64_t _candidatesTried = 0;
  // Changes with every change of the search paths or resolution order:
  // what was known of a lookup's candidates holds while it stays the same.
  uint64_t _searchGeneration = 0;

  static FileUtils* s_sharedFileUtils;

 private:
  // Shared by the string and binary readers.
  Data readWholeFile(const std::string& filename, bool text, int64_t maxSize = -1,
                     Holding holding = Holding::PARSED, bool* heldNoBytes = nullptr);
  std::string underResourceRoot(const std::string& path) const;
  // What the last hold's release does: the entry goes, when still held.
  void releaseHeldSearchPath(const std::string& entry);

  // The held entries, each with its live hold.
  std::unordered_map<std::string, std::weak_ptr<void>> _heldSearchPaths;
  // Alive while this instance is: holds that outlive it see it gone.
  std::shared_ptr<FileUtils*> _self = std::make_shared<FileUtils*>(this);
};

}  // namespace kite

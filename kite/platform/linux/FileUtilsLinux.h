#pragma once
// Linux file access.
//
// Resource root: the "res/" directory beside the executable, or the
// directory named by $KITE_RESOURCE_ROOT when that is set. Resource existence
// is a stat of the path. Writable directory: $XDG_DATA_HOME (or
// ~/.local/share) / <executable name> /, created on first use; one that
// cannot be made is logged once. Property lists are read and written as XML
// (PlistIO); writes replace files atomically.
// Search candidates are answered from the folders' kept listings
// (FolderListings): a name missing from every search path costs no stat.
// And once every candidate folder of a name's folder part is known from
// them, a later name there that no kept listing holds is missing at once,
// whatever the number of search paths, until the paths or a folder change.
#include <atomic>
#include <string>
#include <unordered_map>

#include "platform/FileUtils.h"
#include "platform/linux/FolderListings.h"

namespace kite {

class FileUtilsLinux : public FileUtils {
 public:
  // `resourceRoot` empty: the default described above.
  explicit FileUtilsLinux(const std::string& resourceRoot = std::string());

  std::string getWritablePath() const override;

  ValueMap getValueMapFromFile(const std::string& filename) override;
  ValueMap getValueMapFromData(const char* data, int size) override;
  ValueVector getValueVectorFromFile(const std::string& filename) override;
  bool writeToFile(const ValueMap& dictionary, const std::string& fullPath) override;

  // The directory of the running executable, ending in "/".
  static std::string executableDirectory();

  const FolderListings& folderListings() const { return _listings; }

 protected:
  bool isFileExistInternal(const std::string& path) const override;
  void startLookup() override;
  bool isCandidateExist(const std::string& path) const override;
  bool isSurelyMissing(const std::string& filename) override;
  void noteMissed(const std::string& filename) override;

 private:
  // Reads a whole property list; NONE when missing or malformed.
  Value readPlistFile(const std::string& filename);

  // Kept between lookups; only relative lookups, on the main thread, use it.
  mutable FolderListings _listings;
  // Whether every candidate of the lookup under way was answered from the
  // listings.
  mutable bool _answeredFromListings = false;
  // The listings' generation when the lookup began: what it learnt holds
  // only if nothing kept went meanwhile.
  uint64_t _listingsAtStart = 0;
  // A name's folder part ("ui/", "" for none) whose candidate folders were
  // all known from the listings, with the search and listing generations
  // of then: while both stay, a name there no listing holds is missing.
  struct KnownFolders {
    uint64_t search = 0;
    uint64_t listings = 0;
  };
  std::unordered_map<std::string, KnownFolders> _knownFolders;
  // Whether the writable directory's refusal was logged: it is tried again
  // at each ask, but said once.
  mutable std::atomic<bool> _writableRefusalSaid{false};
};

}  // namespace kite

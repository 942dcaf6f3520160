#pragma once
// Builds a folder beside its final place and swaps it in whole, so that a
// failed run leaves the previous folder (or none) and never a part of one.
//
// Every write reports failure through the folder: the first error is kept,
// later writes are skipped, and commit refuses to swap. The staging folder
// is removed unless it was committed.
#include <cstddef>
#include <string>

namespace respack {

class StagingFolder {
 public:
  // `target`: the folder the staged one replaces.
  explicit StagingFolder(std::string target);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  // A fresh, empty staging folder (what a killed run left is removed).
  bool open();

  // The full staged path of a folder-relative name, with its parent folders
  // made; empty after a failure.
  std::string prepare(const std::string& name);
  bool writeBytes(const std::string& name, const void* bytes, size_t size);
  bool writeText(const std::string& name, const std::string& text) {
    return writeBytes(name, text.data(), text.size());
  }

  // Records a failure; only the first message is kept.
  void fail(const std::string& message);
  bool ok() const { return _error.empty(); }
  const std::string& error() const { return _error; }

  // Puts the staged folder in place of the target. False, leaving the target
  // as it was, after any failure.
  bool commit();

  const std::string& stagingPath() const { return _staging; }

 private:
  std::string _target;
  std::string _staging;
  std::string _error;
  bool _committed = false;
};

}  // namespace respack

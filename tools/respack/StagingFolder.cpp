/*
 * Stages the pack in a sibling folder named after the target plus ".staging", then swaps it into
 * place. The constructor derives that name, open clears and recreates it, prepare and writeBytes
 * put files inside it, and commit moves it over the target. Every step reports through fail, which
 * keeps only the first error; once an error is set, later writes and commit refuse to run. The
 * destructor deletes the staging folder unless commit succeeded.
 */
#include "StagingFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace respack {

namespace staging_folder_detail {

namespace fs = std::filesystem;

std::string describe(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// remove_all reports no error for a missing path, so a first run with no old staging folder still
// succeeds.
bool removeTree(const std::string& path) {
  std::error_code error;
  fs::remove_all(path, error);
  return !error;
}

}  // namespace staging_folder_detail

// Trailing slashes are stripped so "out/" stages as "out.staging" and not "out/.staging"; a lone
// "/" is left as it is.
StagingFolder::StagingFolder(std::string target) : _target(std::move(target)) {
  while (_target.size() > 1 && _target.back() == '/') _target.pop_back();
  _staging = _target + ".staging";
}

StagingFolder::~StagingFolder() {
  if (!_committed) staging_folder_detail::removeTree(_staging);
}

bool StagingFolder::open() {
  namespace fs = std::filesystem;
  if (!staging_folder_detail::removeTree(_staging)) {
    fail("cannot clear " + _staging);
    return false;
  }
  std::error_code error;
  fs::create_directories(_staging, error);
  if (error) fail("cannot create " + _staging + ": " + error.message());
  return ok();
}

std::string StagingFolder::prepare(const std::string& name) {
  if (!ok()) return std::string();
  // Any name containing "..", even "a..b", is rejected along with absolute names, so no write can
  // land outside the staging folder.
  if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) {
    fail("not a pack-relative name: " + name);
    return std::string();
  }
  const std::string full = _staging + "/" + name;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path(), error);
  if (error) {
    fail("cannot create the folder of " + full + ": " + error.message());
    return std::string();
  }
  return full;
}

bool StagingFolder::writeBytes(const std::string& name, const void* bytes, size_t size) {
  const std::string full = prepare(name);
  if (full.empty()) return false;
  FILE* file = fopen(full.c_str(), "wb");
  if (file == nullptr) {
    fail(staging_folder_detail::describe("cannot open", full, errno));
    return false;
  }
  const bool written = size == 0 || fwrite(bytes, 1, size, file) == size;
  const int writeError = errno;
  const bool closed = fclose(file) == 0;
  if (!written || !closed) fail(staging_folder_detail::describe("cannot write", full, written ? errno : writeError));
  return ok();
}

void StagingFolder::fail(const std::string& message) {
  // An empty message is replaced so that ok() still turns false.
  if (_error.empty()) _error = message.empty() ? std::string("unknown failure") : message;
}

bool StagingFolder::commit() {
  using staging_folder_detail::describe;
  // A second commit returns false.
  if (!ok() || _committed) return false;
  std::error_code error;
  if (!std::filesystem::exists(_target, error)) {
    if (rename(_staging.c_str(), _target.c_str()) != 0) {
      fail(describe("cannot move the pack to", _target, errno));
      return false;
    }
    _committed = true;
    return true;
  }
  // Exchanging the two names in one step leaves no moment without a pack.
  if (renameat2(AT_FDCWD, _staging.c_str(), AT_FDCWD, _target.c_str(), RENAME_EXCHANGE) != 0) {
    // File systems without the exchange: move the old one aside first.
    const std::string aside = _target + ".old";
    // Clears an ".old" folder an earlier run may have left behind.
    staging_folder_detail::removeTree(aside);
    if (rename(_target.c_str(), aside.c_str()) != 0) {
      fail(describe("cannot move aside", _target, errno));
      return false;
    }
    if (rename(_staging.c_str(), _target.c_str()) != 0) {
      const int moveError = errno;
      // Puts the old pack back under the target name so the target stays as it was.
      rename(aside.c_str(), _target.c_str());
      fail(describe("cannot move the pack to", _target, moveError));
      return false;
    }
    staging_folder_detail::removeTree(aside);
    _committed = true;
    return true;
  }
  // The staging name now holds the previous pack.
  staging_folder_detail::removeTree(_staging);
  _committed = true;
  return true;
}

}  // namespace respack

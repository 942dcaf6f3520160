#pragma once
// What the atomic-write tests share: counting a folder's entries, and
// running a case each way a save makes its temporary.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/AtomicFileWriter.h"

namespace kite {
namespace testing_support {

inline int countEntries(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// Runs `test` unnamed temporaries first, then made under a slot's name as
// on file systems that keep no unnamed files, and restores the usual way.
template <typename Test>
void eachWayOfSaving(Test test) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporaries" : "temporaries made under a slot's name");
    atomic_file_writer_detail::useUnnamedTemporaries(unnamed);
    test();
    atomic_file_writer_detail::useUnnamedTemporaries(true);
  }
}

}  // namespace testing_support
}  // namespace kite

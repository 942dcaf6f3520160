#pragma once
// One save of a file at a time among the threads of this process.
//
// A file's temporary slots are shared with other processes, whose saves a
// save waits for only a bounded time. Threads of one process instead queue
// here, in the order they came, so that none finds the slots taken by a
// thread beside it and none fails another's save. A thread waits only for
// the saves queued before its own, and a save never waits without end, so
// neither does the queue. A file's queue lives only while a save of it is
// under way or waiting: the queues do not grow with the files ever saved.
// A forked child starts with no queues: the turns it inherited belong to
// threads that are not in it.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace kite {

class FileSaveTurn {
 public:
  // Waits for the turn of a save of `name` in the folder known by its
  // device and inode: two spellings of one folder are one queue.
  FileSaveTurn(dev_t folderDevice, ino_t folderInode, const std::string& name);
  // Hands the turn to the next save queued for the file.
  ~FileSaveTurn();

  FileSaveTurn(const FileSaveTurn&) = delete;
  FileSaveTurn& operator=(const FileSaveTurn&) = delete;

  // Saves of the file that hold or wait for its turn in this process: what
  // tests see of the queue.
  static size_t queued(dev_t folderDevice, ino_t folderInode, const std::string& name);

  struct File {
    dev_t device;
    ino_t inode;
    std::string name;
    bool operator<(const File& other) const;
  };

 private:
  File _file;
  // The process the turn was taken in: a child forked meanwhile hands on
  // nothing of its parent's queues.
  pid_t _process;
};

}  // namespace kite

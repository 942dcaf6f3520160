#include "platform/FileSaveTurn.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <tuple>

namespace kite {

namespace {

// Tickets in the order saves came; the one served holds the turn.
struct Queue {
  unsigned long long next = 0;
  unsigned long long served = 0;
};

struct Queues {
  std::mutex mutex;
  std::condition_variable turnEnded;
  std::map<FileSaveTurn::File, Queue> byFile;
};

// Never destroyed: a thread may still save while the process exits.
Queues& queues() {
  static Queues* const all = new Queues;
  return *all;
}

}  // namespace

bool FileSaveTurn::File::operator<(const File& other) const {
  return std::tie(device, inode, name) < std::tie(other.device, other.inode, other.name);
}

FileSaveTurn::FileSaveTurn(dev_t folderDevice, ino_t folderInode, const std::string& name)
    : _file{folderDevice, folderInode, name} {
  Queues& all = queues();
  std::unique_lock<std::mutex> lock(all.mutex);
  Queue& queue = all.byFile[_file];
  const unsigned long long ticket = queue.next++;
  all.turnEnded.wait(lock, [&] { return queue.served == ticket; });
}

FileSaveTurn::~FileSaveTurn() {
  Queues& all = queues();
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    const auto found = all.byFile.find(_file);
    if (++found->second.served == found->second.next) all.byFile.erase(found);
  }
  all.turnEnded.notify_all();
}

}  // namespace kite

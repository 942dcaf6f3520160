#include "platform/FileSaveTurn.h"

#include <unistd.h>

#include <atomic>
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
  explicit Queues(pid_t owner, Queues* inherited) : process(owner), parents(inherited) {}
  const pid_t process;
  // Those a forked child left behind: a thread that is not in the child may
  // have held their mutex, so they are never touched again, only kept.
  Queues* const parents;
  std::mutex mutex;
  std::condition_variable turnEnded;
  std::map<FileSaveTurn::File, Queue> byFile;
};

std::atomic<Queues*> current{nullptr};

// This process's queues, made at its first save. Never destroyed: a thread
// may still save while the process exits.
Queues& queues(pid_t self) {
  Queues* all = current.load(std::memory_order_acquire);
  while (all == nullptr || all->process != self) {
    Queues* const fresh = new Queues(self, all);
    if (current.compare_exchange_weak(all, fresh, std::memory_order_acq_rel)) return *fresh;
    delete fresh;
  }
  return *all;
}

}  // namespace

bool FileSaveTurn::File::operator<(const File& other) const {
  return std::tie(device, inode, name) < std::tie(other.device, other.inode, other.name);
}

FileSaveTurn::FileSaveTurn(dev_t folderDevice, ino_t folderInode, const std::string& name)
    : _file{folderDevice, folderInode, name}, _process(getpid()) {
  Queues& all = queues(_process);
  std::unique_lock<std::mutex> lock(all.mutex);
  Queue& queue = all.byFile[_file];
  const unsigned long long ticket = queue.next++;
  all.turnEnded.wait(lock, [&] { return queue.served == ticket; });
}

FileSaveTurn::~FileSaveTurn() {
  if (getpid() != _process) return;
  Queues& all = queues(_process);
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    const auto found = all.byFile.find(_file);
    if (++found->second.served == found->second.next) all.byFile.erase(found);
  }
  all.turnEnded.notify_all();
}

size_t FileSaveTurn::queued(dev_t folderDevice, ino_t folderInode, const std::string& name) {
  Queues& all = queues(getpid());
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.byFile.find(File{folderDevice, folderInode, name});
  return found == all.byFile.end() ? 0 : static_cast<size_t>(found->second.next - found->second.served);
}

}  // namespace kite

// kite-saves-beside FOLDER PROCESSES SECONDS [KB]
//
// PROCESSES processes save one file of KB kilobytes (64) in FOLDER, again
// and again for SECONDS, all at once. Prints how many saves were made and
// lost, the longest a save took, and the lines the saves said: a save lost
// while others end in time, or a "Removed" line for a live save's slot,
// is a fault. The file must hold one whole save at the end. Run it on each
// file system a save folder may sit on (a FUSE mount such as bindfs too),
// under `/usr/bin/time -v` for the processor time and the peak.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/AtomicFileWriter.h"

namespace {

struct Tally {
  long made = 0;
  long lost = 0;
  long longestMicroseconds = 0;
};

// One process's saves, its own contents each time, until `seconds` passed.
Tally saveFor(const std::string& path, int writer, double seconds, size_t size) {
  using Clock = std::chrono::steady_clock;
  const std::string contents(size, static_cast<char>('a' + writer % 26));
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  Tally tally;
  while (Clock::now() < end) {
    const Clock::time_point start = Clock::now();
    if (kite::writeFileAtomically(path, contents.data(), contents.size())) {
      ++tally.made;
    } else {
      ++tally.lost;
    }
    const long took = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    if (took > tally.longestMicroseconds) tally.longestMicroseconds = took;
  }
  return tally;
}

// Whether the file holds one writer's save, whole.
bool holdsOneWholeSave(const std::string& path, size_t size) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string back;
  char chunk[65536];
  size_t read;
  while ((read = fread(chunk, 1, sizeof chunk, file)) > 0) back.append(chunk, read);
  fclose(file);
  return back.size() == size && back.find_first_not_of(back[0]) == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s FOLDER PROCESSES SECONDS [KB]\n", argv[0]);
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/game.sav";
  const int processes = atoi(argv[2]);
  const double seconds = atof(argv[3]);
  const size_t size = static_cast<size_t>(argc > 4 ? atoi(argv[4]) : 64) * 1024;

  // Each child reports its tally through a pipe; what the saves say goes
  // to a file read at the end.
  char said[] = "/tmp/kite-saves-beside-XXXXXX";
  const int saidFd = mkstemp(said);
  if (saidFd < 0) return 2;
  fflush(stdout);
  std::vector<std::pair<pid_t, int>> children;
  for (int p = 0; p < processes; ++p) {
    int report[2];
    if (pipe(report) != 0) return 2;
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      dup2(saidFd, STDOUT_FILENO);
      const Tally tally = saveFor(path, p, seconds, size);
      if (write(report[1], &tally, sizeof tally) != sizeof tally) _exit(1);
      _exit(0);
    }
    close(report[1]);
    children.emplace_back(child, report[0]);
  }
  Tally all;
  for (const auto& child : children) {
    Tally tally;
    if (read(child.second, &tally, sizeof tally) == sizeof tally) {
      all.made += tally.made;
      all.lost += tally.lost;
      if (tally.longestMicroseconds > all.longestMicroseconds) all.longestMicroseconds = tally.longestMicroseconds;
    } else {
      printf("a process ended without its tally\n");
    }
    close(child.second);
    waitpid(child.first, nullptr, 0);
  }
  long lines = 0, removedLines = 0;
  std::string first;
  if (FILE* log = fopen(said, "r")) {
    char line[4096];
    while (fgets(line, sizeof line, log) != nullptr) {
      ++lines;
      if (std::string(line).find("Removed") != std::string::npos) ++removedLines;
      if (first.empty()) first = line;
    }
    fclose(log);
  }
  unlink(said);
  close(saidFd);
  printf("%d processes, %.0f s, %zu KB: %ld saves made, %ld lost, longest %.3f s, %ld lines (%ld \"Removed\"), "
         "file %s\n",
         processes, seconds, size / 1024, all.made, all.lost, all.longestMicroseconds / 1e6, lines, removedLines,
         holdsOneWholeSave(path, size) ? "whole" : "NOT WHOLE");
  if (!first.empty()) printf("first line: %s", first.c_str());
  unlink(path.c_str());
  return all.lost == 0 && removedLines == 0 ? 0 : 1;
}

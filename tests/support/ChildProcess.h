#pragma once
// Forked children of a test: a bounded wait for their end, and a child that
// runs as an ordinary user where the tests run as root, as CI runs them:
// root writes and reads past any mode, so a refusal for want of permission
// shows only to other users.
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace kite {
namespace testing_support {

// Generous bounds for what should take well under a second: past them a
// save, or a child, is taken for one that never returns.
constexpr std::chrono::seconds kSaveBound(120);

// Looks at `done` until it holds or `bound` has passed; whether it held.
template <typename Done>
bool waitUntil(Done done, std::chrono::seconds bound = kSaveBound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Whether the child ended with exit status 0 within `bound`; one that has
// not is killed, and counts as failed.
inline bool childSucceeds(pid_t child, std::chrono::seconds bound = kSaveBound) {
  if (child <= 0) return false;
  int status = 0;
  const bool ended = waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, bound);
  if (!ended) {
    ADD_FAILURE() << "child " << child << " has not ended in " << bound.count() << " s";
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// nobody: what root becomes in a child; files the child must own are given
// to this user.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

// In a forked child: becomes the ordinary user when root, without root's
// groups; whether the child now runs as a user other than root.
inline bool becomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(kOrdinaryGroup) == 0 && setuid(kOrdinaryUser) == 0;
}

// What `work` prints, run in a forked child, as an ordinary user when
// `asOrdinaryUser`. A child that could not become one, failed, or did not
// end within `bound`, fails the test.
template <typename Work>
std::string printedInAChild(Work work, bool asOrdinaryUser, std::chrono::seconds bound = kSaveBound) {
  int out[2];
  if (pipe(out) != 0) {
    ADD_FAILURE() << "no pipe for the child's output";
    return std::string();
  }
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    if (dup2(out[1], STDOUT_FILENO) < 0 || (asOrdinaryUser && !becomeOrdinaryUser())) _exit(2);
    work();
    fflush(stdout);
    _exit(0);
  }
  close(out[1]);
  std::string printed;
  const auto end = std::chrono::steady_clock::now() + bound;
  pollfd readable{out[0], POLLIN, 0};
  // Read as it comes, so that a child printing much never waits on a full
  // pipe; its end closes the pipe.
  while (child > 0 && std::chrono::steady_clock::now() < end) {
    if (poll(&readable, 1, 100) <= 0) continue;
    char piece[4096];
    const ssize_t got = read(out[0], piece, sizeof(piece));
    if (got <= 0) break;
    printed.append(piece, static_cast<size_t>(got));
  }
  close(out[0]);
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - std::chrono::steady_clock::now());
  EXPECT_TRUE(childSucceeds(child, std::max(left, std::chrono::seconds(1)))) << "the child failed";
  return printed;
}

// printedInAChild as an ordinary user.
template <typename Work>
std::string printedAsOrdinaryUser(Work work, std::chrono::seconds bound = kSaveBound) {
  return printedInAChild(work, true, bound);
}

}  // namespace testing_support
}  // namespace kite

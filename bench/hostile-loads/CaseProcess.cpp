/*
 * Runs a case as a child copy of this program and turns what the child leaves behind into a
 * CaseOutcome. runCaseProcess starts the child with --child, the case's name, its files and its
 * limits, and sends the child's standard output and error to run.log and run.err. It then polls
 * the child's /proc status and the clock every 10 ms until the child exits or crosses a kill
 * limit. Afterwards loggedLines pulls the engine's lines between the two markers from run.log, and
 * readResult parses the key=value figures from run.result.
 */
#include "CaseProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

extern char** environ;

namespace hostile_loads {
namespace {

using Clock = std::chrono::steady_clock;

// A figure of /proc/PID/status in kB; 0 when gone or not found.
long statusKb(pid_t pid, const std::string& key) {
  // Once the process is gone, opening fails and 0 comes back. For a line such as "VmHWM:   51200
  // kB", strtol skips the spaces and stops at " kB", giving 51200.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return 0;
}

// A kB here is 1024 bytes and the result is in decimal megabytes: 51200 kB gives 52.4288.
double megabytes(long kb) { return static_cast<double>(kb) * 1024.0 / 1e6; }

std::map<std::string, std::string> readResult(const std::string& path) {
  std::map<std::string, std::string> values;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const size_t equals = line.find('=');
    // Splits at the first '='. Lines without one are skipped, and a repeated key keeps its last
    // value.
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// The lines between the markers; to the end when the process stopped
// before the second.
std::vector<std::string> loggedLines(const std::string& logPath) {
  std::vector<std::string> lines;
  std::ifstream log(logPath);
  std::string line;
  bool inside = false;
  while (std::getline(log, line)) {
    if (line == kLoadStarts) {
      inside = true;
    } else if (line == kFramesEnd) {
      break;
    } else if (inside && !line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

CaseOutcome runCaseProcess(const std::string& self, const HostileCase& hostile, const std::string& top,
                           const std::string& folder, const RunLimits& run, const ProcessLimits& process) {
  CaseOutcome outcome;
  const std::string logPath = folder + "/run.log";
  const std::string errorPath = folder + "/run.err";
  const std::string resultPath = folder + "/run.result";
  // Removed first so that a stale file from an earlier run can never pass for this run's figures.
  std::remove(resultPath.c_str());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string frames = std::to_string(run.frames);
  const std::string seconds = std::to_string(run.seconds);
  std::vector<std::string> args = {self, "--child", hostile.name, top, resultPath, frames, seconds};
  std::vector<char*> argv;
  // argv points into the strings of args, which must outlive posix_spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The child inherits this process's environment. posix_spawn answers an error number rather than
  // setting errno.
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    outcome.failure = "cannot start " + self;
    return outcome;
  }

  // High-water marks are polled until the process ends: a process killed
  // here reports none of its own.
  const Clock::time_point start = Clock::now();
  long peakKb = 0;
  int status = 0;
  // With WNOHANG, waitpid answers 0 while the child still runs, and answers its pid once it has
  // ended, filling status.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    peakKb = std::max(peakKb, statusKb(pid, "VmHWM"));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (megabytes(peakKb) > process.killMb || elapsed > process.killSeconds) {
      kill(pid, SIGKILL);
      // Reaps the killed child so no zombie is left.
      waitpid(pid, &status, 0);
      // Memory is named when both limits are past. The limit is printed truncated to a whole
      // number.
      outcome.failure = megabytes(peakKb) > process.killMb
                            ? "killed past " + std::to_string(static_cast<int>(process.killMb)) + " MB"
                            : "killed after " + std::to_string(static_cast<int>(process.killSeconds)) + " s";
      outcome.totalSeconds = elapsed;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The polled peak; it is overwritten below by the child's own figure when the child finished.
  outcome.peakMb = megabytes(peakKb);
  outcome.lines = loggedLines(logPath);
  if (!outcome.failure.empty()) return outcome;

  const std::map<std::string, std::string> result = readResult(resultPath);
  // peak_kb is the last key the child writes, so its presence shows the file was written through.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || result.count("peak_kb") == 0) {
    outcome.failure = WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                                          : "failed (see " + errorPath + ")";
    outcome.totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return outcome;
  }
  // at() throws std::out_of_range for a missing key, so every key read here must be in the file.
  // atof gives 0 for text it cannot read.
  const auto number = [&result](const char* key) { return std::atof(result.at(key).c_str()); };
  outcome.finished = true;
  outcome.loaded = result.at("loaded") == "1";
  outcome.loadSeconds = number("load_s");
  outcome.loadCpuSeconds = number("load_cpu_s");
  outcome.firstFrameSeconds = number("first_frame_s");
  outcome.framesSeconds = number("frames_s");
  outcome.slowestFrameSeconds = number("slowest_frame_s");
  outcome.totalSeconds = number("total_s");
  outcome.frames = static_cast<int>(number("frames"));
  outcome.parts = static_cast<int>(number("parts"));
  outcome.answered = static_cast<int>(number("answered"));
  outcome.slowestPictureSeconds = number("slowest_picture_s");
  outcome.baselineMb = megabytes(static_cast<long>(number("baseline_kb")));
  outcome.peakMb = megabytes(static_cast<long>(number("peak_kb")));
  return outcome;
}

}  // namespace hostile_loads

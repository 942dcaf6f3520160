#pragma once
// Runs one case in a fresh process of this program, so that its peak
// resident size is its own, and watches it: a process past `killMb` or
// `killSeconds` is killed, and what it reached by then is reported.
#include <string>
#include <vector>

#include "CaseRun.h"

namespace hostile_loads {

struct CaseOutcome {
  // The process wrote its figures; false when it was killed or failed.
  bool finished = false;
  bool loaded = false;
  double loadSeconds = 0;
  // The process's processor time over the load.
  double loadCpuSeconds = 0;
  double firstFrameSeconds = 0;
  // From the load's end to the last frame's.
  double framesSeconds = 0;
  double slowestFrameSeconds = 0;
  double totalSeconds = 0;
  int frames = 0;
  // A map's layers or the queued pictures made (see HostileCase::parts).
  int parts = 0;
  // Queued pictures answered, with a texture or without.
  int answered = 0;
  double slowestPictureSeconds = 0;
  double baselineMb = 0;
  double peakMb = 0;
  // Every line the engine logged from the load's start on.
  std::vector<std::string> lines;
  // Why the process ended without figures.
  std::string failure;
};

struct ProcessLimits {
  double killMb = 3000;
  double killSeconds = 120;
};

CaseOutcome runCaseProcess(const std::string& self, const HostileCase& hostile, const std::string& top,
                           const std::string& folder, const RunLimits& run, const ProcessLimits& process);

}  // namespace hostile_loads

// kite-hostile-loads: small hostile files that ask the engine for far more
// than they weigh, each opened through the engine's own loaders into a
// running scene in a process of its own, then drawn for 600 frames.
//
//   kite-hostile-loads [--case NAME]... [--frames N] [--limit-s S]
//                      [--kill-mb MB] [--kill-s S] [--keep] [--list]
//
// A case holds when its load, or its refusal, takes under 2 s, as does its
// first frame and each picture it queues; when its frames take at most 3
// times as long each as those of a flat layout of as many sprites and nodes
// directly under one root, written and drawn the same way in a process of
// its own; when its peak resident memory (10^6 bytes) stays under 500 MB
// through the first 600 frames; and when it logs no line when it loads, or
// exactly one when it is refused, naming the budget (or the load's total)
// and, for pictures, the picture that passed. A map must bring all its
// layers; each queued picture refused logs its own line. Software GL draws
// a layout at a budget at 2.5 to 56 ms a frame, so no fixed frame time
// holds for every case: the flat layout is the measure.
//
// Prints a table, each failing row naming what it passed ("cpu s" is the
// process's processor time over the load, the figure a busy machine
// leaves as it is); exits 1 when any
// case does not hold, so it can run as a check. Figures are meant for a
// quiet machine. Without SDL_VIDEODRIVER set it runs offscreen, needing no
// display.
//
// --limit-s stops a case's frames once it has run that long (default 60);
// --kill-mb and --kill-s kill a case's process past them (3000 MB, 120 s);
// --keep leaves the written files and each case's log in the temp folder.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "CaseFiles.h"
#include "CaseProcess.h"
#include "CaseRun.h"
#include "CaseWriters.h"
#include "HostileCase.h"

namespace hostile_loads {
namespace {

constexpr double kMaxSeconds = 2.0;
constexpr double kMaxMb = 500.0;
constexpr double kMaxFlatRatio = 3.0;

struct Options {
  std::vector<std::string> cases;
  RunLimits run;
  ProcessLimits process;
  bool keep = false;
  bool list = false;
};

bool parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--keep") {
      options->keep = true;
    } else if (arg == "--list") {
      options->list = true;
    } else if (arg == "--case" && hasValue) {
      options->cases.push_back(argv[++i]);
      if (findHostileCase(options->cases.back()) == nullptr) return false;
    } else if (arg == "--frames" && hasValue) {
      options->run.frames = std::atoi(argv[++i]);
      if (options->run.frames < 0) return false;
    } else if (arg == "--limit-s" && hasValue) {
      options->run.seconds = std::atof(argv[++i]);
    } else if (arg == "--kill-mb" && hasValue) {
      options->process.killMb = std::atof(argv[++i]);
    } else if (arg == "--kill-s" && hasValue) {
      options->process.killSeconds = std::atof(argv[++i]);
    } else {
      return false;
    }
  }
  return true;
}

// The bytes of the case's own files, the run's log left out.
uintmax_t filesBytes(const std::string& folder) {
  uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("run.", 0) != 0) bytes += entry.file_size();
  }
  return bytes;
}

std::string sizeText(uintmax_t bytes) {
  char text[32];
  if (bytes < 10000) {
    std::snprintf(text, sizeof(text), "%ju B", bytes);
  } else if (bytes < 10000000) {
    std::snprintf(text, sizeof(text), "%.1f KB", static_cast<double>(bytes) / 1e3);
  } else {
    std::snprintf(text, sizeof(text), "%.1f MB", static_cast<double>(bytes) / 1e6);
  }
  return text;
}

std::string fixed(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.*f", digits, value);
  return text;
}

double perFrame(const CaseOutcome& outcome) { return outcome.frames > 0 ? outcome.framesSeconds / outcome.frames : 0; }

// The case's time a frame over the flat layout's; 0 when either has none.
double flatRatio(const CaseOutcome& outcome, const CaseOutcome& flat) {
  if (!outcome.finished || !flat.finished || !flat.loaded || perFrame(flat) <= 0) return 0;
  return perFrame(outcome) / perFrame(flat);
}

bool namesPicture(const std::string& line) {
  for (const char* suffix : {".png", ".tif", ".jpg", ".webp"}) {
    if (line.find(suffix) != std::string::npos) return true;
  }
  return false;
}

bool namesBudget(const std::string& line) {
  return line.find("budget") != std::string::npos || line.find("total") != std::string::npos;
}

// The lines of queued pictures: one for each refused, naming it and a
// budget.
void queuedLineFaults(const CaseOutcome& outcome, std::vector<std::string>* found) {
  const size_t refused = static_cast<size_t>(outcome.answered - outcome.parts);
  if (outcome.lines.size() != refused) {
    found->push_back(std::to_string(refused) + " refused, logging " + std::to_string(outcome.lines.size()) + " lines");
  }
  for (const std::string& line : outcome.lines) {
    if (!namesBudget(line) || !namesPicture(line)) {
      found->push_back("a line names no budget or no picture");
      break;
    }
  }
}

void lineFaults(const HostileCase& hostile, const CaseOutcome& outcome, std::vector<std::string>* found) {
  const size_t lines = outcome.lines.size();
  if (outcome.loaded && lines > 0) {
    found->push_back("loaded, logging " + std::to_string(lines) + " line" + (lines == 1 ? "" : "s"));
  }
  if (outcome.loaded) return;
  if (lines != 1) {
    found->push_back("refused with " + std::to_string(lines) + " lines");
  } else if (!namesBudget(outcome.lines[0])) {
    found->push_back("its line names no budget");
  } else if (hostile.refusalNamesPicture && !namesPicture(outcome.lines[0])) {
    found->push_back("its line names no picture");
  }
}

// What keeps the case from holding; empty when it holds.
std::string faults(const HostileCase& hostile, const CaseOutcome& outcome, const CaseOutcome& flat,
                   const RunLimits& run) {
  std::vector<std::string> found;
  if (!outcome.finished) found.push_back(outcome.failure);
  // The frames stop at a time limit; when the flat layout's frames stop at
  // it too, the ratio alone decides.
  if (outcome.finished && outcome.frames < run.frames && flat.frames >= run.frames) {
    found.push_back("stopped at frame " + std::to_string(outcome.frames) + " of " + std::to_string(run.frames));
  }
  if (outcome.loadSeconds > kMaxSeconds) found.push_back("load " + fixed(outcome.loadSeconds, 2) + " s > 2 s");
  if (outcome.firstFrameSeconds > kMaxSeconds) {
    found.push_back("first frame " + fixed(outcome.firstFrameSeconds, 2) + " s > 2 s");
  }
  if (outcome.slowestPictureSeconds > kMaxSeconds) {
    found.push_back("a queued picture " + fixed(outcome.slowestPictureSeconds, 2) + " s > 2 s");
  }
  const double ratio = flatRatio(outcome, flat);
  if (outcome.finished && !flat.finished) found.push_back("flat layout not measured: " + flat.failure);
  if (outcome.finished && flat.finished && !flat.loaded) found.push_back("flat layout refused");
  if (ratio > kMaxFlatRatio) found.push_back("frames " + fixed(ratio, 1) + "x flat > 3x");
  if (outcome.peakMb > kMaxMb) found.push_back("peak " + fixed(outcome.peakMb, 0) + " MB > 500 MB");
  if (outcome.finished) {
    if (hostile.loader == Loader::QUEUED_PICTURES) {
      if (outcome.answered < hostile.parts) {
        found.push_back(std::to_string(hostile.parts - outcome.answered) + " pictures never answered");
      }
      queuedLineFaults(outcome, &found);
    } else {
      lineFaults(hostile, outcome, &found);
      if (outcome.loaded && hostile.parts > 0 && outcome.parts < hostile.parts) {
        found.push_back("made with " + std::to_string(outcome.parts) + " of " + std::to_string(hostile.parts) +
                        " layers");
      }
    }
  }
  std::string text;
  for (const std::string& fault : found) text += (text.empty() ? "" : "; ") + fault;
  return text;
}

std::string resultText(const HostileCase& hostile, const CaseOutcome& outcome) {
  if (!outcome.finished) return "killed";
  if (hostile.loader == Loader::QUEUED_PICTURES) {
    return "made " + std::to_string(outcome.parts) + "/" + std::to_string(hostile.parts);
  }
  return outcome.loaded ? "loaded" : "refused";
}

// Writes and draws the flat layout of `flat`'s size, once per size in a
// run.
const CaseOutcome& flatOutcome(const char* self, const std::string& root, const FlatCounterpart& flat,
                               const Options& options) {
  static std::map<std::tuple<int, int, int>, CaseOutcome> measured;
  const std::tuple<int, int, int> key{flat.sprites, flat.nodes, flat.side};
  const auto found = measured.find(key);
  if (found != measured.end()) return found->second;
  const std::string folder = root + "/flat-" + std::to_string(flat.sprites) + "-" + std::to_string(flat.nodes) + "-" +
                             std::to_string(flat.side);
  std::filesystem::create_directories(folder);
  const std::string top = flatLayout(folder, flat);
  return measured[key] = runCaseProcess(self, flatCase(), top, folder, options.run, options.process);
}

int runAll(const char* self, const Options& options) {
  std::vector<const HostileCase*> chosen;
  for (const HostileCase& hostile : hostileCases()) {
    bool wanted = options.cases.empty();
    for (const std::string& name : options.cases) wanted = wanted || name == hostile.name;
    if (wanted) chosen.push_back(&hostile);
  }
  char rootTemplate[] = "/tmp/kite-hostile-loads-XXXXXX";
  if (mkdtemp(rootTemplate) == nullptr) {
    std::fprintf(stderr, "kite-hostile-loads: cannot make a temp folder\n");
    return 2;
  }
  const std::string root = rootTemplate;
  std::printf("%-15s %-9s %8s %7s %7s %8s %8s %8s %6s %9s %7s %5s  %s\n", "case", "result", "files", "load s",
              "cpu s", "frame1 s", "ms/frame", "flat ms", "x flat", "frames", "peak MB", "lines", "holds");
  std::fflush(stdout);
  std::vector<std::pair<const HostileCase*, CaseOutcome>> outcomes;
  bool allHold = true;
  for (const HostileCase* hostile : chosen) {
    const std::string folder = root + "/" + hostile->name;
    std::filesystem::create_directories(folder);
    std::string top;
    try {
      top = hostile->write(folder);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "kite-hostile-loads: %s: %s\n", hostile->name, error.what());
      return 2;
    }
    const uintmax_t bytes = filesBytes(folder);
    const CaseOutcome outcome = runCaseProcess(self, *hostile, top, folder, options.run, options.process);
    const CaseOutcome& flat = flatOutcome(self, root, hostile->flat, options);
    const std::string fault = faults(*hostile, outcome, flat, options.run);
    allHold = allHold && fault.empty();
    std::printf("%-15s %-9s %8s %7.2f %7.2f %8.2f %8.2f %8.2f %6.2f %4d/%-4d %7.0f %5zu  %s\n", hostile->name,
                resultText(*hostile, outcome).c_str(), sizeText(bytes).c_str(), outcome.loadSeconds,
                outcome.loadCpuSeconds,
                outcome.firstFrameSeconds, perFrame(outcome) * 1e3, perFrame(flat) * 1e3, flatRatio(outcome, flat),
                outcome.frames, options.run.frames, outcome.peakMb, outcome.lines.size(),
                fault.empty() ? "yes" : ("NO: " + fault).c_str());
    std::fflush(stdout);
    outcomes.emplace_back(hostile, outcome);
  }

  std::printf("\n");
  for (const auto& [hostile, outcome] : outcomes) {
    std::printf("%s: %s (process at %.0f MB before the load; slowest frame %.3f s", hostile->name, hostile->what,
                outcome.baselineMb, outcome.slowestFrameSeconds);
    if (hostile->loader == Loader::QUEUED_PICTURES) {
      std::printf("; %d of %d answered, slowest picture %.2f s", outcome.answered, hostile->parts,
                  outcome.slowestPictureSeconds);
    }
    std::printf(")\n");
    constexpr size_t kShown = 6;
    for (size_t i = 0; i < outcome.lines.size() && i < kShown; ++i) {
      std::printf("  | %.300s\n", outcome.lines[i].c_str());
    }
    if (outcome.lines.size() > kShown) std::printf("  | ... %zu lines more\n", outcome.lines.size() - kShown);
  }
  if (options.keep) {
    std::printf("\nfiles and logs kept in %s\n", root.c_str());
  } else {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::printf("\n%s\n", allHold ? "every case holds" : "some cases do not hold");
  return allHold ? 0 : 1;
}

}  // namespace
}  // namespace hostile_loads

int main(int argc, char** argv) {
  using namespace hostile_loads;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (argc == 7 && std::strcmp(argv[1], "--child") == 0) {
    const bool flat = argv[2] == std::string(flatCase().name);
    const HostileCase* hostile = flat ? &flatCase() : findHostileCase(argv[2]);
    if (hostile == nullptr) return 2;
    // The measure of a case's frames must load whatever its size: a flat
    // layout of a chain's 62,000 nodes passes the load's total.
    if (flat) liftLoadLimits();
    RunLimits limits;
    limits.frames = std::atoi(argv[5]);
    limits.seconds = std::atof(argv[6]);
    return runCase(*hostile, argv[3], argv[4], limits);
  }
  Options options;
  if (!parseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: kite-hostile-loads [--case NAME]... [--frames N] [--limit-s S] [--kill-mb MB] [--kill-s S]"
                 " [--keep] [--list]\n");
    return 2;
  }
  if (options.list) {
    for (const HostileCase& hostile : hostileCases()) std::printf("%-16s %s\n", hostile.name, hostile.what);
    return 0;
  }
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return 2;
  return runAll(self.c_str(), options);
}

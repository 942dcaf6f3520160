// The probe list, the comparison and the listener that runs them around
// every test. Compiled into every test binary (not archived), so the
// listener's registrar always runs.
#include "support/CleanStateGuard.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace kite_test {
namespace clean_state_guard {

// A function-local static, so a probe added from another file's static registrar finds the list
// built, whatever order static initialisers run in.
std::vector<StateProbe>& probes() {
  static std::vector<StateProbe> list;
  return list;
}

// A failure lists this many entries of a part, then how many more.
constexpr size_t kShownEntries = 8;

// Quotes at most kShownEntries entries, then counts the rest: ten entries give eight quoted names
// joined by ", " followed by " and 2 more".
std::string quoted(const std::vector<std::string>& entries) {
  std::string text;
  for (size_t i = 0; i < entries.size() && i < kShownEntries; ++i) text += (i == 0 ? "\"" : ", \"") + entries[i] + "\"";
  if (entries.size() > kShownEntries) text += " and " + std::to_string(entries.size() - kShownEntries) + " more";
  return text;
}

std::string listed(const std::vector<std::string>& entries) {
  return entries.empty() ? std::string("nothing") : "[" + quoted(entries) + "]";
}

// Watches every test of the binary.
class CleanStateListener : public ::testing::EmptyTestEventListener {
 public:
  // Reads every probe before the fixture's SetUp, so each test is compared with what it found, not
  // with a fixed baseline.
  void OnTestStart(const ::testing::TestInfo&) override { _before = captureState(); }

  // Runs after the fixture's TearDown and destructor, while failures still
  // count against the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    const std::vector<std::string> leftovers = stateLeftovers(_before, captureState());
    if (leftovers.empty()) return;
    std::string text;
    for (const std::string& line : leftovers) text += "\n  " + line;
    ADD_FAILURE() << "The test left the process changed (restore it in TearDown):" << text;
  }

 private:
  StateSnapshot _before;
};

// Runs during static initialisation, before main hands control to the tests; the listener list
// takes ownership of the listener.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CleanStateListener);
  return true;
}();

}  // namespace clean_state_guard

bool addStateProbe(StateProbe probe) {
  clean_state_guard::probes().push_back(std::move(probe));
  return true;
}

// Entries of a cache probe are sorted, because the set difference taken in stateLeftovers needs
// sorted ranges on both sides.
StateSnapshot captureState() {
  const std::vector<StateProbe>& probes = clean_state_guard::probes();
  StateSnapshot snapshot;
  snapshot.reserve(probes.size());
  for (const StateProbe& probe : probes) {
    snapshot.push_back(probe.read());
    if (probe.onlyGainsLeak) std::sort(snapshot.back().begin(), snapshot.back().end());
  }
  return snapshot;
}

std::vector<std::string> stateLeftovers(const StateSnapshot& before, const StateSnapshot& after) {
  using clean_state_guard::listed;
  using clean_state_guard::quoted;
  const std::vector<StateProbe>& probes = clean_state_guard::probes();
  std::vector<std::string> lines;
  // Only indexes present in both readings and the probe list are compared, so a probe added
  // between the readings is skipped.
  const size_t count = std::min({probes.size(), before.size(), after.size()});
  for (size_t i = 0; i < count; ++i) {
    const StateProbe& probe = probes[i];
    if (probe.onlyGainsLeak) {
      std::vector<std::string> gained;
      // Counts multiplicity: an entry held twice at the end and once at the start is reported as
      // gained once.
      std::set_difference(after[i].begin(), after[i].end(), before[i].begin(), before[i].end(),
                          std::back_inserter(gained));
      if (!gained.empty()) lines.push_back(probe.name + " gained " + quoted(gained));
    } else if (after[i] != before[i] && !after[i].empty()) {
      lines.push_back(probe.name + ": " + listed(before[i]) + " at the start, " + listed(after[i]) + " at the end");
    }
  }
  return lines;
}

std::string describeObject(const std::type_info& type, const void* address) {
  int status = 0;
  // When demangling fails, the mangled name is used; freeing a null result does nothing.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string text = status == 0 && demangled != nullptr ? demangled : type.name();
  std::free(demangled);
  char where[32];
  std::snprintf(where, sizeof where, " at %p", address);
  return text + where;
}

}  // namespace kite_test

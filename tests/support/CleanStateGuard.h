#pragma once
// Every test leaves the process as it found it. Probes read the parts of the
// process's state that outlive a test (director, caches, file search,
// readers' paths); a listener registered once in every test binary reads
// them all before each test and again after it, its fixture gone, and fails
// the test that left a part changed with a line naming what it left. So a
// leak fails the test that made it, whatever order the tests run in.
//
// The engine's probes come with the guard. A binary that links more (the
// game) adds its own from a static registrar in its test folder:
//   const bool added = kite_test::addStateProbe({"game controllers", readControllers, true});
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace kite_test {

struct StateProbe {
  // What a failure calls the part: "search paths".
  std::string name;
  // The part as text entries. A part not made yet reads as it would when
  // made: empty, or its defaults left out. Reads are cheap and change
  // nothing a test could see (no singleton that registers or loads
  // anything is made by reading it).
  std::function<std::vector<std::string>()> read;
  // A cache may end a test with fewer entries than it began with (a
  // director ended empties it): only entries it gained count. Any other
  // part must come back exactly, in order, or as a new one would read
  // (empty): a test may put back the defaults another left changed.
  bool onlyGainsLeak = false;
};

// Adds a probe to every later reading; returns true.
bool addStateProbe(StateProbe probe);

// One reading per probe, in the order they were added.
using StateSnapshot = std::vector<std::vector<std::string>>;
StateSnapshot captureState();

// One line per part left changed, naming what was left; empty when the
// process is as it was. Probes added between the readings are not compared.
std::vector<std::string> stateLeftovers(const StateSnapshot& before, const StateSnapshot& after);

// "kite::Scene at 0x...": an object named in an entry, by its dynamic class
// and address, so that one object put in place of another counts as new.
std::string describeObject(const std::type_info& type, const void* address);
template <typename T>
std::string describeObject(const T& object) {
  return describeObject(typeid(object), &object);
}

}  // namespace kite_test

#pragma once
// One allowance per top-level load.
//
// A file and everything it references (nested layouts, maps, particle lists,
// fonts, timelines) draw from one allowance, so that a budget cannot be
// multiplied by referring to a file many times or by nesting files in one
// another. The outermost Scope on a thread opens the allowance; scopes opened
// inside it share it and add one level of nesting.
//
// When a draw passes its budget, or files nest deeper than kMaxNesting, the
// whole load is refused: that draw and every later one of the same load
// answer false, and one log line names the top file, the file that went past
// and the budget. Loaders stop building as soon as a draw fails and answer
// null for the top file; nothing of a refused load is kept.
//
// Every reader that may be the top of a load opens a Scope naming its file,
// so a file read on its own is bounded the same way. The state is per
// thread: a load runs on the thread that started it.
#include <cstdint>
#include <string>

namespace kite {

class LoadAllowance {
 public:
  // What a load may build. Each kind has one budget for the whole load.
  enum class Kind {
    NODES,        // scene nodes built from layout files
    VALUES,       // values and elements of parsed JSON and XML documents
    PARTICLES,    // particle slots of 2D and 3D particle systems
    CELLS,        // tile-map cells, over every layer of every map
    LAYERS,       // tile-map layers, each a node with its own atlas
    OBJECTS,      // tile-map objects
    POINTS,       // points of tile-map polygons and polylines
    FRAMES,       // animation frames and keys
    AFFECTORS,    // 3D particle affectors
    TILESETS,     // tile-map tilesets, one per reference to a tileset file
    COUNT
  };

  // How many files may lie below the top file, each referenced by the one
  // above it: a layout that embeds a layout that embeds a map is two.
  static constexpr int kMaxNesting = 8;

  // The budget of `kind` for one whole load.
  static uint64_t budget(Kind kind);
  // The plural noun of `kind` for log lines ("nodes", "values", ...).
  static const char* noun(Kind kind);

  // Opens a load, or a file nested in the current one, for as long as it
  // lives.
  class Scope {
   public:
    explicit Scope(const std::string& file);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // False when the load has been refused, this scope's nesting included.
    bool ok() const;
    // Whether this scope opened the load.
    bool isTop() const { return _top; }

   private:
    bool _top = false;
  };

  // Takes `amount` of `kind` for the innermost file being loaded. False when
  // the load is refused, now or before. Outside any load, `amount` is only
  // compared with the budget.
  static bool draw(Kind kind, uint64_t amount);
  // The same, naming the file that draws when it has no scope of its own.
  static bool draw(Kind kind, uint64_t amount, const std::string& file);
  // Whether the current load has been refused; false outside any load.
  static bool refused();
  // Whether a load is open on this thread.
  static bool active();
  // What is left of `kind` in the current load; the whole budget outside
  // any load.
  static uint64_t remaining(Kind kind);
  // How much of `kind` the current load has drawn; 0 outside any load.
  static uint64_t drawn(Kind kind);
};

}  // namespace kite

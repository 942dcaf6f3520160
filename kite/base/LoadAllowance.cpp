#include "base/LoadAllowance.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/Node.h"
#include "platform/HeapMeter.h"

namespace kite {

namespace {

constexpr size_t kKinds = static_cast<size_t>(LoadAllowance::Kind::COUNT);

struct KindInfo {
  uint64_t budget;
  // Estimated bytes an item keeps while the load's result lives.
  uint64_t cost;
  const char* noun;
};

// Each budget keeps a load at it within a couple of seconds and a few
// hundred megabytes in an optimised build; the comments give the cost that
// was measured per item.
constexpr std::array<KindInfo, kKinds> kDefaults = {{
    // Measured per node, its share of what its class builds included, at
    // the load's end and after the first frames: a plain node 1.3 KB, a
    // widget 1.7 KB, a panel 2.3 KB, a bitmap or character-map text 17.1 KB
    // over 3 nodes and 10 letters, a camera with its sky box 11 KB over 2
    // nodes besides the pixels of its faces. More would keep a layout at
    // the budget from fitting the total.
    {65536, 4096, "nodes"},
    // A parsed value keeps 16 to 150 bytes, by parser; documents of one
    // load are parsed one after another. At this number, measured: the XML
    // parser 153 MB and 1.3 s, a property list read into values 184 MB and
    // 1.8 s of processor time, the skeleton parser 83 MB and 0.9 s. A
    // lighter reader's values weigh its share (kDocumentWeights).
    {uint64_t{1} << 20, 128, "values"},
    // A 2D particle costs 323 to 342 bytes with its quad, measured over
    // systems of 200 and 5,000.
    {250000, 384, "particles"},
    // Four bytes of identifier and, once shown, a quad per cell: a full
    // 1024 x 1024 map took 2 to 2.7 s of processor time and 335 MB with
    // software GL, most of it setting the atlas buffer up; half of it is
    // well within bounds.
    {uint64_t{1} << 19, 320, "cells"},
    // A layer is a node with an atlas of its own, about 9 KB when empty.
    {1024, 9216, "layers"},
    // An object is a property map of about a kilobyte.
    {65536, 1024, "objects"},
    // A point is a property map of two values, about 800 bytes.
    {uint64_t{1} << 18, 800, "points"},
    // An empty frame is about 340 bytes.
    {uint64_t{1} << 19, 340, "frames"},
    // An affector is about 3.5 KB.
    {4096, 3584, "affectors"},
    // A tileset is about 300 bytes, and each layer built looks through them.
    {16384, 300, "tilesets"},
    // The driver keeps four bytes a pixel: 4.0 bytes measured over two and
    // four 4096 x 4096 pictures. A decode holds more only while it runs,
    // up to 11 bytes a pixel, checked as a peak (Image). Two 4096 x 4096
    // pictures.
    {uint64_t{1} << 25, 4, "texture pixels"},
    // A page is one byte a pixel in the driver, and each atlas keeps the
    // page it renders into besides. The process's heap took about 2.1 bytes
    // a page pixel over atlases of 19 to 24 pages; the sanitizer's count
    // 1.3, over 15 pages of glyphs at 128 points with their letters. A
    // pixel counts for 3. An outlined page is drawn twice.
    {uint64_t{1} << 24, 3, "glyph pixels"},
    // A letter keeps its record, its quad and the driver's copy: a laid-out
    // label of 100,000 to 1,000,000 letters kept 301 to 430 bytes a letter,
    // 341 at this budget. A short label keeps its batch of 30 quads with
    // the driver's copy whatever its length: a text of 10 letters kept
    // 17.1 KB, its 3 nodes included, so a letter counts for more.
    {uint64_t{1} << 18, 640, "letters"},
    // The bone an armature builds is the dearest: about 2.4 KB with its
    // node, tween, poses and display manager, measured between 20,000 and
    // 80,000 bones. Its data bone is about 300 bytes, a rig bone about 100
    // and the pose a rig skeleton makes of it about 130: a rig file's bone
    // draws once for both, another skeleton of the same data again.
    {uint64_t{1} << 16, 2400, "bones"},
    // A file's bytes are held while it is parsed, with the parser's copy
    // of them: at its peak a load of a 4 MB file held 2.0 bytes a byte
    // read (armature XML), 2.7 (rig JSON), 3.0 (armature JSON, .ksb, tile
    // map) and 4.1 (JSON layout, property list). The budget times the cost
    // stays within the total; a JSON layout nesting 92 MB of files took
    // 2.4 s to parse in an optimised build, so the budget is lower. It holds
    // the largest uncompressed picture the pixels admit (4096 x 4096 at 4
    // bytes, 64 MiB) with 1 MiB for what a file carries besides its data:
    // headers, footers, profiles. A picture's file costs 1 a byte
    // (FileUtils::Holding::ONCE).
    {(uint64_t{64} << 20) + (uint64_t{1} << 20), 4, "bytes read"},
    // Drawn as the array and the driver's copy; the driver keeps a vertex
    // array object of 2.4 KB besides for each buffer: a stencil kept
    // 40.5 KB for the 33 KB of its three buffers, so a byte counts twice.
    {uint64_t{1} << 27, 2, "buffer bytes"},
    // An entry is a path of a hundred bytes or so; what it costs is a probe
    // in every later lookup that misses, for the rest of the process. A
    // layout of armatures in 256 folders of their own is far more than any
    // game names.
    {256, 128, "search paths"},
    // A glyph keeps nothing once loaded (its image counts as pixels), so a
    // point counts a byte against the total, no more; FreeType holds one
    // glyph's points at a time, 17 bytes each. Loading and drawing took 68 ns a
    // point at 20 pixels and 134 at 40 (glyphs of 255 components of 120
    // points): the budget holds such glyphs to 0.6 to 1.1 s. WenQuanYi Zen
    // Hei's whole character set is 4.7 million points (drawn in 1 s at 20
    // pixels), every installed DejaVu face's under 300,000.
    {uint64_t{1} << 23, 1, "glyph outline points"},
    // A match keeps the name and, once, the face it found (a few kilobytes
    // with its glyph costs); each took about 0.5 ms, and a query for
    // fallback faces a few. A game names a handful of families.
    {1024, 1024, "font matches"},
    // Measured from the file to the reader's result, in a fresh process
    // (the parser's copies each fault their pages in): a property list of
    // one long text (a particle list's embedded picture) 83 ns a byte, a
    // tile map 32, the binary armature container 35; many small values cost
    // more a byte but are held by the values budget. A picture's read costs
    // 0.1 to 1 ns a byte. At this budget a load's documents parse in under
    // a second; the largest real ones (a map of half a million cells as XML
    // elements, 9 MB; a layout of 4,096 nodes; a sprite sheet of thousands
    // of frames) fit. Its bytes are held as bytes read already: FileUtils
    // and the parse entries draw them at no cost. An embedded picture's
    // text is given back once told (kDocumentWeights).
    {uint64_t{16} << 20, 1, "document bytes"},
    // Two pictures at what one picture's read may weigh (the bytes read):
    // two honest 4096 x 4096 arithmetic-coded JPEGs (8.2 and 7.2 MB, 1.3 to
    // 1.5 s each) load together; a 50 MB one of noise, 7 s of decoding, is
    // refused from its header. Work keeps no bytes: Image draws it at no
    // cost.
    {((uint64_t{64} << 20) + (uint64_t{1} << 20)) * 2, 1, "bytes of decode work"},
}};

constexpr size_t kDocuments = static_cast<size_t>(LoadAllowance::Document::COUNT);

struct DocumentWeights {
  // Of a value (VALUES) and of a byte (DOCUMENT_BYTES), in 1/kFullWeight.
  uint64_t value;
  uint64_t byte;
};

// Measured from the file to the reader's result, in the thread's processor
// time of an optimised build (bench/DocumentParseBench.cpp, "ns/value" and
// "ns/B", files of 7 to 14 MB). The values budget was set from the XML
// parser (a tile map of 1.27 million elements, 233 ns a value) and the
// property lists (757); the armature reader builds a JSON export's values
// at 84 ns (characters of 40 bones and 8 movements; 72 for exports of long
// key-frame tracks), 0.36 of the XML parser's. The binary container's
// values, one a 64 bytes of body, cost 320 to 410 ns each: in full. The
// document budget was set from a property list of one long text (3.2 ns a
// byte warm): every reader's long text costs as much or more (an armature
// export's 3.7, a tile map's property 2.1, a layout's 2.9) and its typical
// files more again (8 to 84), so every byte weighs in full; the binary
// container's long text reads at 0.4 ns, but a padded container must stay
// refused before its read. An embedded picture's text weighs nothing as
// a document: it is given back once it is told (ParticleSystem).
constexpr std::array<DocumentWeights, kDocuments> kDocumentWeights = {{
    {256, 256},  // ANY
    {256, 256},  // PROPERTY_LIST
    {92, 256},   // ARMATURE_JSON
    {256, 256},  // ARMATURE_BINARY
}};

// Set by the program; each load takes a copy when it opens, on whichever
// thread opens it (the texture cache's loader thread opens one per picture).
struct Limits {
  std::array<std::atomic<uint64_t>, kKinds> budgets;
  std::atomic<uint64_t> maxTotal;
  Limits() { reset(); }
  void reset() {
    for (size_t i = 0; i < kKinds; ++i) budgets[i] = kDefaults[i].budget;
    maxTotal = LoadAllowance::kDefaultMaxTotalBytes;
  }
};

Limits& limits() {
  static Limits set;
  return set;
}

// The heap is measured after this many draws, or this many estimated bytes
// drawn, since the last measure. A reading costs the same whatever the
// heap's history (HeapMeter), so the pace is set by what the load does.
constexpr uint32_t kDrawsBetweenMeasures = 64;
constexpr uint64_t kBytesBetweenMeasures = uint64_t{1} << 20;

struct Load {
  std::string topFile;
  // The files open below the top one, innermost last.
  std::vector<std::string> files;
  std::array<uint64_t, kKinds> budgets{};
  uint64_t maxTotal = 0;
  std::array<uint64_t, kKinds> drawn{};
  uint64_t drawnBytes = 0;
  // What every frame renders (drawRendered), the cameras placed, and what
  // has been drawn again for them so far.
  std::array<uint64_t, kKinds> rendered{};
  uint64_t cameras = 0;
  std::array<uint64_t, kKinds> drawnForCameras{};
  bool refused = false;
  std::vector<std::function<void()>> releases;
  std::unordered_map<std::string, std::shared_ptr<void>> parsed;
  // The heap when the load opened, what its thread had brought in then,
  // and the pace of measuring them.
  uint64_t heapAtOpen = 0;
  uint64_t threadAtOpen = 0;
  uint32_t drawsSinceMeasure = 0;
  uint64_t bytesAtMeasure = 0;
  // Nodes made in the load, in order; a node gone is null. The first
  // `prepared` have been prepared.
  std::vector<Node*> made;
  std::unordered_map<Node*, size_t> madeIndex;
  size_t prepared = 0;
  // Opened outside a background turn: no turn starts while it is open.
  bool holdsTurns = false;
  // Opened in a background turn (a picture decoded on the texture cache's
  // loader thread), or for a picture on its own: the heap holds the main
  // thread's work too, so the load is held to its estimates alone, a
  // picture's peak among them.
  bool measuresHeap = true;
  // Opened for a picture on its own (Measure::ESTIMATES).
  bool pictureAlone = false;
  // Where the document reads whose bytes were drawn lie, by their first
  // byte, each with its length: each passes one parse (drawDocument).
  std::map<uintptr_t, uint64_t> documentsRead;
};

thread_local Load* currentLoad = nullptr;
thread_local LoadAllowance::Document currentDocument = LoadAllowance::Document::ANY;

// Loads and background turns take turns across threads (BackgroundTurn).
std::mutex turnMutex;
std::condition_variable turnChanged;
// Loads open, and loads waiting to open, outside any background turn.
int loadsOpen = 0;
int loadsWaiting = 0;
// Turns under way, and those of them paused for loads.
int turnsTaken = 0;
int turnsPaused = 0;
// loadsOpen + loadsWaiting, read without the mutex at every pause point: a
// turn that misses a change pauses at its next one.
std::atomic<int> loadsOpenOrWaiting{0};
std::atomic<void (*)()> pausePointHook{nullptr};
// Whether this thread works in a background turn: its loads are the
// turn's, and neither wait nor count.
thread_local bool inBackgroundTurn = false;
// The stop flag of this thread's turn, while it has one.
thread_local const std::atomic<bool>* turnStop = nullptr;
// How often a turn waiting for loads to close looks at its stop flag.
constexpr std::chrono::milliseconds kStopPollInterval{5};

size_t indexOf(LoadAllowance::Kind kind) { return static_cast<size_t>(kind); }

const std::string& innermostFile(const Load& load) { return load.files.empty() ? load.topFile : load.files.back(); }

// Refuses the load with one line, unless it is already refused. A picture
// on its own is its load's only file: the line names it once, as its
// decoder's line outside any load does.
void refuse(Load& load, const std::string& file, const std::string& why) {
  if (load.refused) return;
  load.refused = true;
  const bool alone = load.pictureAlone && file == load.topFile;
  log("LoadAllowance: %s refused: %s %s", load.topFile.c_str(), alone ? "it" : file.c_str(), why.c_str());
}

std::string budgetText(uint64_t amount, const char* noun) {
  return std::to_string(amount) + " " + noun;
}


uint64_t allocatedSinceOpen(const Load& load) {
  const uint64_t now = LoadAllowance::heapInUse();
  return now > load.heapAtOpen ? now - load.heapAtOpen : 0;
}

// What the load's thread brought in since the load opened; past any total
// where the kernel does not tell.
uint64_t broughtInSinceOpen(const Load& load) {
  const uint64_t now = HeapMeter::broughtInByThisThread();
  if (now == UINT64_MAX || load.threadAtOpen == UINT64_MAX) return UINT64_MAX;
  return now > load.threadAtOpen ? now - load.threadAtOpen : 0;
}

// What the load's thread has brought in, to measure from. Where the kernel
// cannot bound it (huge pages it would not turn off), says so once: the
// process's growth then decides alone.
uint64_t threadMark() {
  const uint64_t mark = HeapMeter::broughtInByThisThread();
  static std::atomic<bool> told{false};
  if (mark == UINT64_MAX && !told.exchange(true)) {
    log("LoadAllowance: the pages a load's thread brings in cannot be read here; the process's growth alone "
        "holds each load to its total");
  }
  return mark;
}

bool fits(uint64_t measured, uint64_t more, uint64_t total) { return measured <= total && more <= total - measured; }

// False, refusing the load, when the heap measured now, with `more` bytes
// about to be held, passes the total. The process's growth holds every
// thread's memory, so past the total it does not decide alone: what the
// load's own thread brought in must pass it too. Each bounds what the load
// holds from above, so the lesser still does; the thread is read only
// then, so a load within its total pays one reading.
bool measuredWithinTotal(Load& load, const std::string& file, uint64_t more) {
  if (!load.measuresHeap) return true;
  const uint64_t allocated = allocatedSinceOpen(load);
  load.drawsSinceMeasure = 0;
  load.bytesAtMeasure = load.drawnBytes;
  if (fits(allocated, more, load.maxTotal)) return true;
  const uint64_t broughtIn = broughtInSinceOpen(load);
  if (fits(broughtIn, more, load.maxTotal)) return true;
  const std::string byThread =
      broughtIn == UINT64_MAX ? std::string() : " and " + budgetText(broughtIn, "brought in by the load's thread");
  refuse(load, file,
         "passes the load's total of " + budgetText(load.maxTotal, "bytes") + ", measured: " +
             budgetText(allocated, "bytes") + " allocated by the process" + byThread + " since the load opened" +
             (more > 0 ? ", and " + budgetText(more, "more at a peak") : std::string()));
  return false;
}

// Draws again, for every camera the load placed, what it renders each frame,
// against each kind's budget. A camera keeps no more bytes for them, so the
// total is left as it is.
void drawForCameras(Load& load) {
  for (size_t i = 0; i < kKinds && !load.refused; ++i) {
    const uint64_t rendered = load.rendered[i];
    const uint64_t owed = rendered != 0 && load.cameras > UINT64_MAX / rendered ? UINT64_MAX : load.cameras * rendered;
    if (owed <= load.drawnForCameras[i]) continue;
    const uint64_t more = owed - load.drawnForCameras[i];
    const uint64_t limit = load.budgets[i];
    if (load.drawn[i] > limit || more > limit - load.drawn[i]) {
      refuse(load, innermostFile(load),
             "passes the load's budget of " + budgetText(limit, kDefaults[i].noun) + ", " +
                 budgetText(rendered, kDefaults[i].noun) + " rendered again by each of its " +
                 budgetText(load.cameras, "cameras"));
      return;
    }
    load.drawn[i] += more;
    load.drawnForCameras[i] = owed;
  }
}

// Measures the heap when enough has been drawn since the last measure.
bool measuredWhenDue(Load& load, const std::string& file) {
  ++load.drawsSinceMeasure;
  if (load.drawsSinceMeasure < kDrawsBetweenMeasures && load.drawnBytes - load.bytesAtMeasure < kBytesBetweenMeasures) {
    return true;
  }
  return measuredWithinTotal(load, file, 0);
}
}  // namespace

uint64_t LoadAllowance::valueWeight(Document document) {
  return kDocumentWeights[static_cast<size_t>(document)].value;
}

uint64_t LoadAllowance::byteWeight(Document document) {
  return kDocumentWeights[static_cast<size_t>(document)].byte;
}

uint64_t LoadAllowance::weighed(uint64_t amount, uint64_t weight) {
  if (weight >= kFullWeight) return amount;
  // Split so that no amount overflows.
  const uint64_t whole = amount / kFullWeight * weight;
  return whole + (amount % kFullWeight * weight + kFullWeight - 1) / kFullWeight;
}

LoadAllowance::Reading::Reading(Document document) : _outer(currentDocument) { currentDocument = document; }

LoadAllowance::Reading::~Reading() { currentDocument = _outer; }

LoadAllowance::Document LoadAllowance::reading() { return currentDocument; }

void LoadAllowance::documentRead(const void* bytes, uint64_t length) {
  if (currentLoad == nullptr || bytes == nullptr || length == 0) return;
  std::map<uintptr_t, uint64_t>& reads = currentLoad->documentsRead;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(bytes);
  // Marks this memory overlaps were freed: they pass nothing more.
  auto next = reads.upper_bound(begin);
  if (next != reads.begin() && std::prev(next)->first + std::prev(next)->second > begin) --next;
  while (next != reads.end() && next->first < begin + length) next = reads.erase(next);
  reads.emplace(begin, length);
}

void LoadAllowance::documentMoved(const void* from, const void* to, uint64_t length) {
  if (currentLoad == nullptr) return;
  const auto found = currentLoad->documentsRead.find(reinterpret_cast<uintptr_t>(from));
  if (found == currentLoad->documentsRead.end()) return;
  currentLoad->documentsRead.erase(found);
  documentRead(to, length);
}

bool LoadAllowance::drawDocument(const void* bytes, uint64_t length, const std::string& file) {
  if (currentLoad == nullptr) return draw(Kind::DOCUMENT_BYTES, weighed(length, byteWeight(currentDocument)), file, 0);
  if (currentLoad->refused) return false;
  std::map<uintptr_t, uint64_t>& reads = currentLoad->documentsRead;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(bytes);
  auto holding = reads.upper_bound(begin);
  if (holding != reads.begin()) {
    --holding;
    if (begin + length <= holding->first + holding->second) {
      reads.erase(holding);
      return true;
    }
  }
  if (length == 0) return true;
  return draw(Kind::DOCUMENT_BYTES, weighed(length, byteWeight(currentDocument)),
              file.empty() ? innermostFile(*currentLoad) : file, 0);
}

void LoadAllowance::giveBack(Kind kind, uint64_t amount) {
  if (currentLoad == nullptr) return;
  uint64_t& drawnSoFar = currentLoad->drawn[indexOf(kind)];
  drawnSoFar -= std::min(drawnSoFar, amount);
}

uint64_t LoadAllowance::budget(Kind kind) {
  return currentLoad != nullptr ? currentLoad->budgets[indexOf(kind)] : limits().budgets[indexOf(kind)].load();
}

uint64_t LoadAllowance::defaultBudget(Kind kind) { return kDefaults[indexOf(kind)].budget; }

uint64_t LoadAllowance::costPerItem(Kind kind) { return kDefaults[indexOf(kind)].cost; }

const char* LoadAllowance::noun(Kind kind) { return kDefaults[indexOf(kind)].noun; }

uint64_t LoadAllowance::maxTotalBytes() {
  return currentLoad != nullptr ? currentLoad->maxTotal : limits().maxTotal.load();
}

void LoadAllowance::setBudget(Kind kind, uint64_t items) { limits().budgets[indexOf(kind)] = items; }

void LoadAllowance::setMaxTotalBytes(uint64_t bytes) { limits().maxTotal = bytes; }

void LoadAllowance::resetLimits() { limits().reset(); }

uint64_t LoadAllowance::heapInUse() { return HeapMeter::inUse(); }

LoadAllowance::Scope::Scope(const std::string& file, Measure measure) {
  if (currentLoad == nullptr) {
    const bool waits = !inBackgroundTurn && measure == Measure::HEAP;
    if (waits) {
      // The heap is measured from here: a background turn under way pauses
      // at its next pause point (or ends) first, and none goes on until the
      // load closes.
      std::unique_lock<std::mutex> lock(turnMutex);
      ++loadsWaiting;
      ++loadsOpenOrWaiting;
      turnChanged.wait(lock, [] { return turnsTaken == turnsPaused; });
      --loadsWaiting;
      ++loadsOpen;
    }
    currentLoad = new Load();
    currentLoad->topFile = file;
    for (size_t i = 0; i < kKinds; ++i) currentLoad->budgets[i] = limits().budgets[i];
    currentLoad->maxTotal = limits().maxTotal;
    currentLoad->heapAtOpen = heapInUse();
    if (waits) currentLoad->threadAtOpen = threadMark();
    currentLoad->holdsTurns = waits;
    currentLoad->measuresHeap = waits;
    currentLoad->pictureAlone = measure == Measure::ESTIMATES;
    _top = true;
    return;
  }
  Load& load = *currentLoad;
  load.files.push_back(file);
  if (static_cast<int>(load.files.size()) > kMaxNesting) {
    refuse(load, file, "nests deeper than " + std::to_string(kMaxNesting) + " files below it");
  }
}

LoadAllowance::Scope::~Scope() {
  if (!_top) {
    if (currentLoad != nullptr) currentLoad->files.pop_back();
    return;
  }
  // What the nodes would build at their first frames is built while the
  // load is open, whether or not the loader asked for it.
  prepareNodes();
  std::unique_ptr<Load> load(currentLoad);
  currentLoad = nullptr;
  // Releases run outside the load: what they free is not drawn again, and
  // the parsed files they may still hold go first.
  load->parsed.clear();
  if (load->refused) {
    for (auto release = load->releases.rbegin(); release != load->releases.rend(); ++release) (*release)();
  }
  if (load->holdsTurns) {
    {
      std::lock_guard<std::mutex> lock(turnMutex);
      --loadsOpen;
      --loadsOpenOrWaiting;
    }
    turnChanged.notify_all();
  }
}

LoadAllowance::BackgroundTurn::BackgroundTurn(const std::atomic<bool>& stop) {
  std::unique_lock<std::mutex> lock(turnMutex);
  // Loads waiting go first, so that turns one after another cannot hold
  // them back.
  while (loadsOpen > 0 || loadsWaiting > 0) {
    if (stop) return;
    turnChanged.wait_for(lock, kStopPollInterval);
  }
  if (stop) return;
  ++turnsTaken;
  _taken = true;
  inBackgroundTurn = true;
  turnStop = &stop;
}

LoadAllowance::BackgroundTurn::~BackgroundTurn() {
  if (!_taken) return;
  inBackgroundTurn = false;
  turnStop = nullptr;
  {
    std::lock_guard<std::mutex> lock(turnMutex);
    --turnsTaken;
  }
  turnChanged.notify_all();
}

bool LoadAllowance::BackgroundTurn::pauseForLoads(const std::atomic<bool>& stop) {
  if (!inBackgroundTurn) return !stop;
  if (void (*hook)() = pausePointHook.load()) hook();
  if (loadsOpenOrWaiting == 0) return !stop;
  std::unique_lock<std::mutex> lock(turnMutex);
  ++turnsPaused;
  turnChanged.notify_all();
  // No clock decides: the loads' open and waiting state does, and the stop
  // flag, which nothing signals, is looked at while waiting.
  while ((loadsOpen > 0 || loadsWaiting > 0) && !stop) turnChanged.wait_for(lock, kStopPollInterval);
  --turnsPaused;
  return !stop;
}

bool LoadAllowance::BackgroundTurn::pauseInTurn() { return turnStop == nullptr || pauseForLoads(*turnStop); }

bool LoadAllowance::BackgroundTurn::loadsAhead() { return loadsOpenOrWaiting > 0; }

void LoadAllowance::BackgroundTurn::setPausePointHook(void (*hook)()) { pausePointHook = hook; }

void (*LoadAllowance::BackgroundTurn::currentPausePointHook())() { return pausePointHook.load(); }

bool LoadAllowance::Scope::ok() const { return currentLoad == nullptr || !currentLoad->refused; }

bool LoadAllowance::Scope::prepareNodes() {
  if (!_top || currentLoad == nullptr) return ok();
  Load& load = *currentLoad;
  // Nodes made while preparing are appended, and prepared in turn.
  while (!load.refused && load.prepared < load.made.size()) {
    Node* node = load.made[load.prepared++];
    if (node == nullptr) continue;
    node->retain();
    node->prepareInLoad();
    node->release();
  }
  // After every node: some draw what they render only as they are prepared.
  drawForCameras(load);
  if (!load.refused) measuredWithinTotal(load, innermostFile(load), 0);
  return ok();
}

bool LoadAllowance::draw(Kind kind, uint64_t amount) {
  if (currentLoad == nullptr) return draw(kind, amount, std::string());
  return draw(kind, amount, innermostFile(*currentLoad));
}

bool LoadAllowance::draw(Kind kind, uint64_t amount, const std::string& file) {
  return draw(kind, amount, file, costPerItem(kind));
}

bool LoadAllowance::draw(Kind kind, uint64_t amount, const std::string& file, uint64_t cost) {
  const uint64_t limit = budget(kind);
  const uint64_t total = maxTotalBytes();
  if (currentLoad == nullptr) {
    // Amounts past the budget are refused before the multiplication can
    // overflow.
    if (amount <= limit && (cost == 0 || amount <= total / cost)) return true;
    log("LoadAllowance: %s refused: it passes the budget of %s", file.empty() ? "a file" : file.c_str(),
        amount <= limit ? (budgetText(total, "estimated bytes") + ", drawing " + budgetText(amount, noun(kind)) +
                           " (" + budgetText(amount * cost, "estimated bytes") + ")")
                              .c_str()
                        : budgetText(limit, noun(kind)).c_str());
    return false;
  }
  Load& load = *currentLoad;
  if (load.refused) return false;
  uint64_t& drawnSoFar = load.drawn[indexOf(kind)];
  if (drawnSoFar > limit || amount > limit - drawnSoFar) {
    refuse(load, file, "passes the load's budget of " + budgetText(limit, noun(kind)));
    return false;
  }
  if (load.drawnBytes > total || (cost != 0 && amount > (total - load.drawnBytes) / cost)) {
    refuse(load, file,
           "passes the load's total of " + budgetText(total, "estimated bytes") + ", drawing " +
               budgetText(amount, noun(kind)) + " (" + budgetText(amount * cost, "estimated bytes") + ") beside the " +
               budgetText(load.drawnBytes, "already drawn"));
    return false;
  }
  drawnSoFar += amount;
  load.drawnBytes += amount * cost;
  return measuredWhenDue(load, file);
}

bool LoadAllowance::drawRendered(Kind kind, uint64_t amount) {
  if (currentLoad == nullptr) return draw(kind, amount);
  return drawRendered(kind, amount, innermostFile(*currentLoad));
}

bool LoadAllowance::drawRendered(Kind kind, uint64_t amount, const std::string& file) {
  if (!draw(kind, amount, file)) return false;
  if (currentLoad != nullptr) currentLoad->rendered[indexOf(kind)] += amount;
  return true;
}

void LoadAllowance::cameraPlaced() {
  if (currentLoad != nullptr) ++currentLoad->cameras;
}

bool LoadAllowance::fitsPeak(uint64_t bytes, const std::string& file) {
  const uint64_t total = maxTotalBytes();
  if (currentLoad == nullptr) {
    if (bytes <= total) return true;
    log("LoadAllowance: %s refused: at its peak of %s it passes the budget of %s",
        file.empty() ? "a file" : file.c_str(), budgetText(bytes, "bytes").c_str(), budgetText(total, "bytes").c_str());
    return false;
  }
  Load& load = *currentLoad;
  if (load.refused) return false;
  if (file.empty()) return fitsPeak(bytes, innermostFile(load));
  // The line names both figures whose sum passed the total.
  if (load.drawnBytes > total || bytes > total - load.drawnBytes) {
    refuse(load, file,
           "passes the load's total of " + budgetText(total, "estimated bytes") + " at its peak of " +
               budgetText(bytes, "bytes") + " beside the " + budgetText(load.drawnBytes, "already drawn"));
    return false;
  }
  return measuredWithinTotal(load, file, bytes);
}

void LoadAllowance::nodeMade(Node* node) {
  if (currentLoad == nullptr) return;
  currentLoad->madeIndex[node] = currentLoad->made.size();
  currentLoad->made.push_back(node);
}

void LoadAllowance::nodeGone(Node* node) {
  if (currentLoad == nullptr) return;
  const auto found = currentLoad->madeIndex.find(node);
  if (found == currentLoad->madeIndex.end()) return;
  currentLoad->made[found->second] = nullptr;
  currentLoad->madeIndex.erase(found);
}

bool LoadAllowance::withinDepth(uint64_t depth, const std::string& file) {
  if (depth <= kMaxTreeDepth) return currentLoad == nullptr || !currentLoad->refused;
  return refuseFor(file, "holds a tree deeper than the budget of " + budgetText(kMaxTreeDepth, "levels"));
}

bool LoadAllowance::refuseFor(const std::string& file, const std::string& why) {
  if (currentLoad == nullptr) {
    log("LoadAllowance: %s refused: it %s", file.c_str(), why.c_str());
  } else {
    refuse(*currentLoad, file, why);
  }
  return false;
}

bool LoadAllowance::refused() { return currentLoad != nullptr && currentLoad->refused; }

bool LoadAllowance::active() { return currentLoad != nullptr; }

uint64_t LoadAllowance::remaining(Kind kind) {
  const uint64_t limit = budget(kind);
  if (currentLoad == nullptr) return limit;
  const uint64_t drawnSoFar = currentLoad->drawn[indexOf(kind)];
  return drawnSoFar < limit ? limit - drawnSoFar : 0;
}

uint64_t LoadAllowance::drawn(Kind kind) {
  return currentLoad == nullptr ? 0 : currentLoad->drawn[indexOf(kind)];
}

uint64_t LoadAllowance::drawnBytes() { return currentLoad == nullptr ? 0 : currentLoad->drawnBytes; }

void LoadAllowance::whenRefused(std::function<void()> release) {
  if (currentLoad != nullptr && release) currentLoad->releases.push_back(std::move(release));
}

std::shared_ptr<void> LoadAllowance::recall(const std::string& key) {
  if (currentLoad == nullptr) return nullptr;
  const auto found = currentLoad->parsed.find(key);
  return found == currentLoad->parsed.end() ? nullptr : found->second;
}

void LoadAllowance::remember(const std::string& key, std::shared_ptr<void> parsed) {
  if (currentLoad != nullptr) currentLoad->parsed[key] = std::move(parsed);
}

}  // namespace kite

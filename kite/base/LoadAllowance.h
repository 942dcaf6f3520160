#pragma once
// One allowance per top-level load.
//
// A file and everything it references (nested layouts, maps, particle lists,
// fonts, timelines, pictures) draw from one allowance, so that a budget
// cannot be multiplied by referring to a file many times or by nesting files
// in one another. The outermost Scope on a thread opens the allowance; scopes
// opened inside it share it and add one level of nesting.
//
// Every structure whose size a file sets is drawn where it is made: every
// node made while a load is open, every picture decoded, what a cache hit
// rebuilds. Besides each kind's own budget, every draw adds its estimated
// bytes (the kind's cost per item) to one total, so that no mix of kinds,
// each under its own budget, can pass maxTotalBytes(). The costs are
// measured: the load-cost tests hold each estimate to what the sanitizer's
// allocator reports a load keeps, for every node class and every reader's
// files.
//
// Estimates can undercount, so the heap is measured too: every few draws,
// and at every large one, the bytes the process grew by since the load
// opened (heapInUse) are checked against the same total. That count holds
// every thread's memory, so it does not decide alone: past the total, what
// the load's own thread brought in (HeapMeter::broughtInByThisThread) must
// pass it too. Each bounds what the load holds from above, and another
// thread's memory moves only the first, so a load whose estimates fall
// short is still refused at the total and no other thread's memory refuses
// one. Work in the background (the pictures the texture cache decodes on
// its loader thread) also takes turns with loads (BackgroundTurn): while a
// load is open, none starts, and the one under way pauses at its next
// pause point (a decoder's callback) until the load closes, so that no load
// waits for a whole decode.
//
// What a loaded tree builds at its first frames is built inside its load:
// every node made while the load is open is prepared (Node::prepareInLoad)
// before the load closes, drawing from it, so that a label rendered at the
// size a file sets, a particle system's pools and the models its renderers
// load count like the rest. After that such a node builds no more than it
// drew. Pictures a timeline will show later are drawn at load too, and the
// texture cache keeps at most its pixel budget of what is loaded outside
// any load.
//
// What a frame renders is bounded as well: each camera a load places renders
// again what the load drew as rendered each frame (drawRendered), so it
// draws that again from the load.
//
// The budgets and the total can be set by the program (setBudget,
// setMaxTotalBytes), for loads opened afterwards.
//
// Every reader that may be the top of a load opens a Scope naming its file,
// so a file read on its own is bounded the same way; a picture read on its
// own, or queued, is a load of its own (TextureCache). The state is per
// thread: a load runs on the thread that started it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kite {

class Node;

class LoadAllowance {
 public:
  // What a load may build. Each kind has one budget for the whole load; the
  // readers named draw from it.
  enum class Kind {
    // Every scene node made while a load is open, whatever makes it
    // (Node::Node): the nodes a layout names, each clone of a nested file,
    // a widget's inner renderers, an armature's bones and displays, a 3D
    // model's parts, 3D particle techniques. And the node and part records
    // of 3D model files: Bundle3D (.obj included); the meshes every Sprite3D
    // builds, cache hits included, at their measured size (Sprite3D).
    NODES,
    // Values and elements of parsed JSON and XML documents, and one per 64
    // bytes of a binary container's body, each weighed by its reader
    // (Document, valueWeight): DocumentCensus (every JSON and XML reader),
    // the binary scene loader; the values of a nested JSON
    // layout that each further reference to it walks again (SceneLoader);
    // pages and regions of rig atlases (Atlas); one per 64 bytes of a 3D
    // model's vertex and index lists, and one per binary material and
    // texture: Bundle3D (.obj included), the lists again for every further
    // Sprite3D that draws them (Sprite3D); particle and material script
    // tokens, and the emitters, observers, event handlers, behaviours and
    // materials they make, each weighted by its measured size:
    // PSScriptLexer, the PS*Translators.
    VALUES,
    // Particle slots of 2D and 3D particle systems: ParticleSystem,
    // PSParticleSystem3D, a 3D slot at the quads its renderer draws for it
    // (a box 6).
    PARTICLES,
    // Tile-map cells over every layer of every map: TMXMapInfo.
    CELLS,
    // Tile-map layers, each a node with its own atlas: TMXMapInfo.
    LAYERS,
    // Tile-map objects: TMXMapInfo.
    OBJECTS,
    // Points of tile-map polygons and polylines: TMXMapInfo; contour
    // vertices copied into every armature display's collision bodies
    // (ColliderDetector).
    POINTS,
    // Animation frames and keys: armature readers, JSON and binary
    // timelines and their named ranges, each clone of a nested timeline
    // counted again (Timeline::clone, ActionTimeline::clone), the older
    // widget actions (ActionNode); the keys of rig skeleton timelines
    // (SkeletonJson); 3D animation keys, and one per track: Bundle3D.
    FRAMES,
    // 3D particle affectors: PSAffectorTranslator.
    AFFECTORS,
    // Tile-map tilesets, one per reference to a tileset file: TMXMapInfo.
    TILESETS,
    // Pixels of every picture decoded while a load is open, from its header
    // before decoding, whoever decodes it (Image): textures, sprite sheets,
    // cube faces, pictures embedded in particle lists; pictures a
    // timeline's texture frames will show, once per file (TextureFrame,
    // through TextureCache::drawPicture); system-font text, from its
    // measured size before it is rasterised (Label, Texture2D).
    PIXELS,
    // Pixels of the glyph pages a load's labels create, each at what a page
    // and the driver's copy of it cost, an outlined page counted twice:
    // FontAtlas.
    GLYPH_PIXELS,
    // Letters of label text, once for every pass that draws them (a shadow,
    // a TrueType outline): Label, LabelAtlas.
    LETTERS,
    // Skeleton bones of both skeleton formats, as data and as built: the
    // armature readers and every bone an Armature builds (nested armatures
    // included; built outside any load, the bones of its data as well), the
    // skeleton JSON reader and every bone a rig Skeleton
    // makes of data read before (the skeleton a rig file makes in its own
    // load counts its bones once, with the file's); 3D skin bones, skin hierarchy entries and the bones each model
    // part names: Bundle3D; the bones and skin entries every Sprite3D
    // builds, cache hits included (Sprite3D).
    BONES,
    // Bytes read from files: FileUtils, for every read inside a load (a
    // picture's file at one estimated byte each); and bytes copied out of
    // them again: texts and easing points that .ksb readers copy onto
    // nodes and key frames (ksb::drawCopiedTexts, the
    // timeline cache, each timeline copy), strings of a nested JSON layout
    // that each further reference to it rebuilds (SceneLoader), an event's
    // text that a rig skeleton copies to each key without its own
    // (SkeletonJson).
    BYTES,
    // Bytes of the vertex arrays that nodes reserve while a load is open,
    // with the driver's copy of each: DrawNode (a clipping widget's stencil
    // among them); the chains 3D ribbon and beam renderers build at each
    // start (drawWhatStartBuilds); the driver's records of a 2D particle
    // system's and a sky box's buffers.
    BUFFER_BYTES,
    // Entries a load adds to the file search paths (FileUtils::addSearchPath:
    // an armature node's folder). They outlive the load, and every later
    // lookup of a name not found walks them all; a refused load's entries
    // are taken back.
    SEARCH_PATHS,
    // Outline points of every glyph FreeType loads while a load is open, a
    // composite's whole expansion counted, and each glyph record it reads
    // (the glyph and each component) at TrueTypeComposites::
    // kPointsPerRecord; a CFF or Type 1 glyph at what its charstring runs
    // (CffCharstrings, Type1Charstrings): the new letters of a TrueType
    // label (FontAtlas, through FontFreeType), twice when outlined; the
    // glyphs a system-font text loads that the rasteriser has not loaded
    // before, again when stroked, and the stroke at what stroking measurably
    // costs (GlyphCache::strokeCost), counted when the text is measured
    // (TextRasterizer). Drawn for a text's letters together, before any of
    // them loads.
    GLYPH_POINTS,
    // Fontconfig searches: one for each distinct font name a load's
    // system-font texts give, known to the rasteriser or not, and one for
    // each query for fallback faces its texts make (TextRasterizer).
    FONT_MATCHES,
    // Bytes of documents parsed (property lists, tile maps, layouts,
    // timelines, armature exports, fonts' descriptions, scripts), each
    // weighed by its reader (Document, byteWeight): FileUtils, for every
    // read held as FileUtils::Holding::PARSED, from the file's size before
    // it is read; the parse entries (DocumentCensus, KiteLoader), for a
    // document given from memory, before it is parsed (drawDocument). Their
    // parse costs far more a byte than a picture's read (a picture's decode
    // is bounded apart), so they have a budget of their own beside the
    // bytes read, and a document past it is refused before it is read or
    // parsed. A particle list's embedded picture weighs as the picture it
    // is: its text, drawn with the list's bytes, is given back once the
    // list is read (ParticleSystem).
    DOCUMENT_BYTES,
    // The work of decoding a picture's entropy-coded data beyond what its
    // bytes read cost, in bytes read: an arithmetic-coded JPEG's bytes at
    // Image::kJpegArithmeticByteWeight each (Image). Work keeps no bytes.
    DECODE_WORK,
    COUNT
  };

  // How many files may lie below the top file, each referenced by the one
  // above it: a layout that embeds a layout that embeds a map is two.
  static constexpr int kMaxNesting = 8;
  // How deep a tree that a file describes may go (nodes in a layout, bones
  // in a skeleton): code that walks such trees recursively stays far from
  // the end of the stack.
  static constexpr uint64_t kMaxTreeDepth = 1024;
  // The default of the bytes one load may build, over every kind, estimated
  // or measured. The process itself takes about 165 MB with its GL context:
  // a load at the total, with its first frames, stays within 500 MB.
  static constexpr uint64_t kDefaultMaxTotalBytes = uint64_t{300} << 20;

  // What a document's reader is, for what its values and bytes weigh: each
  // kind's budget was set from the costliest reader (the XML parser reading
  // a property list, ANY), and a reader whose items cost less draws each at
  // its measured share of that (valueWeight, byteWeight). A reader names
  // its kind with a Reading while it reads and parses.
  enum class Document {
    // Any reader that names none: the full weight.
    ANY,
    // Property lists (FileUtils::getValueMapFromFile, getValueMapFromData):
    // the costliest, named so that a list a lighter reader reads (an
    // armature's sheet) weighs in full.
    PROPERTY_LIST,
    // Armature exports, JSON and the binary container (DataReaderHelper).
    ARMATURE_JSON,
    ARMATURE_BINARY,
    COUNT
  };
  // Weights are in 1/kFullWeight of the costliest reader's item.
  static constexpr uint64_t kFullWeight = 256;
  // What one value (VALUES) of `document` weighs, and one byte
  // (DOCUMENT_BYTES), as measured (bench/DocumentParseBench.cpp).
  static uint64_t valueWeight(Document document);
  static uint64_t byteWeight(Document document);
  // `amount` items at `weight`, rounded up.
  static uint64_t weighed(uint64_t amount, uint64_t weight);

  // Names the document the code on this thread reads while it lives: the
  // document bytes a file read draws (FileUtils) and the values and bytes a
  // parse draws (DocumentCensus) are weighed by it. Readings nest; the
  // innermost names the document.
  class Reading {
   public:
    explicit Reading(Document document);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    Document _outer;
  };
  // The document the innermost Reading names; ANY outside any.
  static Document reading();

  // A document's bytes, drawn once whether they come from a file or from
  // memory. FileUtils draws a document's bytes before it reads them
  // (DOCUMENT_BYTES, weighed by reading()) and then marks where they lie
  // (documentRead); a parse entry (DocumentCensus) calls drawDocument
  // before it parses: bytes that lie in a marked read pass, once, and the
  // mark goes; any others (a document given from memory) are drawn then,
  // weighed by reading(). False when the load is refused. A read's mark is
  // dropped by a later read that overlaps it (its memory was freed), so a
  // read's bytes pay for at most one parse, of at most as many bytes.
  static void documentRead(const void* bytes, uint64_t length);
  // The mark of a read's bytes moved to a copy of them (a text made of
  // the bytes read, which were then freed).
  static void documentMoved(const void* from, const void* to, uint64_t length);
  static bool drawDocument(const void* bytes, uint64_t length, const std::string& file);
  // Gives `amount` of `kind` back to the current load, for items a reader
  // drew before it could tell they cost less (an embedded picture's text,
  // drawn as document bytes before the read, weighs as the picture it is).
  // Never more than was drawn; nothing outside any load.
  static void giveBack(Kind kind, uint64_t amount);

  // The budget of `kind` for one whole load.
  static uint64_t budget(Kind kind);
  // What budget(kind) is until a program sets it.
  static uint64_t defaultBudget(Kind kind);
  // The estimated bytes one item of `kind` costs, as measured.
  static uint64_t costPerItem(Kind kind);
  // The plural noun of `kind` for log lines ("nodes", "values", ...).
  static const char* noun(Kind kind);
  // The bytes one load may build, estimated or measured.
  static uint64_t maxTotalBytes();

  // Sets the budget of `kind`, or the total, for loads opened afterwards on
  // any thread (the texture cache's loader opens one per picture). Zero
  // refuses every draw of the kind.
  static void setBudget(Kind kind, uint64_t items);
  static void setMaxTotalBytes(uint64_t bytes);
  // Every budget and the total back to their defaults.
  static void resetLimits();

  // The bytes the process holds now (HeapMeter): the sanitizer's count of
  // blocks in use in a sanitized build; otherwise the kernel's count of
  // resident anonymous pages, whichever allocator the game runs. Either
  // costs the same whatever the heap's history or the threads. Every
  // thread's memory counts, the GL driver's included. Memory an allocator
  // freed and kept stays counted, so a load that reuses it does not grow
  // it: the total bounds what the process grows by while the load is open,
  // or, where that passes it, what the load's thread brought in.
  static uint64_t heapInUse();

  // Opens a load, or a file nested in the current one, for as long as it
  // lives.
  class Scope {
   public:
    // What a top scope checks its load against.
    enum class Measure {
      // Its estimates and the heap: it waits for a background turn under
      // way to pause (or end), and none goes on until it closes.
      HEAP,
      // Its estimates alone, so it neither waits nor holds turns back: a
      // picture decoded on its own, whose decoder bounds what its library
      // holds (its file counts as a picture's does in any load: once,
      // beside its peak; FileUtils::Holding::ONCE).
      ESTIMATES,
    };
    explicit Scope(const std::string& file, Measure measure = Measure::HEAP);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // False when the load has been refused, this scope's nesting included.
    bool ok() const;
    // Whether this scope opened the load.
    bool isTop() const { return _top; }
    // Prepares, inside the load, every node it has made so far that is
    // still alive (Node::prepareInLoad), then answers ok(). Only the top
    // scope prepares; a loader calls it before it decides on its result.
    // The top scope prepares what is left when it closes, in any case.
    bool prepareNodes();

   private:
    bool _top = false;
  };

  // Work on another thread whose allocations a load must not measure as its
  // own: one picture the texture cache decodes in the background. A turn
  // starts only while no load is open outside a turn, on any thread, and
  // no such load is waiting to open. The work calls pauseForLoads at points
  // where it holds still (a decoder's callbacks): while a load is open or
  // waiting, it pauses there, allocating nothing, and goes on once none is.
  // A load opening waits only until each turn under way has paused or
  // ended, so it waits for no more than the work between two such points,
  // and then measures the heap from there. Loads the work opens on its own
  // thread meanwhile (the picture's own) are the turn's: they neither wait
  // nor hold turns back, and are held to their estimates alone (a
  // picture's bytes read, pixels and peak), since the heap holds the other
  // threads' work too.
  class BackgroundTurn {
   public:
    // Waits for its turn, or until `stop` is set.
    explicit BackgroundTurn(const std::atomic<bool>& stop);
    ~BackgroundTurn();
    BackgroundTurn(const BackgroundTurn&) = delete;
    BackgroundTurn& operator=(const BackgroundTurn&) = delete;

    // False when `stop` came first: the work must not start.
    bool taken() const { return _taken; }

    // On a thread in a turn: pauses while a load is open or waiting to open
    // on another thread, until none is or `stop` is set. Elsewhere returns
    // at once. False when `stop` is set: the work must end.
    static bool pauseForLoads(const std::atomic<bool>& stop);
    // pauseForLoads with the stop flag of this thread's turn, for work that
    // does not know it (a file read in pieces). Elsewhere true at once.
    static bool pauseInTurn();
    // Whether a load is open, or waiting to open, outside any turn.
    static bool loadsAhead();
    // For tests, which hold the work at a pause point: runs at each one, on
    // the turn's thread, before it looks at the loads. Set and cleared while
    // no turn is under way; null (the default) runs nothing.
    static void setPausePointHook(void (*hook)());
    // The hook set, null when none is.
    static void (*currentPausePointHook())();

   private:
    bool _taken = false;
  };

  // Takes `amount` of `kind` for the innermost file being loaded. False when
  // the load is refused, now or before. Outside any load, `amount` is only
  // compared with the budget and the total.
  static bool draw(Kind kind, uint64_t amount);
  // The same, naming the file that draws when it has no scope of its own.
  static bool draw(Kind kind, uint64_t amount, const std::string& file);
  // The same at `costEach` estimated bytes an item, for items that keep
  // less than the kind's measured cost: a picture's file, which its decoder
  // holds once and no parser copies (1 a byte read), or work weighed
  // against the kind's budget that keeps no bytes at all (0: the weight of
  // an arithmetic-coded picture's bytes).
  static bool draw(Kind kind, uint64_t amount, const std::string& file, uint64_t costEach);
  // The same, for items that every frame renders again: a map's cells, a
  // particle system's slots, a label's letters, a model's vertex lists and
  // meshes. A scene renders them once for every camera, so each camera the
  // load places draws them once more against their kind's budget, when the
  // load's nodes are prepared (prepareNodes): n items under c cameras count
  // (1 + c) × n.
  static bool drawRendered(Kind kind, uint64_t amount);
  static bool drawRendered(Kind kind, uint64_t amount, const std::string& file);
  // A camera the current load places (Camera::prepareInLoad); nothing
  // outside any load.
  static void cameraPlaced();
  // False, refusing the load with one line naming `file`, when `bytes` more
  // held for a moment (a decode at its peak) would pass the total, estimated
  // or measured. Keeps nothing. Outside any load, compared with the total.
  // An empty `file` names the innermost file of the load.
  static bool fitsPeak(uint64_t bytes, const std::string& file);
  // False, refusing the load with a line, when a tree of `file` reaches
  // `depth` (the root is 1) past kMaxTreeDepth.
  static bool withinDepth(uint64_t depth, const std::string& file);
  // Refuses the current load with one line naming `file` and `why` (which
  // reads after "it", e.g. "has more than the budget of 100 scans"), for a
  // limit a reader holds on its own, such as a decoder's. Outside any load,
  // logs the same line. Always false.
  static bool refuseFor(const std::string& file, const std::string& why);
  // Whether the current load has been refused; false outside any load.
  static bool refused();
  // Whether a load is open on this thread.
  static bool active();
  // What is left of `kind` in the current load; the whole budget outside
  // any load.
  static uint64_t remaining(Kind kind);
  // How much of `kind` the current load has drawn; 0 outside any load.
  static uint64_t drawn(Kind kind);
  // The estimated bytes the current load has drawn; 0 outside any load.
  static uint64_t drawnBytes();

  // Nodes made while a load is open, kept to be prepared before it
  // closes (Node's constructor and destructor).
  static void nodeMade(Node* node);
  static void nodeGone(Node* node);

  // Runs `release` when the current load ends refused, after every scope
  // has closed, latest first; drops it when the load succeeds or outside
  // any load. Caches use it to let go of what a refused load put in them.
  static void whenRefused(std::function<void()> release);

  // The parsed form of a file, kept for as long as the current load lasts,
  // so that a file referenced many times in one load is read and checked
  // once. `key` names the reader and the file's canonical path. Outside any
  // load nothing is kept and recall answers null.
  static std::shared_ptr<void> recall(const std::string& key);
  static void remember(const std::string& key, std::shared_ptr<void> parsed);
  template <class T>
  static std::shared_ptr<T> recallAs(const std::string& key) {
    return std::static_pointer_cast<T>(recall(key));
  }
};

}  // namespace kite

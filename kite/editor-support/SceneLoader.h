#pragma once
// kite::SceneLoader turns scene-editor files into live node trees. A .ksb
// file is one FlatBuffers buffer (editor-support/ksb.fbs): it is verified
// first, then its sprite sheets are loaded and its node tree is built
// depth-first, each node by the reader that the object factory holds under
// the node's class name followed by "Reader". The loader applies no node
// property itself; it attaches children in file order and binds widget
// callbacks by name to the innermost callback handler being loaded. A
// "ProjectNode" entry is another .ksb file built in its place, with that
// file's animation running on it, paused at frame 0.
//
// Failures answer null (with a log line for files that cannot be read or
// do not verify); a node whose class has no reader or no options verifier
// is dropped with its subtree.
//
// A file and every file it references (nested layouts, particle lists,
// maps) are one load with one allowance (kite::LoadAllowance): each file
// opens a scope, every node built draws from it, and a load that passes a
// budget, nests too deep or builds a tree deeper than
// LoadAllowance::kMaxTreeDepth (nested roots standing at their reference's
// level) is refused whole: null for the top file, with one log line, and
// nothing of it kept. Each distinct sprite sheet is loaded once per load,
// and each nested file is read, checked and parsed once per load however
// many references build it; each reference still draws what it builds.
//
// A JSON node file (".json", ".ExportJson") is built by loading functions
// registered by class name ("Node", "Sprite", the widget classes, ...) and
// by component type ("ComAudio"); widgets take their options through the
// older UI readers. Text that does not parse, or a node, sheet or component
// missing a value it needs, gives null for that part; a file holding more
// than kMaxJsonNodes nodes or kMaxJsonValues values is not read.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <rapidjson/fwd.h>

#include "base/LoadAllowance.h"
#include "base/Vector.h"

namespace flatbuffers {
class Table;
struct KsbRoot;
struct NodeTree;
}  // namespace flatbuffers

namespace editor {
class NodeReaderProtocol;
namespace timeline {
class ActionTimeline;
}
}  // namespace editor

namespace kite {

class Component;
class Node;
class Ref;

namespace ui {
class Widget;
}

class SceneLoader {
 public:
  // Called with every node created below the root while loading; may be
  // empty.
  using NodeLoadCallback = std::function<void(Ref*)>;

  // The editor build whose .ksb layout this loader reads; nothing compares
  // it with a file.
  static constexpr const char* kBuildIdentifier = "2.1.0.0";

  // Made on first use (registering the readers by name) and never destroyed.
  static SceneLoader* getInstance();

  // By the text after the last "." (the whole name without one), compared
  // exactly: "ksb" loads a .ksb file, "json" and "ExportJson" a JSON node
  // file; anything else gives null.
  Node* createNode(const std::string& filename);

  Node* createNodeWithFlatBuffersFile(const std::string& filename);
  // Loads the file, then pops the callback handler its root pushed.
  Node* createNodeWithFlatBuffersFile(const std::string& filename, const NodeLoadCallback& callback);
  Node* nodeWithFlatBuffersFile(const std::string& filename, const NodeLoadCallback& callback);
  // The tree of a whole .ksb buffer held in memory: verified, sprite sheets
  // loaded, then built. The file path reads the file and comes here.
  Node* nodeWithFlatBuffersBuffer(const uint8_t* bytes, size_t size, const NodeLoadCallback& callback);
  // One node of a verified buffer and, recursively, its children.
  Node* nodeWithFlatBuffers(const flatbuffers::NodeTree* nodeTree, const NodeLoadCallback& callback);

  // A fresh copy of the animation stored in a scene-editor file, by the
  // suffix rule of createNode: "ksb" reads the .ksb action, "json" and
  // "ExportJson" the JSON one; anything else, or a file without one, gives
  // null.
  editor::timeline::ActionTimeline* createTimeline(const std::string& filename);

  // What one JSON node file may hold; a file past either is refused whole,
  // with a log line, before anything of it is built or cached. Every node
  // becomes a live node of a kilobyte or more (a widget several); a busy
  // screen has a few hundred, and 4,096 build in well under a second.
  static constexpr size_t kMaxJsonNodes = 4096;
  // JSON values of every kind, timeline frames included: the parsed
  // document keeps some 16 to 32 bytes for each, and the file is parsed
  // twice (nodes, then timeline). A screen with a long timeline holds tens
  // of thousands.
  static constexpr size_t kMaxJsonValues = size_t{1} << 20;

  // The root of a JSON node file, or null. Its folder becomes the base path
  // of its images and the older UI readers' file path.
  Node* createNodeFromJson(const std::string& filename);
  // Builds the file's text and hands the text to the timeline cache.
  Node* loadNodeWithFile(const std::string& filename);
  // The tree of a JSON text (its sprite sheets loaded first), or null.
  Node* loadNodeWithContent(const std::string& content);
  // One node object with its components and children, or null.
  Node* loadNode(const rapidjson::Value& json);
  Component* loadComponent(const rapidjson::Value& json);
  // Applies the common keys of an options object.
  void initNode(Node* node, const rapidjson::Value& options);

  // The loaders of the node-loader table, each given the options object.
  Node* loadSimpleNode(const rapidjson::Value& options);
  Node* loadSubGraph(const rapidjson::Value& options);
  Node* loadSprite(const rapidjson::Value& options);
  Node* loadParticle(const rapidjson::Value& options);
  Node* loadTMXTiledMap(const rapidjson::Value& options);
  Node* loadWidget(const rapidjson::Value& options);
  // The loader of the component-loader table's "ComAudio".
  Component* loadComAudio(const rapidjson::Value& json);

  // One of the 18 widget class names of JSON node files.
  static bool isWidget(const std::string& name);
  // Whether the object factory makes a widget under `name`.
  static bool isCustomWidget(const std::string& name);
  // The reader class of a widget's own class; "" for null.
  static std::string getWidgetReaderClassName(ui::Widget* widget);

  // True when `handler` supplied a callback of `callbackType` ("Click",
  // "Touch" or "Event") under `callbackName` and it was set on `sender`.
  bool bindCallback(const std::string& callbackName, const std::string& callbackType, ui::Widget* sender,
                    Node* handler);

  // The current name of an old editor class ("Panel" is "Layout", ...);
  // other names come back unchanged.
  static std::string getGUIClassName(const std::string& name);
  // The class a node's options table belongs to: "ProjectNode" and
  // "SimpleAudio" as they stand, else the current name of the custom class
  // when there is one, of the class otherwise.
  static std::string optionsClassName(const flatbuffers::NodeTree* nodeTree);

  // The innermost callback handler being loaded, or null.
  Node* getCurrentCallbackHandler() const { return _callbackHandlers.empty() ? nullptr : _callbackHandlers.back(); }
  ssize_t getCallbackHandlerCount() const { return _callbackHandlers.size(); }

 private:
  // How the nodes of one class (as a file names it) are built, found once
  // per build.
  struct ClassEntry {
    enum class Kind { READER, PROJECT_NODE, SIMPLE_AUDIO };
    std::string optionsClass;
    Kind kind = Kind::READER;
    bool verified = false;                         // the class has an options verifier
    editor::NodeReaderProtocol* reader = nullptr;  // for Kind::READER; null when none
  };

  // One level of the tree being built while in scope; a nested file's root
  // takes the level of the reference it stands in for (step -1 around it).
  class TreeLevel {
   public:
    explicit TreeLevel(int* depth, int step = 1) : _depth(depth), _step(step) { *_depth += _step; }
    ~TreeLevel() { *_depth -= _step; }
    TreeLevel(const TreeLevel&) = delete;
    TreeLevel& operator=(const TreeLevel&) = delete;

   private:
    int* _depth;
    int _step;
  };

  // A class met in a buffer, by the places of its two names in it.
  using ClassKey = std::pair<const void*, const void*>;
  struct ClassKeyHash {
    size_t operator()(const ClassKey& key) const {
      return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
    }
  };

  struct JsonLayout;

  // Keeps a file on the list of files being built while in scope.
  class FileBeingLoaded {
   public:
    FileBeingLoaded(std::vector<std::string>* files, const std::string& fullPath) : _files(files) {
      _files->push_back(fullPath);
    }
    ~FileBeingLoaded() { _files->pop_back(); }
    FileBeingLoaded(const FileBeingLoaded&) = delete;
    FileBeingLoaded& operator=(const FileBeingLoaded&) = delete;

   private:
    std::vector<std::string>* _files;
  };

  // One file of a load while in scope: its allowance scope, and what the
  // loader must take back when the load is refused.
  class FileScope {
   public:
    FileScope(SceneLoader* loader, const std::string& file);
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

    bool ok() const { return _scope.ok(); }
    // `root` while the load stands; otherwise null, with the callback
    // handlers this file pushed dropped.
    Node* finish(Node* root);

   private:
    SceneLoader* _loader;
    LoadAllowance::Scope _scope;
    ssize_t _handlers;
  };

  using JsonNodeLoader = Node* (SceneLoader::*)(const rapidjson::Value&);
  using JsonComponentLoader = Component* (SceneLoader::*)(const rapidjson::Value&);

  SceneLoader();
  void init();
  const ClassEntry& classEntry(const flatbuffers::NodeTree* nodeTree);

  // The root of a buffer whose tree verifies and is there; null, with a
  // line naming `source`, otherwise.
  static const flatbuffers::KsbRoot* verifiedLayout(const uint8_t* bytes, size_t size, const std::string& source);
  // The tree of a verified root; the sheets are loaded on a file's first
  // build in a load.
  Node* buildLayout(const flatbuffers::KsbRoot* root, const NodeLoadCallback& callback, bool firstBuild);
  // Counts and parses a JSON node text, logging with `path`.
  static void parseJsonLayout(JsonLayout* layout, const std::string& content, const std::string& path);
  Node* buildJsonLayout(const JsonLayout& layout, bool firstBuild);
  // The file whose tree is being built, for log lines.
  std::string fileBeingBuilt() const;
  Node* nodeWithReader(editor::NodeReaderProtocol* reader, const flatbuffers::Table* options);
  Node* simpleAudioNode(const flatbuffers::Table* options);
  // A nested .ksb file with its animation paused at frame 0, or an empty
  // node when the file is missing, unreadable or already being loaded;
  // either way with the project node's own properties.
  Node* projectNode(const flatbuffers::Table* options, const NodeLoadCallback& callback);
  void attachChild(Node* parent, Node* child);
  // attachChild for views; other widget children of older files move from
  // their parent's anchor point to its origin.
  void attachJsonChild(Node* parent, Node* child);
  bool isFileLoading(const std::string& fullPath) const;
  // Says once a load that `fileName` (at `fullPath`) nests itself: a file
  // may name itself thousands of times.
  void tellNestsItself(const std::string& fullPath, const std::string& fileName) const;
  // Loads a sprite sheet unless this load has tried it already: a sheet
  // that cannot be loaded is not tried again for each entry naming it.
  void addSheetOnce(const std::string& plist, const std::string& image);

  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Nodes implementing editor::WidgetCallBackHandlerProtocol, in order of
  // creation; the last one is the current handler.
  Vector<Node*> _callbackHandlers;
  // Kept while a buffer is built (registrations do not change meanwhile),
  // cleared before the next; the buffers of a load live until it ends.
  std::unordered_map<ClassKey, ClassEntry, ClassKeyHash> _classEntries;
  int _buildDepth = 0;
  // The level of the node being built, JSON and .ksb alike, the root 1.
  int _treeDepth = 0;
  // Full paths of the files being built, outermost first: a nested file
  // naming one of them would never end.
  std::vector<std::string> _filesLoading;
  // The sprite sheets (list, then image) this load has tried; cleared when
  // a load begins.
  std::set<std::pair<std::string, std::string>> _sheetsTried;

  std::unordered_map<std::string, JsonNodeLoader> _jsonNodeLoaders;
  std::unordered_map<std::string, JsonComponentLoader> _jsonComponentLoaders;
  // The folder of the JSON file being loaded, ending in "/" (or empty), and
  // its "kiteVersion" text.
  std::string _jsonBasePath;
  std::string _jsonEngineVersion;
};

}  // namespace kite

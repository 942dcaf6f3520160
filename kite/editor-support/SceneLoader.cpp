#include "editor-support/SceneLoader.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "2d/SpriteFrameCache.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "editor-support/ArmatureNodeReader.h"
#include "editor-support/BoneNodeReader.h"
#include "editor-support/ComAudio.h"
#include "editor-support/ComAudioReader.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/Node3DReader.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/OncePerLoad.h"
#include "editor-support/ProjectNodeReader.h"
#include "editor-support/SkeletonNodeReader.h"
#include "editor-support/Particle3DReader.h"
#include "editor-support/Sprite3DReader.h"
#include "editor-support/UserCameraReader.h"
#include "editor-support/WidgetCallBackHandlerProtocol.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "platform/FileUtils.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Widget.h"

namespace kite {

namespace scene_loader_detail {

// The readers the loader knows by name beyond the serializer's basic ones,
// in registration order. A reader fills in its creator when it exists;
// until then its row registers nothing.
const editor::FlatBuffersSerialize::ReaderRegistration kFurtherReaders[] = {
    {"ArmatureNodeReader", &ArmatureNodeReader::createInstance},
    {"Node3DReader", &editor::Node3DReader::createInstance},
    {"Sprite3DReader", &editor::Sprite3DReader::createInstance},
    {"UserCameraReader", &editor::UserCameraReader::createInstance},
    {"Particle3DReader", &editor::Particle3DReader::createInstance},
    {"BoneNodeReader", &BoneNodeReader::createInstance},
    {"SkeletonNodeReader", &SkeletonNodeReader::createInstance},
};

const char* const kReaderSuffix = "Reader";

// A .ksb layout of the current load: its bytes, and its root once it
// verifies (null when it cannot be read or does not verify).
struct KsbLayout {
  std::shared_ptr<const Data> bytes;
  const flatbuffers::KsbRoot* root = nullptr;
};

// The text after the last ".", or the whole name without one.
std::string fileSuffix(const std::string& filename) {
  const size_t dot = filename.rfind('.');
  return dot == std::string::npos ? filename : filename.substr(dot + 1);
}

}  // namespace scene_loader_detail

SceneLoader* SceneLoader::getInstance() {
  static SceneLoader* instance = [] {
    auto* loader = new SceneLoader();
    loader->init();
    return loader;
  }();
  return instance;
}

SceneLoader::SceneLoader() {
  editor::FlatBuffersSerialize::registerBasicReaders();
  editor::FlatBuffersSerialize::registerReaders(scene_loader_detail::kFurtherReaders,
                                                std::size(scene_loader_detail::kFurtherReaders));
}

SceneLoader::FileScope::FileScope(SceneLoader* loader, const std::string& file)
    : _loader(loader), _scope(file), _handlers(loader->getCallbackHandlerCount()) {
  if (_scope.isTop()) _loader->_sheetsTried.clear();
}

Node* SceneLoader::FileScope::finish(Node* root) {
  // The top file's tree builds its first frames before the load decides.
  if (root != nullptr && _scope.prepareNodes()) return root;
  if (root == nullptr) return nullptr;
  // Nested timelines already run on nodes of the refused tree: the action
  // manager would keep them for good.
  root->cleanup();
  // The handlers are nodes of the refused tree; the enclosing file's is
  // current again.
  while (_loader->getCallbackHandlerCount() > _handlers) _loader->_callbackHandlers.popBack();
  return nullptr;
}

void SceneLoader::addSheetOnce(const std::string& plist, const std::string& image) {
  if (!_sheetsTried.emplace(plist, image).second) return;
  if (image.empty()) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
  } else {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, image);
  }
}

Node* SceneLoader::createNode(const std::string& filename) {
  const std::string suffix = scene_loader_detail::fileSuffix(filename);
  if (suffix == "ksb") return createNodeWithFlatBuffersFile(filename);
  if (suffix == "json" || suffix == "ExportJson") return createNodeFromJson(filename);
  return nullptr;
}

Node* SceneLoader::createNodeWithFlatBuffersFile(const std::string& filename) {
  return createNodeWithFlatBuffersFile(filename, NodeLoadCallback());
}

Node* SceneLoader::createNodeWithFlatBuffersFile(const std::string& filename, const NodeLoadCallback& callback) {
  Node* root = nodeWithFlatBuffersFile(filename, callback);
  // The file's own handler served its widgets; the enclosing file's handler
  // is current again.
  if (dynamic_cast<editor::WidgetCallBackHandlerProtocol*>(root) != nullptr && !_callbackHandlers.empty()) {
    _callbackHandlers.popBack();
  }
  return root;
}

Node* SceneLoader::nodeWithFlatBuffersFile(const std::string& filename, const NodeLoadCallback& callback) {
  FileScope scope(this, filename);
  if (!scope.ok()) return nullptr;
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
  // Read and verified once per load; every reference builds from the same
  // bytes, held until the load ends.
  const std::string key =
      "SceneLoader.ksb:" + (fullPath.empty() ? filename : editor::OncePerLoad::canonicalPath(fullPath));
  auto layout = LoadAllowance::recallAs<scene_loader_detail::KsbLayout>(key);
  const bool firstBuild = layout == nullptr;
  if (firstBuild) {
    layout = std::make_shared<scene_loader_detail::KsbLayout>();
    layout->bytes = editor::OncePerLoad::ksbBytes(fullPath);
    if (layout->bytes->isNull()) {
      // A read the load refused has said why in the load's one line.
      if (!LoadAllowance::refused()) log("SceneLoader: cannot read \"%s\"", filename.c_str());
    } else {
      layout->root = verifiedLayout(layout->bytes->getBytes(), static_cast<size_t>(layout->bytes->getSize()), filename);
    }
    LoadAllowance::remember(key, layout);
  }
  if (layout->root == nullptr) return scope.finish(nullptr);
  const FileBeingLoaded loading(&_filesLoading, fullPath);
  return scope.finish(buildLayout(layout->root, callback, firstBuild));
}

Node* SceneLoader::nodeWithFlatBuffersBuffer(const uint8_t* bytes, size_t size, const NodeLoadCallback& callback) {
  FileScope scope(this, "buffer");
  if (!scope.ok()) return nullptr;
  const flatbuffers::KsbRoot* root = verifiedLayout(bytes, size, "buffer");
  return scope.finish(root != nullptr ? buildLayout(root, callback, true) : nullptr);
}

const flatbuffers::KsbRoot* SceneLoader::verifiedLayout(const uint8_t* bytes, size_t size, const std::string& source) {
  const flatbuffers::KsbRoot* root = editor::KsbVerifier::verifyNodeTree(bytes, size);
  if (root == nullptr) {
    log("SceneLoader: \"%s\" is not a valid .ksb file", source.c_str());
    return nullptr;
  }
  if (root->nodeTree() == nullptr) {
    log("SceneLoader: \"%s\" has no node tree", source.c_str());
    return nullptr;
  }
  return root;
}

Node* SceneLoader::buildLayout(const flatbuffers::KsbRoot* root, const NodeLoadCallback& callback, bool firstBuild) {
  // Readers look frames up by name while the tree is built. Every entry
  // counts against the load, a repeated one too; a file built again in the
  // same load has had its sheets tried.
  const auto* textures = root->textures();
  for (uint32_t i = 0; firstBuild && i < editor::ksb::size(textures); ++i) {
    if (!LoadAllowance::draw(LoadAllowance::Kind::VALUES, 1)) return nullptr;
    addSheetOnce(editor::ksb::str(textures->Get(i)), std::string());
  }
  if (_buildDepth == 0) _classEntries.clear();
  ++_buildDepth;
  Node* node = nodeWithFlatBuffers(root->nodeTree(), callback);
  --_buildDepth;
  return node;
}

const SceneLoader::ClassEntry& SceneLoader::classEntry(const flatbuffers::NodeTree* nodeTree) {
  // Outside a build nothing is kept: registrations may change between calls.
  if (_buildDepth == 0) _classEntries.clear();
  // By the names' places in the buffer: one lookup per node however many
  // classes a file names and however long their names are.
  const ClassKey key{nodeTree->classname(), nodeTree->customClassName()};
  const auto known = _classEntries.find(key);
  if (known != _classEntries.end()) return known->second;
  ClassEntry entry;
  entry.optionsClass = optionsClassName(nodeTree);
  entry.verified = editor::KsbVerifier::getOptionsVerify(entry.optionsClass) != nullptr;
  if (entry.optionsClass == "ProjectNode") {
    entry.kind = ClassEntry::Kind::PROJECT_NODE;
  } else if (entry.optionsClass == "SimpleAudio") {
    entry.kind = ClassEntry::Kind::SIMPLE_AUDIO;
  } else if (entry.verified) {
    Ref* object = ObjectFactory::getInstance()->createObject(entry.optionsClass + scene_loader_detail::kReaderSuffix);
    entry.reader = editor::toNodeReader(object);
  }
  return _classEntries.emplace(key, std::move(entry)).first->second;
}

Node* SceneLoader::nodeWithFlatBuffers(const flatbuffers::NodeTree* nodeTree, const NodeLoadCallback& callback) {
  if (nodeTree == nullptr) return nullptr;
  const TreeLevel level(&_treeDepth);
  // The file is named only past the depth: naming it costs a copy a node.
  if (static_cast<uint64_t>(_treeDepth) > LoadAllowance::kMaxTreeDepth &&
      !LoadAllowance::withinDepth(static_cast<uint64_t>(_treeDepth), fileBeingBuilt())) {
    return nullptr;
  }
  // Copied out: building may add entries.
  const ClassEntry& entry = classEntry(nodeTree);
  const ClassEntry::Kind kind = entry.kind;
  // Every node counts as it is made; a refused load builds nothing more.
  if (LoadAllowance::refused()) return nullptr;
  editor::NodeReaderProtocol* const reader = entry.reader;
  // Only tables verified as their class's layout are handed to a reader.
  if (!entry.verified) {
    log("SceneLoader: no options verifier for class \"%s\"; node dropped", entry.optionsClass.c_str());
    return nullptr;
  }
  const flatbuffers::Table* options = editor::ksb::optionsData(nodeTree);
  if (options == nullptr) {
    log("SceneLoader: a node of class \"%s\" has no options; node dropped", entry.optionsClass.c_str());
    return nullptr;
  }

  Node* node = nullptr;
  switch (kind) {
    case ClassEntry::Kind::PROJECT_NODE:
      node = projectNode(options, callback);
      break;
    case ClassEntry::Kind::SIMPLE_AUDIO:
      node = simpleAudioNode(options);
      break;
    case ClassEntry::Kind::READER:
      node = nodeWithReader(reader, options);
      break;
  }
  if (node == nullptr || LoadAllowance::refused()) return nullptr;

  const auto* children = nodeTree->children();
  for (uint32_t i = 0; i < editor::ksb::size(children) && !LoadAllowance::refused(); ++i) {
    Node* child = nodeWithFlatBuffers(children->Get(i), callback);
    if (child == nullptr) continue;
    attachChild(node, child);
    // Also for a child the parent did not take.
    if (callback) callback(child);
  }
  return node;
}

Node* SceneLoader::nodeWithReader(editor::NodeReaderProtocol* reader, const flatbuffers::Table* options) {
  if (reader == nullptr) return nullptr;
  Node* node = reader->createNodeWithFlatBuffers(options);
  if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
    bindCallback(widget->getCallbackName(), widget->getCallbackType(), widget, getCurrentCallbackHandler());
  }
  // Widgets created from here on, its own descendants included, bind to it.
  if (dynamic_cast<editor::WidgetCallBackHandlerProtocol*>(node) != nullptr) _callbackHandlers.pushBack(node);
  return node;
}

Node* SceneLoader::simpleAudioNode(const flatbuffers::Table* options) {
  Node* node = Node::create();
  editor::ComAudioReader* reader = editor::ComAudioReader::getInstance();
  if (node == nullptr || reader == nullptr) return node;
  if (Component* audio = reader->createComAudioWithFlatBuffers(options)) {
    node->addComponent(audio);
    reader->setPropsWithFlatBuffers(node, options);
  }
  return node;
}

Node* SceneLoader::projectNode(const flatbuffers::Table* options, const NodeLoadCallback& callback) {
  const auto* projectOptions = editor::ksb::as<flatbuffers::ProjectNodeOptions>(options);
  const std::string fileName = editor::ksb::str(projectOptions->fileName());
  FileUtils* fileUtils = FileUtils::getInstance();

  Node* node = nullptr;
  editor::timeline::ActionTimeline* action = nullptr;
  if (!fileName.empty() && editor::OncePerLoad::fileExists(fileName)) {
    const std::string fullPath = fileUtils->fullPathForFilename(fileName);
    if (isFileLoading(fullPath)) {
      tellNestsItself(fullPath, fileName);
    } else {
      {
        // The nested root stands at the project node's level.
        const TreeLevel standIn(&_treeDepth, -1);
        node = createNodeWithFlatBuffersFile(fileName, callback);
      }
      // The whole load is refused: nothing more of it is built.
      if (LoadAllowance::refused()) return nullptr;
      editor::timeline::ActionTimelineCache* cache = editor::timeline::ActionTimelineCache::getInstance();
      if (node != nullptr && cache != nullptr) action = cache->createActionWithFlatBuffersFile(fileName);
      if (LoadAllowance::refused()) return nullptr;
    }
  }
  if (node == nullptr) node = Node::create();
  if (node == nullptr || LoadAllowance::refused()) return nullptr;

  // The project node's own name, position and the rest over the nested root's.
  editor::ProjectNodeReader::getInstance()->setPropsWithFlatBuffers(node, options);
  if (action != nullptr) {
    action->setTimeSpeed(projectOptions->innerActionSpeed());
    node->runAction(action);
    action->gotoFrameAndPause(0);
  }
  return node;
}

std::string SceneLoader::fileBeingBuilt() const {
  return _filesLoading.empty() ? std::string("buffer") : _filesLoading.back();
}

bool SceneLoader::isFileLoading(const std::string& fullPath) const {
  return std::find(_filesLoading.begin(), _filesLoading.end(), fullPath) != _filesLoading.end();
}

void SceneLoader::tellNestsItself(const std::string& fullPath, const std::string& fileName) const {
  const std::string key = "SceneLoader.nestsItself:" + fullPath;
  if (LoadAllowance::recall(key) != nullptr) return;
  LoadAllowance::remember(key, std::make_shared<bool>(true));
  log("SceneLoader: \"%s\" nests itself; left empty", fileName.c_str());
}

void SceneLoader::attachChild(Node* parent, Node* child) {
  // Pages must be layouts and list items widgets; others are left out.
  if (auto* pageView = dynamic_cast<ui::PageView*>(parent)) {
    if (auto* page = dynamic_cast<ui::Layout*>(child)) pageView->addPage(page);
  } else if (auto* listView = dynamic_cast<ui::ListView*>(parent)) {
    if (auto* item = dynamic_cast<ui::Widget*>(child)) listView->pushBackCustomItem(item);
  } else {
    parent->addChild(child);
  }
}

editor::timeline::ActionTimeline* SceneLoader::createTimeline(const std::string& filename) {
  const std::string suffix = scene_loader_detail::fileSuffix(filename);
  editor::timeline::ActionTimelineCache* cache = editor::timeline::ActionTimelineCache::getInstance();
  if (cache == nullptr) return nullptr;
  if (suffix == "ksb") return cache->createActionWithFlatBuffersFile(filename);
  if (suffix == "json" || suffix == "ExportJson") return cache->createActionFromJson(filename);
  return nullptr;
}

bool SceneLoader::bindCallback(const std::string& callbackName, const std::string& callbackType, ui::Widget* sender,
                               Node* handler) {
  auto* protocol = dynamic_cast<editor::WidgetCallBackHandlerProtocol*>(handler);
  if (protocol == nullptr || sender == nullptr) return false;
  if (callbackType == "Click") {
    ui::Widget::ClickCallback callback = protocol->locateClickCallback(callbackName);
    if (!callback) return false;
    sender->addClickEventListener(callback);
    return true;
  }
  if (callbackType == "Touch") {
    ui::Widget::TouchCallback callback = protocol->locateTouchCallback(callbackName);
    if (!callback) return false;
    sender->addTouchEventListener(callback);
    return true;
  }
  if (callbackType == "Event") {
    ui::Widget::EventCallback callback = protocol->locateEventCallback(callbackName);
    if (!callback) return false;
    sender->addWidgetEventListener(callback);
    return true;
  }
  return false;
}

std::string SceneLoader::getGUIClassName(const std::string& name) {
  if (name == "Panel") return "Layout";
  if (name == "TextArea" || name == "Label") return "Text";
  if (name == "TextButton") return "Button";
  if (name == "LabelAtlas") return "TextAtlas";
  if (name == "LabelBMFont") return "TextBMFont";
  return name;
}

std::string SceneLoader::optionsClassName(const flatbuffers::NodeTree* nodeTree) {
  const std::string className = editor::ksb::str(nodeTree->classname());
  // Built by the loader itself, whatever their custom class.
  if (className == "ProjectNode" || className == "SimpleAudio") return className;
  const flatbuffers::String* customClassName = nodeTree->customClassName();
  return getGUIClassName(editor::ksb::isEmpty(customClassName) ? className : editor::ksb::str(customClassName));
}

}  // namespace kite

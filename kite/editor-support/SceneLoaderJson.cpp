// The JSON node files of kite::SceneLoader: the loader tables, the file and
// text entry points, and one loading function per node class.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TMXTiledMap.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "editor-support/ComAudio.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/GUIReader.h"
#include "editor-support/JsonLayoutCensus.h"
#include "editor-support/OncePerLoad.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/WidgetPropertiesReader0300.h"
#include "editor-support/WidgetReaderProtocol.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "platform/DocumentCensus.h"
#include "platform/FileUtils.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Widget.h"

namespace kite {

namespace scene_loader_json_detail {

// Every name here is sent to loadWidget by init and answers true in isWidget. Old and current
// names both appear, such as "Panel" and "Layout", so files from either editor era find a loader.
const char* const kJsonWidgetClassNames[] = {
    "LabelAtlas", "LabelBMFont", "Panel",      "Button",    "CheckBox", "ImageView",
    "TextAtlas",  "TextBMFont",  "Text",       "LoadingBar", "TextField", "Slider",
    "Layout",     "ScrollView",  "ListView",   "PageView",  "Widget",   "Label",
};

// Files of this version place widget children from their parent's origin
// already.
const char* const kOriginPlacedVersion = "3.x";

// Given as the stack capacity of every rapidjson::Document built here, both the layout document
// and a custom widget's options.
constexpr size_t kJsonParseStackCapacity = 1024;
// Iterative parsing keeps deep nesting in the parser's own stack rather than in C++ recursion.
constexpr unsigned kJsonParseFlags = rapidjson::kParseIterativeFlag;

// The folder part of a file name with its "/", or "" without one.
std::string jsonFolderOf(const std::string& filename) {
  // For example, "ui/menu.json" gives "ui/", and "menu.json" gives "". Callers prepend the result
  // to image and sheet names, so the trailing "/" is kept.
  const size_t slash = filename.rfind('/');
  return slash == std::string::npos ? std::string() : filename.substr(0, slash + 1);
}

// Null is passed as the fallback, so a missing key reaches the caller as null.
const char* jsonText(const rapidjson::Value& json, const char* key) {
  return editor::DictionaryHelper::getInstance()->getStringValueJson(json, key, nullptr);
}

// The name of the node file being read, for log lines.
std::string jsonFileBeingLoaded(const std::vector<std::string>& filesLoading) {
  // Text passed to loadNodeWithContent outside any file is named by this generic label in log
  // lines.
  return filesLoading.empty() ? std::string("JSON node text") : filesLoading.back();
}

// False, with a log line, when the text holds more nodes than a JSON node
// file may, more values than one file may, or more than the load has left.
// Text that does not parse is left to the parser's own report.
bool jsonWithinLimits(const std::string& content, const std::string& path) {
  // The value cap is the smaller of the per-file limit and what the whole load has left. For
  // example, 2^20 per file with 5,000 left in the load gives 5,000.
  const size_t valueLimit =
      static_cast<size_t>(std::min<uint64_t>(SceneLoader::kMaxJsonValues, DocumentCensus::valuesLeft()));
  // Counting runs on the raw text before any document exists, so a refused file never costs a
  // parse.
  const JsonLayoutCensus census = countJsonLayout(content, valueLimit, SceneLoader::kMaxJsonNodes);
  if (census.nodes > SceneLoader::kMaxJsonNodes) {
    log("SceneLoader: %s holds more than the %zu nodes allowed; not read", path.c_str(), SceneLoader::kMaxJsonNodes);
    return false;
  }
  // The per-file value cap is tested here. The load-wide remainder is left to
  // DocumentCensus::admit, which also gets the path for its log.
  if (census.values > SceneLoader::kMaxJsonValues) {
    log("SceneLoader: %s holds more than the %zu JSON values allowed; not read", path.c_str(),
        SceneLoader::kMaxJsonValues);
    return false;
  }
  return DocumentCensus::admit(census.values, path);
}

// The values below `tree` and the bytes of its strings, walked with an
// explicit stack.
void measureTree(const rapidjson::Value& tree, uint64_t* values, uint64_t* bytes) {
  // An explicit stack is used because an iteratively parsed tree may nest deeper than C++
  // recursion could follow.
  std::vector<const rapidjson::Value*> pending{&tree};
  while (!pending.empty()) {
    const rapidjson::Value* value = pending.back();
    pending.pop_back();
    // Containers count as values too, but member names are neither counted nor measured. For
    // example, {"a":"xy"} gives 2 values and 2 bytes.
    ++*values;
    if (value->IsString()) {
      *bytes += value->GetStringLength();
    } else if (value->IsObject()) {
      for (const auto& member : value->GetObject()) pending.push_back(&member.value);
    } else if (value->IsArray()) {
      for (const auto& element : value->GetArray()) pending.push_back(&element);
    }
  }
}

}  // namespace scene_loader_json_detail

// A JSON node text of the current load, counted and parsed once however
// many nested references build it.
struct SceneLoader::JsonLayout {
  // Kept for the timeline cache.
  std::string content;
  // Within its counts: its timeline may be read too.
  bool admitted = false;
  // A null allocator here means the document uses its own.
  rapidjson::Document document{nullptr, scene_loader_json_detail::kJsonParseStackCapacity};
  // Null when the text is refused or does not parse.
  const rapidjson::Value* nodeTree = nullptr;
  // Copied into _jsonEngineVersion on every build, since attachJsonChild decides child placement
  // by it.
  std::string engineVersion;
  // What building the tree again walks and copies: its values and the
  // bytes of its strings, drawn by every reference after the first.
  uint64_t treeValues = 0;
  // Both totals are measured once, at parse time. Each later reference draws them from the
  // allowance instead of walking the tree again first.
  uint64_t treeBytes = 0;
};

// After this, nodeTree is non-null only when the text was admitted and parsed. A text that was
// admitted but failed to parse keeps admitted true, so its content still goes on to the timeline
// cache.
void SceneLoader::parseJsonLayout(JsonLayout* layout, const std::string& content, const std::string& path) {
  using namespace scene_loader_json_detail;
  layout->admitted = jsonWithinLimits(content, path);
  // The document stays empty when refused, so nothing past the counts is ever parsed.
  if (!layout->admitted) return;
  layout->document.Parse<kJsonParseFlags>(content.data(), content.size());
  if (layout->document.HasParseError()) {
    log("SceneLoader: JSON node text does not parse (error %d at %zu)",
        static_cast<int>(layout->document.GetParseError()), layout->document.GetErrorOffset());
    return;
  }
  const char* version = jsonText(layout->document, "kiteVersion");
  // A missing version becomes "", which is not kOriginPlacedVersion, so such a file gets the older
  // child placement.
  layout->engineVersion = version != nullptr ? version : "";
  // The pointer refers into the document, so it stays valid exactly as long as the JsonLayout that
  // owns both.
  layout->nodeTree = &editor::DictionaryHelper::getInstance()->getSubDictionaryJson(layout->document, "nodeTree");
  measureTree(*layout->nodeTree, &layout->treeValues, &layout->treeBytes);
}

Node* SceneLoader::buildJsonLayout(const JsonLayout& layout, bool firstBuild) {
  // This is set before any node is built, because each attachJsonChild call below reads it.
  _jsonEngineVersion = layout.engineVersion;
  // Readers look frames up by name while the tree is built; a file built
  // again in the same load has had its sheets tried.
  editor::DictionaryHelper* dict = editor::DictionaryHelper::getInstance();
  // A repeat build skips the sheet loop entirely, since its sheets were already tried in this
  // load.
  const int sheetCount = firstBuild ? dict->getArrayCountJson(layout.document, "textures") : 0;
  for (int i = 0; i < sheetCount; ++i) {
    const auto index = static_cast<uint32_t>(i);
    const char* plist = dict->getStringValueFromArrayJson(layout.document, "textures", index, nullptr);
    const char* image = dict->getStringValueFromArrayJson(layout.document, "texturesPng", index, nullptr);
    // The two arrays are read by the same index. A missing entry in either skips that sheet only,
    // and the rest still load.
    if (plist == nullptr || image == nullptr) {
      log("SceneLoader: sprite sheet %d of a JSON node file lacks its list or image; skipped", i);
      continue;
    }
    // Both names are relative to the file's folder. addSheetOnce also skips sheets already tried
    // by other files of the load.
    addSheetOnce(_jsonBasePath + plist, _jsonBasePath + image);
  }
  // The root goes through loadNode like any child, so it takes depth 1 and draws from the
  // allowance.
  return loadNode(*layout.nodeTree);
}

// Registration is by exact class name. A name missing from either table makes loadNode or
// loadComponent drop that node or component.
void SceneLoader::init() {
  _jsonNodeLoaders["Node"] = &SceneLoader::loadSimpleNode;
  _jsonNodeLoaders["SubGraph"] = &SceneLoader::loadSubGraph;
  _jsonNodeLoaders["Sprite"] = &SceneLoader::loadSprite;
  _jsonNodeLoaders["Particle"] = &SceneLoader::loadParticle;
  _jsonNodeLoaders["TMXTiledMap"] = &SceneLoader::loadTMXTiledMap;
  for (const char* name : scene_loader_json_detail::kJsonWidgetClassNames) {
    _jsonNodeLoaders[name] = &SceneLoader::loadWidget;
  }
  _jsonComponentLoaders["ComAudio"] = &SceneLoader::loadComAudio;
}

// The base path and the GUI reader's path are set before loading, because loadSprite, loadWidget
// and the sheet loop all read them while the tree is built.
Node* SceneLoader::createNodeFromJson(const std::string& filename) {
  _jsonBasePath = scene_loader_json_detail::jsonFolderOf(filename);
  if (editor::GUIReader* gui = editor::GUIReader::getInstance()) gui->setFilePath(_jsonBasePath);
  return loadNodeWithFile(filename);
}

Node* SceneLoader::loadNodeWithFile(const std::string& filename) {
  FileUtils* fileUtils = FileUtils::getInstance();
  const std::string fullPath = fileUtils->fullPathForFilename(filename);
  // An unreadable file returns before any FileScope opens, so it draws nothing and cannot refuse
  // the load.
  if (fullPath.empty() || !editor::OncePerLoad::fileExists(fullPath)) {
    log("SceneLoader: cannot read \"%s\"", filename.c_str());
    return nullptr;
  }
  // The scope is named by the file name as given, not its full path.
  FileScope scope(this, filename);
  if (!scope.ok()) return nullptr;
  // Read, counted and parsed once per load. A file built again walks and
  // copies its tree again: those values and bytes count each time.
  const std::string key = "SceneLoader.json:" + editor::OncePerLoad::canonicalPath(fullPath);
  // This returns null the first time this load sees the file, and the shared layout on every later
  // reference.
  auto layout = LoadAllowance::recallAs<JsonLayout>(key);
  const bool firstBuild = layout == nullptr;
  if (firstBuild) {
    layout = std::make_shared<JsonLayout>();
    // Bounded read of the file's text.
    layout->content = fileUtils->getBoundedStringFromFile(fullPath, FileUtils::kMaxStructuredFileSize);
    parseJsonLayout(layout.get(), layout->content, fullPath);
    // The layout is remembered even when refused or unparsed. Later references then skip reading
    // and build nothing, since nodeTree stays null.
    LoadAllowance::remember(key, layout);
  } else if (layout->nodeTree != nullptr &&
             (!LoadAllowance::draw(LoadAllowance::Kind::VALUES, layout->treeValues) ||
              !LoadAllowance::draw(LoadAllowance::Kind::BYTES, layout->treeBytes))) {
    // A repeat build that cannot afford its tree refuses here, before anything is built. If the
    // values draw fails, the bytes draw is never attempted.
    return scope.finish(nullptr);
  }
  Node* root = nullptr;
  if (layout->nodeTree != nullptr) {
    // While this scope lives, the full path sits on _filesLoading, so a SubGraph naming this file
    // is caught by isFileLoading. It is popped before the timeline step.
    const FileBeingLoaded loading(&_filesLoading, fullPath);
    root = buildJsonLayout(*layout, firstBuild);
  }
  // A refused load leaves no timeline behind, nor does a text past its
  // counts.
  if (!scope.ok() || !layout->admitted) return scope.finish(root);
  if (editor::timeline::ActionTimelineCache* cache = editor::timeline::ActionTimelineCache::getInstance()) {
    // Every reference that gets this far hands the text to the cache, repeat builds included.
    cache->loadAnimationActionWithCountedJsonContent(filename, layout->content);
  }
  return scope.finish(root);
}

// Called while a load is active (for example from within a file's build), the text draws from that
// load. Otherwise it opens and finishes a load of its own.
Node* SceneLoader::loadNodeWithContent(const std::string& content) {
  // Text handed in on its own is a load of its own.
  std::optional<FileScope> textScope;
  if (!LoadAllowance::active()) textScope.emplace(this, "JSON node text");
  // The layout is local and never remembered, so each call counts, parses and loads sheets afresh.
  JsonLayout layout;
  parseJsonLayout(&layout, content, scene_loader_json_detail::jsonFileBeingLoaded(_filesLoading));
  Node* root = layout.nodeTree != nullptr ? buildJsonLayout(layout, true) : nullptr;
  return textScope ? textScope->finish(root) : root;
}

Node* SceneLoader::loadNode(const rapidjson::Value& json) {
  // TreeLevel raises _treeDepth for this call and lowers it on every return path. The root is 1
  // and its children are 2.
  const TreeLevel level(&_treeDepth);
  // The integer compare runs first, so LoadAllowance::withinDepth is consulted only once the depth
  // passes kMaxTreeDepth.
  if (static_cast<uint64_t>(_treeDepth) > LoadAllowance::kMaxTreeDepth &&
      !LoadAllowance::withinDepth(static_cast<uint64_t>(_treeDepth),
                                  scene_loader_json_detail::jsonFileBeingLoaded(_filesLoading))) {
    return nullptr;
  }
  editor::DictionaryHelper* dict = editor::DictionaryHelper::getInstance();
  const char* className = scene_loader_json_detail::jsonText(json, "classname");
  // A node without "classname", or with an unregistered one, is dropped together with its whole
  // subtree.
  if (className == nullptr) return nullptr;
  const auto loader = _jsonNodeLoaders.find(className);
  if (loader == _jsonNodeLoaders.end()) return nullptr;

  // Every node counts as it is made; a refused load builds nothing more.
  if (LoadAllowance::refused()) return nullptr;
  const rapidjson::Value& options = dict->getSubDictionaryJson(json, "options");
  Node* node = (this->*(loader->second))(options);
  // A loader that returned a node after the load was refused still yields null, so nothing more is
  // attached.
  if (node == nullptr || LoadAllowance::refused()) return nullptr;

  const int componentCount = dict->getArrayCountJson(options, "components");
  // Components whose type has no loader come back null and are skipped; the node keeps the rest.
  for (int i = 0; i < componentCount; ++i) {
    if (Component* component = loadComponent(dict->getSubDictionaryJson(options, "components", i))) {
      node->addComponent(component);
    }
  }
  const int childCount = dict->getArrayCountJson(json, "children");
  // A null child is skipped and its siblings still load. A refusal stops the loop at once.
  for (int i = 0; i < childCount && !LoadAllowance::refused(); ++i) {
    if (Node* child = loadNode(dict->getSubDictionaryJson(json, "children", i))) attachJsonChild(node, child);
  }
  return node;
}

void SceneLoader::attachJsonChild(Node* parent, Node* child) {
  // Page and list views take their children unchanged through attachChild.
  if (dynamic_cast<ui::PageView*>(parent) != nullptr || dynamic_cast<ui::ListView*>(parent) != nullptr) {
    attachChild(parent, child);
    return;
  }
  auto* childWidget = dynamic_cast<ui::Widget*>(child);
  auto* parentWidget = dynamic_cast<ui::Widget*>(parent);
  // Older files place a widget's children from its origin, while a widget
  // that is not a layout holds them from its anchor point.
  if (_jsonEngineVersion != scene_loader_json_detail::kOriginPlacedVersion && childWidget != nullptr &&
      parentWidget != nullptr && dynamic_cast<ui::Layout*>(parent) == nullptr) {
    if (childWidget->getPositionType() == ui::Widget::PositionType::PERCENT) {
      childWidget->setPositionPercent(childWidget->getPositionPercent() + parentWidget->getAnchorPoint());
    }
    childWidget->setPosition(childWidget->getPosition() + parentWidget->getAnchorPointInPoints());
  }
  // This path adds the child directly, not through attachChild.
  parent->addChild(child);
}

Component* SceneLoader::loadComponent(const rapidjson::Value& json) {
  const char* type = scene_loader_json_detail::jsonText(json, "componentType");
  // A component without "componentType", or with an unregistered type, gives null, which loadNode
  // skips.
  if (type == nullptr) return nullptr;
  const auto loader = _jsonComponentLoaders.find(type);
  if (loader == _jsonComponentLoaders.end()) return nullptr;
  return (this->*(loader->second))(json);
}

// Each key is read with a default, and a setter runs only when the value differs from it. So a
// missing key leaves the node's own value rather than forcing the default.
void SceneLoader::initNode(Node* node, const rapidjson::Value& options) {
  editor::DictionaryHelper* dict = editor::DictionaryHelper::getInstance();
  const float x = dict->getFloatValueJson(options, "x");
  const float y = dict->getFloatValueJson(options, "y");
  const float scaleX = dict->getFloatValueJson(options, "scaleX", 1.0f);
  const float scaleY = dict->getFloatValueJson(options, "scaleY", 1.0f);
  const float rotation = dict->getFloatValueJson(options, "rotation");
  const float rotationSkewX = dict->getFloatValueJson(options, "rotationSkewX");
  const float rotationSkewY = dict->getFloatValueJson(options, "rotationSkewY");
  const float skewX = dict->getFloatValueJson(options, "skewX");
  const float skewY = dict->getFloatValueJson(options, "skewY");
  const float anchorX = dict->getFloatValueJson(options, "anchorPointX", 0.5f);
  const float anchorY = dict->getFloatValueJson(options, "anchorPointY", 0.5f);
  const float width = dict->getFloatValueJson(options, "width");
  const float height = dict->getFloatValueJson(options, "height");
  const int zOrder = dict->getIntValueJson(options, "ZOrder");
  const bool visible = dict->getBooleanValueJson(options, "visible");
  // The int is narrowed to GLubyte modulo 256. For example, 300 becomes 44, which is then applied
  // since it is not 255.
  const auto opacity = static_cast<GLubyte>(dict->getIntValueJson(options, "opacity", 255));
  const auto red = static_cast<GLubyte>(dict->getIntValueJson(options, "colorR", 255));
  const auto green = static_cast<GLubyte>(dict->getIntValueJson(options, "colorG", 255));
  const auto blue = static_cast<GLubyte>(dict->getIntValueJson(options, "colorB", 255));
  const int tag = dict->getIntValueJson(options, "tag");
  const int actionTag = dict->getIntValueJson(options, "actionTag");

  if (x != 0.0f || y != 0.0f) node->setPosition(x, y);
  if (scaleX != 1.0f) node->setScaleX(scaleX);
  if (scaleY != 1.0f) node->setScaleY(scaleY);
  if (rotation != 0.0f) node->setRotation(rotation);
  if (rotationSkewX != 0.0f) node->setRotationSkewX(rotationSkewX);
  if (rotationSkewY != 0.0f) node->setRotationSkewY(rotationSkewY);
  if (skewX != 0.0f) node->setSkewX(skewX);
  if (skewY != 0.0f) node->setSkewY(skewY);
  if (anchorX != 0.5f || anchorY != 0.5f) node->setAnchorPoint(Vec2(anchorX, anchorY));
  // A zero width with a nonzero height still sets the size, for example (0,50).
  if (width != 0.0f || height != 0.0f) node->setContentSize(Size(width, height));
  if (zOrder != 0) node->setLocalZOrder(zOrder);
  // Visibility is only ever turned off here; a true value leaves the node's own.
  if (!visible) node->setVisible(false);
  if (opacity != 255) node->setOpacity(opacity);
  if (red != 255 || green != 255 || blue != 255) node->setColor(Color3B(red, green, blue));
  // Unlike the keys above, tag and the actionTag user object are always set.
  node->setTag(tag);
  node->setUserObject(editor::timeline::ActionTimelineData::create(actionTag));
}

// Used for "Node" entries: a plain node with the common keys applied.
Node* SceneLoader::loadSimpleNode(const rapidjson::Value& options) {
  Node* node = Node::create();
  if (node != nullptr) initNode(node, options);
  return node;
}

// An empty or missing "fileName" gives a plain node with the reference's own properties.
Node* SceneLoader::loadSubGraph(const rapidjson::Value& options) {
  const char* fileName = scene_loader_json_detail::jsonText(options, "fileName");
  Node* node = nullptr;
  if (fileName != nullptr && fileName[0] != '\0') {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    // A file that nests itself is reported once, and the reference becomes an empty node instead.
    if (!fullPath.empty() && isFileLoading(fullPath)) {
      tellNestsItself(fullPath, fileName);
    } else {
      // The nested file replaces the values the rest of this file is read by.
      editor::GUIReader* gui = editor::GUIReader::getInstance();
      // These three values are saved here and restored after the nested load, since a nested JSON
      // file overwrites them for its own build.
      const std::string basePath = _jsonBasePath;
      const std::string engineVersion = _jsonEngineVersion;
      const std::string guiFilePath = gui != nullptr ? gui->getFilePath() : std::string();
      {
        // The nested root stands at the reference's level.
        const TreeLevel standIn(&_treeDepth, -1);
        // Dispatch is by suffix, so a SubGraph may name a .ksb file as well as a JSON one.
        node = createNode(fileName);
      }
      _jsonBasePath = basePath;
      _jsonEngineVersion = engineVersion;
      if (gui != nullptr) gui->setFilePath(guiFilePath);
      // The whole load is refused: nothing more of it is built.
      if (LoadAllowance::refused()) return nullptr;
    }
  }
  // A missing or failed nested file still leaves a node in the reference's place.
  if (node == nullptr) node = Node::create();
  // The reference's own position, scale and other common keys are applied over the nested root's.
  if (node != nullptr) initNode(node, options);
  return node;
}

// A sprite frame already cached under the name comes first, then an image file under the base
// path. An empty sprite is the last resort, so a bad name still keeps the node.
Node* SceneLoader::loadSprite(const rapidjson::Value& options) {
  editor::DictionaryHelper* dict = editor::DictionaryHelper::getInstance();
  const char* fileName = scene_loader_json_detail::jsonText(options, "fileName");
  Sprite* sprite = nullptr;
  if (fileName != nullptr) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(fileName)) {
      sprite = Sprite::createWithSpriteFrame(frame);
    } else {
      sprite = Sprite::create(_jsonBasePath + fileName);
    }
  }
  if (sprite == nullptr) sprite = Sprite::create();
  if (sprite == nullptr) return nullptr;
  initNode(sprite, options);
  if (dict->getBooleanValueJson(options, "flipX")) sprite->setFlippedX(true);
  if (dict->getBooleanValueJson(options, "flipY")) sprite->setFlippedY(true);
  return sprite;
}

// Used for "Particle" entries. The plist is not joined with the base path, unlike sprite images.
Node* SceneLoader::loadParticle(const rapidjson::Value& options) {
  const char* plistFile = scene_loader_json_detail::jsonText(options, "plistFile");
  if (plistFile == nullptr) {
    log("SceneLoader: a JSON particle node has no \"plistFile\"; node dropped");
    return nullptr;
  }
  // The system's slots are drawn from the load as they are allocated.
  ParticleSystemQuad* particle = ParticleSystemQuad::create(plistFile);
  if (particle == nullptr) return nullptr;
  // "particleNum" is applied after creation.
  particle->setTotalParticles(editor::DictionaryHelper::getInstance()->getIntValueJson(options, "particleNum"));
  // Setting the particle total may have refused the load, so this is checked before the node is
  // kept.
  if (LoadAllowance::refused()) return nullptr;
  initNode(particle, options);
  return particle;
}

// "tmxFile" wins when non-empty. Otherwise both an XML string and a resource path are needed, or
// the node is dropped. Maps skip initNode, so the common keys are not applied to them.
Node* SceneLoader::loadTMXTiledMap(const rapidjson::Value& options) {
  using scene_loader_json_detail::jsonText;
  const char* tmxFile = jsonText(options, "tmxFile");
  const char* tmxString = jsonText(options, "tmxString");
  const char* resourcePath = jsonText(options, "resourcePath");
  if (tmxFile != nullptr && tmxFile[0] != '\0') return TMXTiledMap::create(tmxFile);
  if (tmxString != nullptr && tmxString[0] != '\0' && resourcePath != nullptr && resourcePath[0] != '\0') {
    return TMXTiledMap::createWithXML(tmxString, resourcePath);
  }
  return nullptr;
}

Node* SceneLoader::loadWidget(const rapidjson::Value& options) {
  using namespace scene_loader_json_detail;
  editor::DictionaryHelper* dict = editor::DictionaryHelper::getInstance();
  // Registers the widget and reader names with the object factory.
  editor::GUIReader* gui = editor::GUIReader::getInstance();
  const char* name = jsonText(options, "classname");
  if (name == nullptr || gui == nullptr) return nullptr;
  // One properties reader is made per widget and lives for this call only.
  editor::WidgetPropertiesReader0300 propertiesReader;

  ui::Widget* widget = nullptr;
  // For built-in names, the reader is found by the current class name. For example, "Panel"
  // becomes "LayoutReader".
  if (isWidget(name)) {
    widget = gui->createGUI(name);
    editor::WidgetReaderProtocol* reader = gui->createWidgetReaderProtocol(getGUIClassName(name) + "Reader");
    // Without a reader, the widget is kept but gets none of its options.
    if (widget != nullptr && reader != nullptr) {
      propertiesReader.setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
    }
  } else if (isCustomWidget(name)) {
    // isCustomWidget already made one probe object; this call makes the one that is kept.
    widget = dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(name));
    editor::WidgetReaderProtocol* reader = gui->createWidgetReaderProtocol(getWidgetReaderClassName(widget));
    if (widget != nullptr && reader != nullptr) {
      const char* customProperty = jsonText(options, "customProperty");
      rapidjson::Document customOptions(nullptr, kJsonParseStackCapacity);
      // The text is one value of the file; what it holds is counted anew.
      if (customProperty != nullptr &&
          !DocumentCensus::admitJson(customProperty, std::strlen(customProperty), jsonFileBeingLoaded(_filesLoading))) {
        return nullptr;
      }
      // The default Parse form reads up to the string's terminating null, matching the strlen
      // count above.
      if (customProperty != nullptr) customOptions.Parse<kJsonParseFlags>(customProperty);
      if (customProperty == nullptr || customOptions.HasParseError()) {
        log("SceneLoader: custom widget \"%s\" has no readable \"customProperty\"; node dropped", name);
        return nullptr;
      }
      propertiesReader.setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
      propertiesReader.setPropsForAllCustomWidgetFromJsonDictionary(name, widget, customOptions);
    }
  }
  if (widget == nullptr) return nullptr;

  // Widgets do not pass through initNode, so the skew keys and actionTag are applied here.
  const float rotationSkewX = dict->getFloatValueJson(options, "rotationSkewX");
  const float rotationSkewY = dict->getFloatValueJson(options, "rotationSkewY");
  const float skewX = dict->getFloatValueJson(options, "skewX");
  const float skewY = dict->getFloatValueJson(options, "skewY");
  if (rotationSkewX != 0.0f) widget->setRotationSkewX(rotationSkewX);
  if (rotationSkewY != 0.0f) widget->setRotationSkewY(rotationSkewY);
  if (skewX != 0.0f) widget->setSkewX(skewX);
  if (skewY != 0.0f) widget->setSkewY(skewY);
  // The actionTag is wrapped as the widget's user object, as initNode does for other nodes.
  widget->setUserObject(editor::timeline::ActionTimelineData::create(dict->getIntValueJson(options, "actionTag")));
  return widget;
}

// A component without a name is dropped with a log line. The other keys are applied as read, and
// the file path may pass through as null.
Component* SceneLoader::loadComAudio(const rapidjson::Value& json) {
  editor::DictionaryHelper* dict = editor::DictionaryHelper::getInstance();
  const char* name = scene_loader_json_detail::jsonText(json, "componentName");
  if (name == nullptr) {
    log("SceneLoader: a JSON sound component has no \"componentName\"; dropped");
    return nullptr;
  }
  editor::ComAudio* audio = editor::ComAudio::create();
  if (audio == nullptr) return nullptr;
  audio->setName(name);
  audio->setEnabled(dict->getBooleanValueJson(json, "componentEnabled"));
  audio->setFile(scene_loader_json_detail::jsonText(json, "comAudioFilePath"));
  audio->setLoop(dict->getBooleanValueJson(json, "comAudioloop"));
  return audio;
}

// An exact, case-sensitive linear match against the 18 names.
bool SceneLoader::isWidget(const std::string& name) {
  for (const char* widgetName : scene_loader_json_detail::kJsonWidgetClassNames) {
    if (name == widgetName) return true;
  }
  return false;
}

// The answer comes from asking the factory to build an object under the name and checking whether
// it is a widget.
bool SceneLoader::isCustomWidget(const std::string& name) {
  // The probe is autoreleased and goes with the pool.
  return dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(name)) != nullptr;
}

// Used by loadWidget to pick the reader for a custom widget's class.
std::string SceneLoader::getWidgetReaderClassName(ui::Widget* widget) {
  return editor::GUIReader::getWidgetReaderClassName(widget);
}

}  // namespace kite

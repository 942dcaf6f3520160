/*
 * Builds a TMX map's description from XML, either from a file or from text, through parser
 * callbacks that fill tilesets, tile layers with their GID arrays, image layers, object groups,
 * group settings and properties. Each element, cell, object and point is charged to a
 * LoadAllowance, and any refusal sets _overBudget, after which every callback returns at once and
 * the read fails. Layer data is gathered as text only while _storingCharacters is set, capped by
 * the bound boundData derives from the cell count, and decoded into GIDs by decodeCells when a
 * data or chunk element ends. An infinite map's chunks are merged into one grid per layer when the
 * map ends. External tileset files are followed along a chain that catches rings and are cached by
 * path, and finishRead then checks how much of the view the visible layers fill and notes animated
 * tiles.
 */
#include "2d/TMXMapInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "2d/TMXStaggerGrid.h"
#include "2d/TMXUnreadForm.h"
#include "2d/TMXViewFill.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/ZipUtils.h"
#include "base/ZstdStream.h"
#include "base/base64.h"
#include "platform/FileUtils.h"
#include "renderer/TextureAtlas.h"

namespace kite {

namespace {

// A missing attribute yields Value::Null rather than an inserted entry, so callers can tell an
// absent attribute from one given by testing isNull().
const Value& tmxAttribute(const ValueMap& attributes, const char* key) {
  const auto found = attributes.find(key);
  return found != attributes.end() ? found->second : Value::Null;
}

// A first GID from the file; negative ones count from 0.
int32_t tmxFirstGID(const ValueMap& attributes) {
  const int32_t gid = tmxAttribute(attributes, "firstgid").asInt();
  return gid < 0 ? 0 : gid;
}

// Decimal text as the low 32 bits of its value: editors write flipped GIDs
// as unsigned numbers above the int range.
uint32_t tmxParseGID(const std::string& text) { return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10)); }

// Adds in 64 bits, so two int32 values never overflow, then clamps to the int32 range: 2147483000
// + 1000 gives 2147483647. Polygon points use it to add their group's offset.
int32_t tmxSaturatedSum(int64_t a, int64_t b) {
  const int64_t sum = a + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// Parts between delimiters; an empty text has none and a trailing delimiter
// adds none.
std::vector<std::string> tmxSplit(const std::string& text, char delimiter) {
  // Examples: "1,2," gives "1" and "2"; "1,,2" gives "1", "" and "2"; "" gives nothing at all.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(delimiter, start);
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The base64 alphabet without '=': storeDigits treats '=' as the end of the data, and anything
// else, such as spaces and newlines, is dropped.
bool tmxBase64Digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// GIDs are stored little-endian; turns the bytes into native words in place.
void tmxGIDsFromLittleEndian(unsigned char* bytes, size_t cells) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // Compiled only for big-endian targets. Each group of four bytes is read least significant first
  // and written back as a native word, so the bytes 1, 2, 0, 0 become 1 + 2 × 256 = 513.
  for (size_t i = 0; i < cells; ++i) {
    unsigned char* p = bytes + i * 4;
    const uint32_t gid = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    std::memcpy(p, &gid, 4);
  }
#else
  (void)bytes;
  (void)cells;
#endif
}

}  // namespace

// Turns a double into an int32 without an out-of-range cast: NaN gives 0, values at or past either
// limit clamp to it, and the rest truncate toward zero, so 254.9 gives 254 and -3.7 gives -3.
int32_t tmxTruncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// ---------------------------------------------------------------------------
// Creation and parsing

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
  // When either the allocation or the init fails, the object is deleted rather than autoreleased,
  // and the caller gets null and owns nothing. On success the caller gets an autoreleased object.
  auto* info = new (std::nothrow) TMXMapInfo();
  if (info != nullptr && info->initWithTMXFile(tmxFile)) {
    info->autorelease();
    return info;
  }
  delete info;
  return nullptr;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
  auto* info = new (std::nothrow) TMXMapInfo();
  if (info != nullptr && info->initWithXML(tmxString, resourcePath)) {
    info->autorelease();
    return info;
  }
  delete info;
  return nullptr;
}

// Resets the parse state that both entry points share. The full path is kept so that resolvePath
// can place relative sources beside the map, and _currentFirstGID of -1 means no external
// tileset's first GID is pending.
void TMXMapInfo::internalInit(const std::string& tmxFileName, const std::string& resourcePath) {
  if (!tmxFileName.empty()) _tmxFileName = FileUtils::getInstance()->fullPathForFilename(tmxFileName);
  if (!resourcePath.empty()) _resources = resourcePath;
  _objectGroups.reserve(4);
  _currentString.clear();
  _storingCharacters = false;
  _layerAttribs = TMXLayerAttrib::NONE;
  _parentElement = TMXProperty::NONE;
  _currentFirstGID = -1;
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
  internalInit(tmxFile, "");
  // The scope spans the whole parse and finishRead, which asks it whether the read stayed within
  // its allowance.
  LoadAllowance::Scope scope(_tmxFileName);
  // A tileset naming the map itself closes a ring too.
  if (!_tmxFileName.empty()) _tilesetChain.push_back(FileUtils::canonicalPath(_tmxFileName));
  // Short-circuits, so finishRead runs only after the XML parsed.
  return parseXMLFile(_tmxFileName) && finishRead(scope);
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
  internalInit("", resourcePath);
  // Text has no file name, so the scope and the log lines use nameForLog's "map text", and
  // relative sources resolve against resourcePath.
  LoadAllowance::Scope scope(nameForLog());
  return parseXMLString(tmxString) && finishRead(scope);
}

bool TMXMapInfo::finishRead(const LoadAllowance::Scope& scope) {
  // drawVisibleLayers runs first and may refuse. Then the scope and _overBudget are checked, and
  // any earlier refusal has set the latter. Animated tiles are noted only for a map that is
  // accepted.
  if (!drawVisibleLayers() || !scope.ok() || _overBudget) return false;
  noteAnimatedTiles();
  if (!_stillForms.empty()) log("TMXMapInfo: %s is drawn standing still: %s", nameForLog(), _stillForms.describe().c_str());
  return true;
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename) {
  // Registers this object as the delegate that receives the startElement, textHandler and
  // endElement calls below.
  SAXParser parser;
  if (!parser.init("UTF-8")) return false;
  parser.setDelegator(this);
  return parser.parse(FileUtils::getInstance()->fullPathForFilename(xmlFilename));
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString) {
  // Empty text fails before a parser is made.
  if (xmlString.empty()) return false;
  SAXParser parser;
  if (!parser.init("UTF-8")) return false;
  parser.setDelegator(this);
  return parser.parse(xmlString.data(), xmlString.size());
}

// Examples: map "/a/maps/m.tmx" with source "t.png" gives "/a/maps/t.png". While reading
// "/a/ts/x.tsx" (folder "/a/ts/") the same source gives "/a/ts/t.png". Map text with resources
// "res" gives "res/t.png", and without resources it gives just "t.png".
std::string TMXMapInfo::resolvePath(const std::string& source) const {
  // What an external tileset names lies beside that file, wherever the
  // map is; always under a folder, as beside the map.
  if (_readingExternalTileset) return _tilesetFolder + source;
  const size_t slash = _tmxFileName.rfind('/');
  if (slash != std::string::npos) return _tmxFileName.substr(0, slash + 1) + source;
  // No leading "/" without resources: that would be the file system's root.
  return _resources.empty() ? source : _resources + "/" + source;
}

const char* TMXMapInfo::nameForLog() const { return _tmxFileName.empty() ? "map text" : _tmxFileName.c_str(); }

// Once over budget, every later charge fails without asking the allowance again. `rendered`
// chooses which allowance counts the amount. On refusal it stops gathering text and drops what was
// gathered.
bool TMXMapInfo::draw(LoadAllowance::Kind kind, uint64_t amount, bool rendered) {
  if (_overBudget) return false;
  if (rendered ? LoadAllowance::drawRendered(kind, amount) : LoadAllowance::draw(kind, amount)) return true;
  _overBudget = true;
  _storingCharacters = false;
  _currentString.clear();
  return false;
}

void TMXMapInfo::refuse(const std::string& why) { refuseFile(nameForLog(), why); }

// Names the given file in the refusal, which may be an external tileset rather than the map, and
// sets _overBudget so every later callback returns at once.
void TMXMapInfo::refuseFile(const std::string& file, const std::string& why) {
  LoadAllowance::refuseFor(file, why);
  _overBudget = true;
  _storingCharacters = false;
  _currentString.clear();
}

// An empty form means nothing unread was found. Otherwise the refusal reads, for example, `holds
// layer "a" that <form>, which this reader does not read`.
void TMXMapInfo::refuseForm(const std::string& subject, const std::string& form) {
  if (form.empty()) return;
  refuse((subject.empty() ? "" : subject + " ") + form + ", which this reader does not read");
}

void TMXMapInfo::refuseData(const char* form, ssize_t cells, const std::string& where) {
  // Names _layers.back(): data is decoded only while its own layer is the last one read.
  refuse("holds layer \"" + _layers.back()->name + "\" whose " + form + " data" + where +
         " does not decode to one GID for each of its " + std::to_string(cells) + " cells");
}

ValueMap* TMXMapInfo::lastObject() {
  // Null when no object group is open or when its last entry is not a map, so properties and
  // points with nowhere to go are dropped.
  if (_objectGroup == nullptr) return nullptr;
  ValueVector& objects = _objectGroup->getObjects();
  if (objects.empty() || objects.back().getType() != Value::Type::MAP) return nullptr;
  return &objects.back().asValueMap();
}

// ---------------------------------------------------------------------------
// Element starts

void TMXMapInfo::startElement(void* /*ctx*/, const char* name, const char** atts) {
  // After any refusal, elements are ignored for the rest of the parse.
  if (_overBudget) return;
  ValueMap attributes;
  // Attributes arrive as a null-terminated array of name, value pairs, and the loop stops at the
  // first pair missing either one.
  for (const char** at = atts; at != nullptr && at[0] != nullptr && at[1] != nullptr; at += 2) {
    attributes.emplace(at[0], Value(at[1]));  // of two equal names the first wins
  }

  const std::string element = name;
  if (element == "map") {
    startMap(attributes);
  } else if (element == "tileset") {
    startTileset(attributes);
  } else if (element == "tile") {
    startTile(attributes);
  } else if (element == "layer") {
    startLayer(attributes);
  } else if (element == "imagelayer") {
    startImageLayer(attributes);
  } else if (element == "group") {
    startGroup(attributes);
  } else if (element == "chunk") {
    startChunk(attributes);
  } else if (element == "frame") {
    // Kept with its tile; the tile is drawn as its first frame.
    if (_imageOwner == ImageOwner::TILE) {
      // The key is the tile's id within its tileset: a tile of GID 105 in a tileset whose firstGid
      // is 101 has id 4.
      TMXTilesetInfo* tileset = _tilesets.back();
      tileset->animations[uint32_t(_parentGID - tileset->firstGid)].push_back(
          TMXAnimationFrame{uint32_t(tmxAttribute(attributes, "tileid").asInt()),
                            uint32_t(tmxAttribute(attributes, "duration").asInt())});
    }
  } else if (element == "tileoffset") {
    // Only a tileset's own tileoffset counts; one inside a tile element is ignored.
    if (_imageOwner == ImageOwner::TILESET) {
      _tilesets.back()->tileOffset = Vec2(tmxAttribute(attributes, "x").asFloat(), tmxAttribute(attributes, "y").asFloat());
    }
  } else if (element == "objectgroup") {
    startObjectGroup(attributes);
  } else if (element == "image") {
    startImage(attributes);
  } else if (element == "data") {
    startData(attributes);
  } else if (element == "object") {
    startObject(attributes);
  } else if (element == "property") {
    startProperty(attributes);
  } else if (element == "polygon") {
    startPoints(attributes, "points");
  } else if (element == "polyline") {
    startPoints(attributes, "polylinePoints");
  }
}

void TMXMapInfo::startMap(const ValueMap& attributes) {
  // The map may be refused here; a refusal stops every later element. An orientation this code
  // does not name keeps the member's current value.
  refuseForm("", TMXUnreadForm::ofMap(attributes));
  // Every version is read the same way.
  const std::string orientation = tmxAttribute(attributes, "orientation").asString();
  if (orientation == "orthogonal") {
    _orientation = TMXOrientation::ORTHOGONAL;
  } else if (orientation == "isometric") {
    _orientation = TMXOrientation::ISOMETRIC;
  } else if (orientation == "hexagonal") {
    _orientation = TMXOrientation::HEXAGONAL;
  } else if (orientation == "staggered") {
    _orientation = TMXOrientation::STAGGERED;
  }
  // Sizes are kept as floats; startLayer's getCellCount later checks that a layer's size is whole.
  _infinite = tmxAttribute(attributes, "infinite").asBool();
  _mapSize = Size(tmxAttribute(attributes, "width").asFloat(), tmxAttribute(attributes, "height").asFloat());
  _tileSize = Size(tmxAttribute(attributes, "tilewidth").asFloat(), tmxAttribute(attributes, "tileheight").asFloat());
  // Left out, a hexagonal map shifts its columns and a staggered one its
  // rows.
  const std::string axis = tmxAttribute(attributes, "staggeraxis").asString();
  // Examples: a hexagonal map without staggeraxis shifts columns (X), a staggered map without it
  // shifts rows (Y), and an explicit "y" on a hexagonal map gives Y.
  _staggerAxis = axis == "x" || (axis.empty() && _orientation == TMXOrientation::HEXAGONAL) ? TMXStaggerAxis::X
                                                                                            : TMXStaggerAxis::Y;
  _staggerIndex =
      tmxAttribute(attributes, "staggerindex").asString() == "even" ? TMXStaggerIndex::EVEN : TMXStaggerIndex::ODD;
  const Value& side = tmxAttribute(attributes, "hexsidelength");
  // The default side length is half the tile along the stagger axis: a 64 × 32 tile on axis Y
  // gives 16.
  _hexSideLength = !side.isNull() ? side.asFloat()
                   : _staggerAxis == TMXStaggerAxis::X ? _tileSize.width / 2
                                                        : _tileSize.height / 2;
  // A missing render order, or "right-down", keeps the member's current value.
  const std::string order = tmxAttribute(attributes, "renderorder").asString();
  if (order == "right-up") {
    _renderOrder = TMXRenderOrder::RIGHT_UP;
  } else if (order == "left-down") {
    _renderOrder = TMXRenderOrder::LEFT_DOWN;
  } else if (order == "left-up") {
    _renderOrder = TMXRenderOrder::LEFT_UP;
  }
  // Properties that follow belong to the map until another element takes ownership.
  _parentElement = TMXProperty::MAP;
}

// An isometric diamond spans W + H half tiles each way: a 10 × 6 map of 64 × 32 tiles has 16
// halves, so it is 512 × 256 pixels.
Size tmxIsometricArea(const Size& cells, const Size& tile) {
  const float halves = cells.width + cells.height;
  return Size(halves * tile.width / 2, halves * tile.height / 2);
}

// Orthogonal maps fall through to rows × tile height, e.g. 20 × 32 = 640. Staggered and hexagonal
// maps take the stagger grid's size, shifted rows or columns included.
float TMXMapInfo::getAreaHeight() const {
  switch (_orientation) {
    case TMXOrientation::ORTHOGONAL:
      break;
    case TMXOrientation::ISOMETRIC:
      return tmxIsometricArea(_mapSize, _tileSize).height;
    case TMXOrientation::STAGGERED:
    case TMXOrientation::HEXAGONAL:
      return TMXStaggerGrid(_orientation, _staggerAxis, _staggerIndex, _tileSize, _hexSideLength)
          .mapSize(_mapSize.width, _mapSize.height)
          .height;
  }
  return _mapSize.height * _tileSize.height;
}

void TMXMapInfo::startTileset(const ValueMap& attributes) {
  // A tileset with a source is read from that file; this element then only supplies the first GID.
  const std::string source = tmxAttribute(attributes, "source").asString();
  if (!source.empty()) {
    followTilesetFile(source, attributes);
    return;
  }

  // Each inline tileset costs one from the tileset allowance.
  if (!draw(LoadAllowance::Kind::TILESETS, 1)) return;
  const std::string name = tmxAttribute(attributes, "name").asString();
  refuseForm("holds tileset \"" + name + "\" that", TMXUnreadForm::ofTileset(attributes));
  if (_overBudget) return;
  auto* tileset = new (std::nothrow) TMXTilesetInfo();
  if (tileset == nullptr) return;
  _imageOwner = ImageOwner::TILESET;
  tileset->name = name;
  // _recordFirstGID is false only while reading a file that a map reference named. The first
  // tileset there takes that reference's first GID, and since _currentFirstGID is then reset to 0,
  // any later tileset in the same file gets 0.
  if (_recordFirstGID) {
    tileset->firstGid = tmxFirstGID(attributes);
  } else {
    tileset->firstGid = _currentFirstGID;
    _currentFirstGID = 0;
  }
  tileset->spacing = tmxAttribute(attributes, "spacing").asInt();
  tileset->margin = tmxAttribute(attributes, "margin").asInt();
  tileset->tileSize =
      Size(tmxAttribute(attributes, "tilewidth").asFloat(), tmxAttribute(attributes, "tileheight").asFloat());
  // release balances the new, so the list keeps the tileset alive.
  _tilesets.pushBack(tileset);
  tileset->release();
}

void TMXMapInfo::followTilesetFile(const std::string& source, const ValueMap& attributes) {
  const std::string path = FileUtils::getInstance()->fullPathForFilename(resolvePath(source));
  // A tileset file naming another in its place hands on the map's first GID.
  if (!_readingExternalTileset) {
    _currentFirstGID = tmxFirstGID(attributes);
    _recordFirstGID = false;
  }
  // The ring check comes before any state is saved, so a refusal leaves the folder, the flag and
  // the chain as they were.
  if (namesBack(path)) return;
  // The folder and the reading flag are saved and restored around the nested read, so a file named
  // from inside another resolves its own sources and then hands back the outer ones.
  const std::string folder = _tilesetFolder;
  const bool reading = _readingExternalTileset;
  // A full path, so a path it names never falls back on the search paths.
  _tilesetFolder = path.substr(0, path.rfind('/') + 1);
  _readingExternalTileset = true;
  // The push and pop keep the chain as exactly the files being read, from the map down to this
  // one.
  _tilesetChain.push_back(FileUtils::canonicalPath(path));
  readExternalTileset(path);
  _tilesetChain.pop_back();
  _readingExternalTileset = reading;
  _tilesetFolder = folder;
}

// Compares canonical paths. Example: with chain [map, A, B] and B naming A, `at` points at A, so
// ring = 2 and B is refused for naming A back. With chain [map], a tileset naming the map itself
// gives ring 1.
bool TMXMapInfo::namesBack(const std::string& path) {
  if (path.empty()) return false;
  const std::string named = FileUtils::canonicalPath(path);
  const auto at = std::find(_tilesetChain.begin(), _tilesetChain.end(), named);
  if (at == _tilesetChain.end()) return false;
  // Files naming each other hold no tileset however far they are followed.
  const size_t ring = size_t(_tilesetChain.end() - at);
  const std::string& naming = _tilesetChain.back();
  std::string why;
  if (ring == 1) {
    why = "names itself as its tileset's file, so no tileset is read";
  } else if (ring == 2) {
    why = "and " + named + " name each other as their tilesets' files, so no tileset is read";
  } else {
    why = "names " + named + " as its tileset's file, and the " + std::to_string(ring) +
          " files from there name each other in a ring, so no tileset is read";
  }
  refuseFile(naming, why);
  return true;
}

void TMXMapInfo::readExternalTileset(const std::string& fullPath) {
  // Each external file gets its own allowance scope, and a scope that is not ok stops the whole
  // read.
  LoadAllowance::Scope scope(fullPath);
  if (!scope.ok()) {
    _overBudget = true;
    return;
  }
  // The first reference to a path records the file in the cache entry, and a file that is unusable
  // is listed with its reason. Each later reference replays that entry into this reader instead.
  auto found = _tilesetFiles.find(fullPath);
  if (found == _tilesetFiles.end()) {
    // A file that does not read is remembered too, and not tried again.
    std::string unusable;
    _tilesetFiles[fullPath].record(fullPath, this, &unusable);
    if (!unusable.empty()) _unusableTilesetFiles.push_back({fullPath, unusable});
    return;
  }
  // Its elements cost what parsing them again would.
  if (draw(LoadAllowance::Kind::VALUES, found->second.elementCount())) found->second.replay(this);
}

void TMXMapInfo::startTile(const ValueMap& attributes) {
  // A tile element inside a layer is one cell of XML-encoded data, filled in file order.
  if (_parentElement == TMXProperty::LAYER) {
    // Base64 layers have no array for XML tiles, and a layer takes no more
    // tiles than it has cells.
    TMXLayerInfo* layer = _layers.empty() ? nullptr : _layers.back();
    if (layer == nullptr || layer->tiles == nullptr) return;
    // Tiles past the layer's cell count are dropped without notice.
    if (_xmlTileIndex < layer->getCellCount()) {
      layer->tiles[_xmlTileIndex] = tmxParseGID(tmxAttribute(attributes, "gid").asString());
      ++_xmlTileIndex;
    }
    return;
  }

  if (_tilesets.empty()) return;
  // The id is added in unsigned arithmetic, so the sum cannot overflow a signed int. The tile's
  // properties start as an empty map, so a second tile element with the same id clears the first
  // one's properties.
  const uint32_t id = static_cast<uint32_t>(tmxAttribute(attributes, "id").asInt());
  _parentGID = static_cast<int32_t>(static_cast<uint32_t>(_tilesets.back()->firstGid) + id);
  _tileProperties[_parentGID] = Value(ValueMap());
  _parentElement = TMXProperty::TILE;
  // Only a tile inside a tileset becomes the owner of the image that follows; the end of the tile
  // hands ownership back.
  if (_imageOwner == ImageOwner::TILESET) _imageOwner = ImageOwner::TILE;
}

void TMXMapInfo::startLayer(const ValueMap& attributes) {
  // Each tile or image layer costs one from the layer allowance.
  if (!draw(LoadAllowance::Kind::LAYERS, 1)) return;
  const std::string name = tmxAttribute(attributes, "name").asString();
  refuseForm("holds layer \"" + name + "\" that", TMXUnreadForm::ofLayer(attributes));
  if (_overBudget) return;
  _stillForms.noteLayer("layer \"" + name + "\"", attributes);
  auto* layer = new (std::nothrow) TMXLayerInfo();
  if (layer == nullptr) return;
  layer->name = name;
  layer->layerSize = Size(tmxAttribute(attributes, "width").asFloat(), tmxAttribute(attributes, "height").asFloat());
  const ssize_t cells = layer->getCellCount();
  if (cells < 0) {
    // Its data could not be held to its cells, nor could it be drawn: the
    // map is refused rather than shown without it.
    char size[64];
    std::snprintf(size, sizeof size, "%g x %g", static_cast<double>(layer->layerSize.width),
                  static_cast<double>(layer->layerSize.height));
    refuse("holds layer \"" + layer->name + "\" of " + size + " tiles, not a whole count of at most " +
           std::to_string(TextureAtlas::kMaxQuads) + " cells");
    layer->release();
    return;
  }
  const Value& visible = tmxAttribute(attributes, "visible");
  layer->visible = visible.isNull() ? true : visible.asBool();
  const Value& opacityText = tmxAttribute(attributes, "opacity");
  // A tint's alpha folds into the opacity: opacity 0.5 with tint alpha 128/255 gives about 0.251,
  // which is stored below as 64.
  float opacity = opacityText.isNull() ? 1.0f : opacityText.asFloat();
  float tintAlpha = 1.0f;
  const std::string tint = tmxAttribute(attributes, "tintcolor").asString();
  if (!tint.empty()) TMXLayerInfo::parseTint(tint, &layer->tint, &tintAlpha);
  opacity *= tintAlpha;
  layer->offset = Vec2(tmxAttribute(attributes, "x").asFloat(), tmxAttribute(attributes, "y").asFloat());
  layer->pixelOffset = Vec2(tmxAttribute(attributes, "offsetx").asFloat(), tmxAttribute(attributes, "offsety").asFloat());
  // Applies the enclosing groups' accumulated visibility, opacity and offset.
  placeInGroups(&layer->visible, &opacity, &layer->pixelOffset);
  if (!_groups.empty()) {
    // Channels multiply and round down: a layer's 200 under a group's 128 gives 200 × 128 / 255 =
    // 100.
    const Color3B& group = _groups.back().tint;
    layer->tint = Color3B(uint8_t(layer->tint.r * group.r / 255), uint8_t(layer->tint.g * group.g / 255),
                          uint8_t(layer->tint.b * group.b / 255));
  }
  // The opacity is clamped to 0..1 before scaling, and the product is truncated: 0.999 gives 254.
  layer->opacity = static_cast<uint8_t>(tmxTruncate(255.0 * std::min(1.0f, std::max(0.0f, opacity))));
  _layers.pushBack(layer);
  layer->release();
  _parentElement = TMXProperty::LAYER;
  // _inTileLayer lets data and chunk elements through, and _layerHasData, set by startData, lets
  // endLayer refuse a layer that had none.
  _inTileLayer = true;
  _layerHasData = false;
  // Each cell becomes a quad of its layer, rendered every frame.
  if (cells > 0) draw(LoadAllowance::Kind::CELLS, static_cast<uint64_t>(cells), true);
}

void TMXMapInfo::startImageLayer(const ValueMap& attributes) {
  if (!draw(LoadAllowance::Kind::LAYERS, 1)) return;
  const std::string name = tmxAttribute(attributes, "name").asString();
  refuseForm("holds image layer \"" + name + "\" that", TMXUnreadForm::ofImageLayer(attributes));
  if (_overBudget) return;
  _stillForms.noteLayer("image layer \"" + name + "\"", attributes);
  auto* layer = new (std::nothrow) TMXImageLayerInfo();
  if (layer == nullptr) return;
  layer->name = name;
  const Value& visible = tmxAttribute(attributes, "visible");
  layer->visible = visible.isNull() ? true : visible.asBool();
  const Value& opacity = tmxAttribute(attributes, "opacity");
  layer->opacity = opacity.isNull() ? 255 : static_cast<uint8_t>(tmxTruncate(255.0 * opacity.asFloat()));
  layer->offset = Vec2(tmxAttribute(attributes, "offsetx").asFloat(), tmxAttribute(attributes, "offsety").asFloat());
  // Remembers how many tile layers came before it, so drawVisibleLayers can count the image layers
  // in file order.
  layer->tileLayersBefore = static_cast<size_t>(_layers.size());
  float groupOpacity = 1.0f;
  placeInGroups(&layer->visible, &groupOpacity, &layer->offset);
  // Group opacity is applied to the stored byte: 200 × 0.5 = 100.
  layer->opacity = static_cast<uint8_t>(float(layer->opacity) * groupOpacity);
  _imageLayers.pushBack(layer);
  layer->release();
  _parentElement = TMXProperty::IMAGE_LAYER;
  _imageOwner = ImageOwner::IMAGE_LAYER;
}

void TMXMapInfo::startObjectGroup(const ValueMap& attributes) {
  auto* group = new (std::nothrow) TMXObjectGroup();
  if (group == nullptr) return;
  group->setGroupName(tmxAttribute(attributes, "name").asString());
  // A tile's collision shapes are keyed by its GID, and their y is measured against the tile's own
  // height.
  if (_imageOwner == ImageOwner::TILE) {
    // A tile's collision shapes, placed on the tile.
    _tileObjectGroups.insert(_parentGID, group);
    _objectAreaHeight = _tilesets.back()->tileSize.height;
  } else {
    // The group's x and y are in tiles and are turned into pixels here.
    group->setPositionOffset(Vec2(tmxAttribute(attributes, "x").asFloat() * _tileSize.width,
                                  tmxAttribute(attributes, "y").asFloat() * _tileSize.height));
    _objectGroups.pushBack(group);
    // An isometric map's objects lie in the projection, whose rows are a
    // tile height each.
    _objectAreaHeight =
        _orientation == TMXOrientation::ISOMETRIC ? _mapSize.height * _tileSize.height : getAreaHeight();
  }
  // The group stays current until its end element. startObject, startPoints and object-group
  // properties all use it, and the containers hold the references.
  _objectGroup = group;
  group->release();
  _parentElement = TMXProperty::OBJECT_GROUP;
}

void TMXMapInfo::startImage(const ValueMap& attributes) {
  const std::string source = tmxAttribute(attributes, "source").asString();
  // A colour that is no colour refuses the map below.
  std::optional<Color3B> key;
  Color3B colour;
  if (TMXTilesetInfo::parseColourKey(tmxAttribute(attributes, "trans").asString(), &colour)) key = colour;
  // The image goes to whichever element last took ownership; with no owner it is ignored.
  switch (_imageOwner) {
    case ImageOwner::TILESET:
      refuseForm("holds tileset \"" + _tilesets.back()->name + "\" that", TMXUnreadForm::ofImage(attributes));
      _tilesets.back()->sourceImage = resolvePath(source);
      _tilesets.back()->keyColour = key;
      break;
    case ImageOwner::TILE:
      // A collection of images: each tile its own picture.
      refuseForm("holds tileset \"" + _tilesets.back()->name + "\" whose tile " +
                     std::to_string(_parentGID - _tilesets.back()->firstGid),
                 TMXUnreadForm::ofImage(attributes));
      // In a collection each tile gets its own picture, sized from the image's width and height
      // attributes.
      _tilesets.back()->addTilePicture(
          uint32_t(_parentGID - _tilesets.back()->firstGid), resolvePath(source),
          Size(tmxAttribute(attributes, "width").asFloat(), tmxAttribute(attributes, "height").asFloat()), key);
      break;
    case ImageOwner::IMAGE_LAYER:
      refuseForm("holds image layer \"" + _imageLayers.back()->name + "\" that", TMXUnreadForm::ofImage(attributes));
      _imageLayers.back()->sourceImage = resolvePath(source);
      _imageLayers.back()->keyColour = key;
      break;
    case ImageOwner::NONE:
      break;
  }
}

// Every data element starts from a clean state, so a layer's encoding, text or tile index never
// carries over to the next.
void TMXMapInfo::startData(const ValueMap& attributes) {
  // Each layer is read with its own encoding.
  _layerAttribs = TMXLayerAttrib::NONE;
  _storingCharacters = false;
  _currentString.clear();
  _xmlTileIndex = 0;
  _layerChunked = false;
  // Data outside a tile layer is reset and then ignored.
  if (!_inTileLayer) return;
  _layerHasData = true;
  refuseForm("holds layer \"" + _layers.back()->name + "\" whose data", TMXUnreadForm::ofData(attributes));
  if (_overBudget) return;

  const std::string encoding = tmxAttribute(attributes, "encoding").asString();
  const std::string compression = tmxAttribute(attributes, "compression").asString();
  TMXLayerInfo* layer = _layers.back();
  const ssize_t cells = layer->getCellCount();
  // XML tiles need a zeroed array, so cells no tile element reaches stay empty (GID 0). A
  // zero-cell layer still gets one word, so its array pointer is not null.
  if (encoding.empty()) {
    layer->adoptTiles(cells < 0 ? nullptr
                                : static_cast<uint32_t*>(calloc(static_cast<size_t>(cells > 0 ? cells : 1), 4)));
  } else if (encoding == "base64") {
    // Text is gathered only for base64 and CSV. Any compression this code does not name sets no
    // flag, and the data is then read as plain base64.
    _layerAttribs |= TMXLayerAttrib::BASE64;
    _storingCharacters = true;
    if (compression == "gzip") {
      _layerAttribs |= TMXLayerAttrib::GZIP;
    } else if (compression == "zlib") {
      _layerAttribs |= TMXLayerAttrib::ZLIB;
    } else if (compression == "zstd") {
      _layerAttribs |= TMXLayerAttrib::ZSTD;
    }
    boundData(cells);
  } else if (encoding == "csv") {
    _layerAttribs |= TMXLayerAttrib::CSV;
    _storingCharacters = true;
    boundData(cells);
  }
}

// CSV allows kCsvCharsPerCell characters a cell plus the slack. Base64 first bounds the packed
// bytes, then allows (4 × bound + 3) / 3 digits: a bound of 300 bytes allows 401 digits, which
// carry at most 300 bytes.
void TMXMapInfo::boundData(ssize_t cells) {
  const uint64_t count = static_cast<uint64_t>(cells < 0 ? 0 : cells);
  if ((_layerAttribs & TMXLayerAttrib::CSV) != 0) {
    _maxDataDigits = static_cast<size_t>(kCsvCharsPerCell * count + kPackedDataSlack);
    return;
  }
  // Plain or compressed, the bytes are held to the cells by one rule:
  // plain data of another length is not read either.
  _packedByteBound = kPackedDataFactor * 4 * count + kPackedDataSlack;
  // n digits carry 3n/4 bytes at most: the most that stay within the
  // bound.
  _maxDataDigits = static_cast<size_t>((_packedByteBound * 4 + 3) / 3);
}

void TMXMapInfo::startChunk(const ValueMap& attributes) {
  // Chunks count only inside a tile layer's data element and are never nested.
  if (!_inTileLayer || !_layerHasData || _inChunk) return;
  // Chunks must be base64 or CSV; XML tiles written in chunks refuse the map.
  if ((_layerAttribs & (TMXLayerAttrib::BASE64 | TMXLayerAttrib::CSV)) == 0) {
    refuseForm("holds layer \"" + _layers.back()->name + "\"", "written in chunks of XML tiles");
    return;
  }
  Chunk chunk;
  chunk.layer = _layers.size() - 1;
  chunk.x = tmxAttribute(attributes, "x").asInt();
  chunk.y = tmxAttribute(attributes, "y").asInt();
  chunk.width = tmxAttribute(attributes, "width").asInt();
  chunk.height = tmxAttribute(attributes, "height").asInt();
  const int64_t cells = chunk.width * chunk.height;
  // A chunk needs a positive size and may have no more cells than one atlas holds.
  if (chunk.width <= 0 || chunk.height <= 0 || cells > int64_t(TextureAtlas::kMaxQuads)) {
    refuse("holds layer \"" + _layers.back()->name + "\" with a chunk of " + std::to_string(chunk.width) + " x " +
           std::to_string(chunk.height) + " tiles, not a whole count of at most " +
           std::to_string(TextureAtlas::kMaxQuads) + " cells");
    return;
  }
  // Its cells become quads of its layer.
  if (!draw(LoadAllowance::Kind::CELLS, uint64_t(cells), true)) return;
  // Any chunk marks the map as infinite, so placeChunks runs at the end of the map.
  _infinite = true;
  _layerChunked = true;
  _inChunk = true;
  _chunks.push_back(std::move(chunk));
  _currentString.clear();
  _storingCharacters = true;
  // Each chunk's text is bounded by its own cells, not by the layer's.
  boundData(static_cast<ssize_t>(cells));
}

void TMXMapInfo::startObject(const ValueMap& attributes) {
  if (_objectGroup == nullptr) return;
  if (!draw(LoadAllowance::Kind::OBJECTS, 1)) return;
  TMXObjectGroup* group = _objectGroup;

  ValueMap object;
  // Copies the raw attributes, with a missing one stored as null; x, y, width and height are then
  // overwritten below in points.
  for (const char* key : {"name", "type", "width", "height", "gid"}) object[key] = tmxAttribute(attributes, key);
  // The editor's newer name for an object's type.
  if (object["type"].isNull()) object["type"] = tmxAttribute(attributes, "class");

  // Positions and sizes are read as integers before the conversion to points.
  const int32_t x = tmxAttribute(attributes, "x").asInt();
  const int32_t y = tmxAttribute(attributes, "y").asInt();
  const int32_t height = tmxAttribute(attributes, "height").asInt();
  const int32_t width = tmxAttribute(attributes, "width").asInt();
  const float scale = Director::getInstance()->getContentScaleFactor();
  const Vec2& offset = group->getPositionOffset();
  // Stored bottom-up in points; the file counts from the top in pixels.
  object["x"] = Value((static_cast<float>(x) + offset.x) / scale);
  // Example: area height 640, y 100, height 32, no offset, scale 1 gives 640 - 100 - 32 = 508, the
  // object's bottom edge measured from the map's bottom. At scale 2 it gives 254.
  object["y"] = Value((_objectAreaHeight - static_cast<float>(y) - offset.y - static_cast<float>(height)) / scale);
  object["width"] = Value(static_cast<float>(width) / scale);
  object["height"] = Value(static_cast<float>(height) / scale);

  group->getObjects().push_back(Value(std::move(object)));
  _parentElement = TMXProperty::OBJECT;
}

void TMXMapInfo::startProperty(const ValueMap& attributes) {
  // The owner is fixed when the property opens; endProperty files the value under it.
  OpenProperty property;
  property.name = tmxAttribute(attributes, "name").asString();
  property.owner = _parentElement;
  property.value = tmxAttribute(attributes, "value");
  property.isClass = tmxAttribute(attributes, "type").asString() == "class";
  // With no value attribute, a property that is not a class takes its body text, which textHandler
  // collects.
  property.fromText = property.value.isNull() && !property.isClass;
  _openProperties.push_back(std::move(property));
}

// A property nested in a class becomes a member of that class. Otherwise it goes to its owner:
// emplace keeps the first property of a name for the map, layers, image layers and object groups,
// while objects and tiles take the last.
void TMXMapInfo::endProperty() {
  if (_openProperties.empty()) return;
  OpenProperty property = std::move(_openProperties.back());
  _openProperties.pop_back();
  Value value = std::move(property.value);
  // A class property's value is its members. A text property keeps its null value attribute when
  // its body is empty.
  if (property.isClass) {
    value = Value(std::move(property.members));
  } else if (property.fromText && !property.text.empty()) {
    value = Value(std::move(property.text));
  }
  const std::string& name = property.name;
  if (!_openProperties.empty() && _openProperties.back().isClass) {
    _openProperties.back().members[name] = std::move(value);
    return;
  }
  switch (property.owner) {
    case TMXProperty::MAP:
      _properties.emplace(name, value);
      break;
    case TMXProperty::LAYER:
      if (!_layers.empty()) _layers.back()->getProperties().emplace(name, value);
      break;
    case TMXProperty::IMAGE_LAYER:
      if (!_imageLayers.empty()) _imageLayers.back()->properties.emplace(name, value);
      break;
    case TMXProperty::OBJECT_GROUP:
      if (_objectGroup != nullptr) _objectGroup->getProperties().emplace(name, value);
      break;
    case TMXProperty::OBJECT:
      if (ValueMap* object = lastObject()) (*object)[name] = value;
      break;
    case TMXProperty::TILE: {
      // A tile with no map value yet is given one, so a property always finds a map to go into.
      Value& tile = _tileProperties[_parentGID];
      if (tile.getType() != Value::Type::MAP) tile = Value(ValueMap());
      tile.asValueMap()[name] = value;
      break;
    }
    case TMXProperty::NONE:
      break;
  }
}

// Example: points "0,0 32,0 32,32" in a group offset by (64, 0) become (64,0), (96,0) and (96,32).
// A budget refusal partway returns before storing, so the object keeps no points.
void TMXMapInfo::startPoints(const ValueMap& attributes, const char* key) {
  ValueMap* object = lastObject();
  if (object == nullptr) return;
  const std::string points = tmxAttribute(attributes, "points").asString();
  if (points.empty()) return;

  const Vec2& offset = _objectGroup->getPositionOffset();
  // The group's offset is truncated to whole pixels, and each sum is clamped to the int32 range.
  const int32_t offsetX = tmxTruncate(offset.x);
  const int32_t offsetY = tmxTruncate(offset.y);
  ValueVector pointList;
  pointList.reserve(10);
  // Split one point at a time, each drawn before it is made: a text of a
  // few megabytes holds millions of points.
  size_t start = 0;
  while (start < points.size()) {
    size_t end = points.find(' ', start);
    // Two spaces in a row give an empty piece, stored as a point with neither x nor y.
    if (end == std::string::npos) end = points.size();
    if (!draw(LoadAllowance::Kind::POINTS, 1)) return;
    const std::vector<std::string> parts = tmxSplit(points.substr(start, end - start), ',');
    ValueMap point;
    if (parts.size() > 0) point["x"] = Value(tmxSaturatedSum(Value(parts[0]).asInt(), offsetX));
    if (parts.size() > 1) point["y"] = Value(tmxSaturatedSum(Value(parts[1]).asInt(), offsetY));
    pointList.push_back(Value(std::move(point)));
    start = end + 1;
  }
  // Swapped in: a list of many points is not copied.
  Value& stored = (*object)[key];
  stored = Value(ValueVector());
  stored.asValueVector().swap(pointList);
}

// ---------------------------------------------------------------------------
// Text and element ends

void TMXMapInfo::textHandler(void* /*ctx*/, const char* s, size_t len) {
  // Text can feed both the layer data and the innermost open property that reads its body text.
  if (_overBudget) return;
  if (_storingCharacters) storeDigits(s, len);
  if (!_openProperties.empty() && _openProperties.back().fromText) _openProperties.back().text.append(s, len);
}

void TMXMapInfo::storeDigits(const char* s, size_t len) {
  // Only the digits are kept, up to the first "=": the decoder skips
  // everything else and reads no further. CSV keeps its digits and commas.
  const bool csv = (_layerAttribs & TMXLayerAttrib::CSV) != 0;
  // Example: CSV text "1, 2,\n3" is kept as "1,2,3". Base64 keeps only alphabet characters, keeps
  // one '=' and then stops gathering.
  for (size_t i = 0; i < len; ++i) {
    const char c = s[i];
    if (csv) {
      if ((c < '0' || c > '9') && c != ',') continue;
      // The bound is checked before each character is added, so the text never grows past
      // _maxDataDigits.
      if (_currentString.size() >= _maxDataDigits) {
        refuse("holds layer \"" + _layers.back()->name + "\" whose CSV data passes the budget of " +
               std::to_string(_maxDataDigits) + " digits and commas (" + std::to_string(kCsvCharsPerCell) +
               " a cell, and " + std::to_string(kPackedDataSlack) + ")");
        return;
      }
      _currentString.push_back(c);
      continue;
    }
    if (c == '=') {
      _currentString.push_back(c);
      _storingCharacters = false;
      return;
    }
    if (!tmxBase64Digit(c)) continue;
    if (_currentString.size() >= _maxDataDigits) {
      // Refused before anything is decoded or inflated.
      const uint64_t cellBytes = (_packedByteBound - kPackedDataSlack) / kPackedDataFactor;
      const bool packed = (_layerAttribs & (TMXLayerAttrib::GZIP | TMXLayerAttrib::ZLIB)) != 0;
      refuse("holds layer \"" + _layers.back()->name + "\" whose " + (packed ? "compressed data" : "data") +
             " passes the budget of " + std::to_string(_packedByteBound) + " bytes (" +
             std::to_string(kPackedDataFactor) + " x its " + std::to_string(cellBytes) + " bytes of cells, and " +
             std::to_string(kPackedDataSlack) + ")");
      return;
    }
    _currentString.push_back(c);
  }
}

void TMXMapInfo::endElement(void* /*ctx*/, const char* name) {
  // After a refusal, ends are ignored too, so no half-read data is decoded.
  if (_overBudget) return;
  const std::string element = name;
  if (element == "data") {
    endData();
  } else if (element == "chunk") {
    endChunk();
  } else if (element == "property") {
    endProperty();
  } else if (element == "layer") {
    endLayer();
  } else if (element == "group") {
    endGroup();
  } else if (element == "map") {
    _parentElement = TMXProperty::NONE;
    // Chunks are merged once every layer and object has been read.
    if (_infinite) placeChunks();
  } else if (element == "objectgroup") {
    _parentElement = TMXProperty::NONE;
    _objectGroup = nullptr;
  } else if (element == "object") {
    _parentElement = TMXProperty::NONE;
  } else if (element == "imagelayer") {
    _parentElement = TMXProperty::NONE;
    _imageOwner = ImageOwner::NONE;
  } else if (element == "tile") {
    // The end of a tile hands image ownership back to its tileset.
    if (_imageOwner == ImageOwner::TILE) _imageOwner = ImageOwner::TILESET;
  } else if (element == "tileset") {
    // The next inline tileset takes its own firstgid again.
    _recordFirstGID = true;
    _imageOwner = ImageOwner::NONE;
  }
}

void TMXMapInfo::endLayer() {
  _parentElement = TMXProperty::NONE;
  if (!_inTileLayer) return;
  _inTileLayer = false;
  // A tile layer with no data element refuses the map.
  if (!_layerHasData) refuse("holds layer \"" + _layers.back()->name + "\" without data");
}

void TMXMapInfo::startGroup(const ValueMap& attributes) {
  // Its properties are not the map's.
  _parentElement = TMXProperty::NONE;
  refuseForm("holds group \"" + tmxAttribute(attributes, "name").asString() + "\" that",
             TMXUnreadForm::ofGroup(attributes));
  _stillForms.noteLayer("group \"" + tmxAttribute(attributes, "name").asString() + "\"", attributes);
  // A group starts from its parent's accumulated values: opacities multiply (0.5 inside 0.5 gives
  // 0.25), offsets add ((10,0) and (5,5) give (15,5)), visibility must hold at every level, and
  // tints multiply per channel.
  Group group = _groups.empty() ? Group() : _groups.back();
  const Value& visible = tmxAttribute(attributes, "visible");
  group.visible = group.visible && (visible.isNull() || visible.asBool());
  const Value& opacity = tmxAttribute(attributes, "opacity");
  if (!opacity.isNull()) group.opacity *= std::min(1.0f, std::max(0.0f, opacity.asFloat()));
  group.offset += Vec2(tmxAttribute(attributes, "offsetx").asFloat(), tmxAttribute(attributes, "offsety").asFloat());
  Color3B tint;
  float tintAlpha = 1.0f;
  if (TMXLayerInfo::parseTint(tmxAttribute(attributes, "tintcolor").asString(), &tint, &tintAlpha)) {
    group.tint = Color3B(uint8_t(group.tint.r * tint.r / 255), uint8_t(group.tint.g * tint.g / 255),
                         uint8_t(group.tint.b * tint.b / 255));
    group.opacity *= tintAlpha;
  }
  _groups.push_back(group);
}

void TMXMapInfo::endGroup() {
  // Guarded, so an extra group end pops nothing.
  if (!_groups.empty()) _groups.pop_back();
}

void TMXMapInfo::placeInGroups(bool* visible, float* opacity, Vec2* pixelOffset) const {
  // The innermost group already holds every enclosing group's values folded together.
  if (_groups.empty()) return;
  const Group& group = _groups.back();
  *visible = *visible && group.visible;
  *opacity *= group.opacity;
  *pixelOffset += group.offset;
}

void TMXMapInfo::endData() {
  // XML tiles were stored as they came; there is no text to decode.
  const bool text = (_layerAttribs & (TMXLayerAttrib::CSV | TMXLayerAttrib::BASE64)) != 0;
  if (!text) {
    if ((_layerAttribs & TMXLayerAttrib::NONE) != 0) _xmlTileIndex = 0;
    return;
  }
  _storingCharacters = false;
  if (!_inTileLayer) {
    _currentString.clear();
    return;
  }
  // An infinite map's layer is made of its chunks, when the map ends.
  if (_layerChunked || (_infinite && _currentString.empty())) {
    _currentString.clear();
    return;
  }
  TMXLayerInfo* layer = _layers.back();
  const ssize_t cells = layer->getCellCount();
  // A zero-cell layer with no text keeps no array (tiles null).
  if (cells < 0 || (cells == 0 && _currentString.empty())) {
    _currentString.clear();
    layer->adoptTiles(nullptr);
    return;
  }
  // On failure decodeCells has already refused the map.
  if (uint32_t* tiles = decodeCells(cells, "")) layer->adoptTiles(tiles);
}

void TMXMapInfo::endChunk() {
  if (!_inChunk) return;
  _inChunk = false;
  _storingCharacters = false;
  // A chunk whose data does not decode keeps null tiles.
  Chunk& chunk = _chunks.back();
  chunk.tiles.reset(decodeCells(static_cast<ssize_t>(chunk.width * chunk.height),
                                " in the chunk at " + std::to_string(chunk.x) + ", " + std::to_string(chunk.y)));
}

uint32_t* TMXMapInfo::decodeCells(ssize_t cells, const std::string& where) {
  // Cleared on every path, so a failed layer leaves nothing for the next.
  const std::string text = std::move(_currentString);
  _currentString.clear();

  if ((_layerAttribs & TMXLayerAttrib::CSV) != 0) {
    // Examples with 3 cells: "1,2,3" fills all three and ends with start past the text, so it is
    // accepted. "1,2," stops at the empty piece after the last comma, and "1,,2" at the one
    // between, and both are refused. "1,2,3,4" stops at cell == cells with text left over and is
    // refused.
    auto* tiles = static_cast<uint32_t*>(malloc(static_cast<size_t>(cells > 0 ? cells : 1) * 4));
    // Anything but exactly one GID per cell, none empty, is refused as
    // base64 data of another length is.
    ssize_t cell = 0;
    size_t start = 0;
    while (tiles != nullptr && start <= text.size()) {
      size_t end = text.find(',', start);
      if (end == std::string::npos) end = text.size();
      if (end == start || cell == cells) break;
      // Digits past 32 bits keep only the low 32 bits of the value.
      tiles[cell++] = static_cast<uint32_t>(std::strtoull(text.c_str() + start, nullptr, 10));
      start = end + 1;
    }
    if (tiles == nullptr || cell != cells || start <= text.size()) {
      free(tiles);
      refuseData("CSV", cells, where);
      return nullptr;
    }
    return tiles;
  }

  const bool zstd = (_layerAttribs & TMXLayerAttrib::ZSTD) != 0;
  const bool inflated = (_layerAttribs & (TMXLayerAttrib::GZIP | TMXLayerAttrib::ZLIB)) != 0;
  const char* form = zstd                                          ? "zstd"
                     : !inflated                                   ? "base64"
                     : (_layerAttribs & TMXLayerAttrib::GZIP) != 0 ? "gzip"
                                                                   : "zlib";
  // A lone digit after the last whole group of four is never base64: the
  // decoder would log its own line for it.
  const size_t digits = text.size() - (!text.empty() && text.back() == '=' ? 1 : 0);
  unsigned char* bytes = nullptr;
  const int decodedLength =
      digits % 4 == 1 ? 0
                      : base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<unsigned>(text.size()), &bytes);
  if (bytes == nullptr) {
    refuseData(form, cells, where);
    return nullptr;
  }
  const size_t packedLength = decodedLength > 0 ? size_t(decodedLength) : 0;
  // One GID per cell is all the layer can take: a stream is stopped there,
  // however much more it holds.
  const size_t cellBytes = static_cast<size_t>(cells) * 4;
  const auto overBudget = [&]() {
    refuse("holds layer \"" + _layers.back()->name + "\" whose data" + where + " unpacks to more than the budget of " +
           std::to_string(cellBytes) + " bytes");
  };
  // zstd unpacks straight into a buffer of the exact size. Only EXACT, which fills it, is
  // accepted; OVER_LIMIT gives the budget refusal, and any other result the data refusal.
  if (zstd) {
    auto* tiles = static_cast<unsigned char*>(malloc(cellBytes > 0 ? cellBytes : 1));
    const ZstdUnpacked result =
        tiles == nullptr ? ZstdUnpacked::DAMAGED : unpackZstd(bytes, packedLength, tiles, cellBytes);
    free(bytes);
    if (result != ZstdUnpacked::EXACT) {
      free(tiles);
      if (result == ZstdUnpacked::OVER_LIMIT) {
        overBudget();
      } else {
        refuseData(form, cells, where);
      }
      return nullptr;
    }
    bytes = tiles;
  } else if (inflated) {
    // The inflater stops at maxLength, and the hint sizes its first buffer for exactly the cells.
    ZipUtils::InflateOptions options;
    options.maxLength = cellBytes;
    options.hint = cellBytes;
    const ZipUtils::Inflated result = ZipUtils::inflateStream(bytes, packedLength, options);
    free(bytes);
    bytes = result.data;
    if (result.code == ZipUtils::kPadded) {
      // Padding the digits' bound let through refuses the map, as it does.
      free(bytes);
      refuse("holds layer \"" + _layers.back()->name + "\" whose data" + where + " " +
             ZipUtils::refusalReason(result, options.maxLength, "stream"));
      return nullptr;
    }
    if (result.code == ZipUtils::kOverLimit) {
      free(bytes);
      overBudget();
      return nullptr;
    }
    // Inflated data must come to exactly one word per cell.
    if (bytes == nullptr || result.length != cellBytes) {
      free(bytes);
      refuseData(form, cells, where);
      return nullptr;
    }
  } else if (packedLength != cellBytes) {
    // Anything but exactly one GID per cell is refused.
    free(bytes);
    refuseData(form, cells, where);
    return nullptr;
  }
  tmxGIDsFromLittleEndian(bytes, static_cast<size_t>(cells));
  // The caller takes the buffer over, through adoptTiles or a chunk's tiles.
  return reinterpret_cast<uint32_t*>(bytes);
}

// ---------------------------------------------------------------------------
// An infinite map's chunks

void TMXMapInfo::placeChunks() {
  // The grid spanned by every chunk and every layer read whole, in cells
  // from the map's top-left corner.
  int64_t left = std::numeric_limits<int64_t>::max();
  // Example: chunks at (-16, 0) and (0, 0), each 16 × 16, give left -16, right 16, top 0 and
  // bottom 16, so the grid is 32 × 16.
  int64_t top = left;
  int64_t right = std::numeric_limits<int64_t>::min();
  int64_t bottom = right;
  const auto span = [&](int64_t x, int64_t y, int64_t width, int64_t height) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + width);
    bottom = std::max(bottom, y + height);
  };
  for (const Chunk& chunk : _chunks) span(chunk.x, chunk.y, chunk.width, chunk.height);
  for (const TMXLayerInfo* layer : _layers) {
    if (layer->tiles != nullptr) span(0, 0, int64_t(layer->layerSize.width), int64_t(layer->layerSize.height));
  }
  // With no chunks and no layer arrays, the grid is 0 × 0.
  if (left > right) left = top = right = bottom = 0;
  // Staggered and hexagonal grids shift every other row or column: the
  // grid starts on an even one, so each keeps its shift.
  if (_orientation == TMXOrientation::STAGGERED || _orientation == TMXOrientation::HEXAGONAL) {
    // Rounds down to even: left -3 becomes -4 and 5 becomes 4, adding a column where needed so
    // every chunk keeps its shift.
    left -= left & 1;
    top -= top & 1;
  }
  const int64_t width = right - left;
  const int64_t height = bottom - top;
  const auto maxCells = int64_t(TextureAtlas::kMaxQuads);
  // Each side is checked before the product, so the product cannot overflow.
  if (width > maxCells || height > maxCells || width * height > maxCells) {
    refuse("holds layer \"" + (_layers.empty() ? std::string() : _layers.at(0)->name) + "\" whose chunks span " +
           std::to_string(width) + " x " + std::to_string(height) + " tiles, more than the " +
           std::to_string(maxCells) + " cells one layer can draw");
    return;
  }
  const uint64_t cells = uint64_t(width * height);
  // A layer's chunks lie together in read order, so one cursor can walk them layer by layer.
  size_t next = 0;  // chunks are held in layer order
  for (ssize_t index = 0; index < _layers.size(); ++index) {
    TMXLayerInfo* layer = _layers.at(index);
    const size_t first = next;
    // Its declared cells and its chunks' were drawn as they were read.
    uint64_t drawn = uint64_t(std::max<ssize_t>(layer->getCellCount(), 0));
    for (; next < _chunks.size() && _chunks[next].layer == index; ++next) {
      drawn += uint64_t(_chunks[next].width * _chunks[next].height);
    }
    if (cells > drawn && !draw(LoadAllowance::Kind::CELLS, cells - drawn, true)) return;
    // calloc zeroes the grid, so cells no chunk covers stay empty.
    auto* grid = static_cast<uint32_t*>(calloc(cells > 0 ? cells : 1, 4));
    if (grid == nullptr) {
      refuse("holds layer \"" + layer->name + "\" whose grid of " + std::to_string(cells) + " cells was not made");
      return;
    }
    const auto copy = [&](const uint32_t* from, int64_t x, int64_t y, int64_t w, int64_t h) {
      for (int64_t row = 0; row < h; ++row) {
        // Copies row by row at (x - left, y - top): a chunk at x = -16 in a grid whose left is -16
        // starts at column 0.
        std::memcpy(grid + (y - top + row) * width + (x - left), from + row * w, size_t(w) * 4);
      }
    };
    if (layer->tiles != nullptr) {
      // A layer read whole lies at cell (0, 0) of the map, i.e. at column -left and row -top of
      // the grid.
      copy(layer->tiles, 0, 0, int64_t(layer->layerSize.width), int64_t(layer->layerSize.height));
    }
    for (size_t c = first; c < next; ++c) {
      const Chunk& chunk = _chunks[c];
      if (chunk.tiles != nullptr) copy(chunk.tiles.get(), chunk.x, chunk.y, chunk.width, chunk.height);
    }
    // Every layer takes the grid's size, so all layers end up the same size.
    layer->layerSize = Size(float(width), float(height));
    layer->adoptTiles(grid);
  }
  _chunks.clear();

  // Objects and image layers keep their place on the grid, whose top-left
  // cell is now the map's origin (objects count y up from its bottom).
  const float scale = Director::getInstance()->getContentScaleFactor();
  // Example with 32-pixel tiles and an old height of 16 rows: a grid of 32 rows with top 0 raises
  // objects by 16 × 32 = 512 because the bottom moved down, while top -16 gives (32 - 16) × 32 -
  // 512 = 0. A left of -16 moves each x right by 512 pixels.
  const Vec2 shift(float(left) * _tileSize.width, float(top) * _tileSize.height);
  const float raise = (float(height) - _mapSize.height) * _tileSize.height + shift.y;
  for (TMXObjectGroup* group : _objectGroups) {
    for (Value& object : group->getObjects()) {
      if (object.getType() != Value::Type::MAP) continue;
      ValueMap& fields = object.asValueMap();
      fields["x"] = Value(fields["x"].asFloat() - shift.x / scale);
      fields["y"] = Value(fields["y"].asFloat() + raise / scale);
    }
  }
  // Image offsets are in pixels, y down, and move with the grid's origin.
  for (TMXImageLayerInfo* image : _imageLayers) image->offset -= shift;
  _mapSize = Size(float(width), float(height));
}

void TMXMapInfo::noteAnimatedTiles() {
  // Collects each animated tile's GID (firstGid + id) and removes duplicates, then marks which of
  // them some visible layer's cell shows once flag bits are cleared. Only that count is passed on.
  std::vector<uint32_t> animated;
  for (const TMXTilesetInfo* tileset : _tilesets) {
    for (const auto& tile : tileset->animations) animated.push_back(uint32_t(tileset->firstGid) + tile.first);
  }
  if (animated.empty()) return;
  std::sort(animated.begin(), animated.end());
  animated.erase(std::unique(animated.begin(), animated.end()), animated.end());
  std::vector<bool> drawn(animated.size(), false);
  for (const TMXLayerInfo* layer : _layers) {
    if (!layer->visible || layer->tiles == nullptr) continue;
    const ssize_t cells = layer->getCellCount();
    for (ssize_t cell = 0; cell < cells; ++cell) {
      const uint32_t id = layer->tiles[cell] & TMXTileFlags::FLIPPED_MASK;
      // The range test skips the binary search for most cells.
      if (id < animated.front() || id > animated.back()) continue;
      const auto found = std::lower_bound(animated.begin(), animated.end(), id);
      if (*found == id) drawn[size_t(found - animated.begin())] = true;
    }
  }
  _stillForms.noteAnimatedTiles(size_t(std::count(drawn.begin(), drawn.end(), true)));
}

// ---------------------------------------------------------------------------
// What the visible layers draw

TMXTilesetInfo* TMXMapInfo::tilesetForLayer(const TMXLayerInfo* layer) const {
  const uint32_t* tiles = layer->tiles;
  const ssize_t cells = layer->getCellCount();
  // No array, no cells, or only empty cells give null.
  if (tiles == nullptr || cells <= 0) return nullptr;
  // Some non-empty cell reaches a tileset exactly when the largest tile id
  // of the layer does: one pass over the cells, not one per tileset.
  bool anyTile = false;
  int64_t largestId = 0;
  for (ssize_t cell = 0; cell < cells; ++cell) {
    const uint32_t gid = tiles[cell];
    if (gid == 0) continue;
    anyTile = true;
    largestId = std::max(largestId, static_cast<int64_t>(gid & TMXTileFlags::FLIPPED_MASK));
  }
  if (!anyTile) return nullptr;
  // Searches from the last tileset for the first whose firstGid is at most the largest id: with
  // tilesets starting at 1 and 101, id 150 picks the second and id 50 the first. An id below every
  // firstGid gives null.
  for (auto it = _tilesets.rbegin(); it != _tilesets.rend(); ++it) {
    if (largestId >= (*it)->firstGid) return *it;
  }
  return nullptr;
}

bool TMXMapInfo::drawVisibleLayers() {
  if (_overBudget) return false;
  // `filled` sums estimated pixels drawn per view, and the map is refused once it goes strictly
  // past kMaxViewsDrawn whole views.
  const double budget = static_cast<double>(kMaxViewsDrawn * kViewWidth * kViewHeight);
  const double viewWidth = static_cast<double>(kViewWidth);
  const double viewHeight = static_cast<double>(kViewHeight);
  double filled = 0;
  const auto passes = [&](const std::string& layer) {
    if (filled <= budget) return false;
    refuse("holds " + layer + " past the budget of " + std::to_string(kMaxViewsDrawn) + " views of " +
           std::to_string(kViewWidth) + " x " + std::to_string(kViewHeight) +
           " pixels that its visible layers may fill, each drawn wherever the camera sees it");
    return true;
  };
  // Image layers in file order among the tile layers, so that the line
  // names the layer where the fill passes.
  ssize_t nextImage = 0;
  // An image layer whose tileLayersBefore is 2 is counted just before tile layer 2. Each visible
  // image with a source costs one whole view.
  const auto imagesPass = [&](size_t tileLayersBefore) {
    for (; nextImage < _imageLayers.size() && _imageLayers.at(nextImage)->tileLayersBefore <= tileLayersBefore;
         ++nextImage) {
      const TMXImageLayerInfo* image = _imageLayers.at(nextImage);
      if (!image->visible || image->sourceImage.empty()) continue;
      // A picture drawn once at its own size fills at most one view,
      // however large it is: counted whole before it is decoded.
      filled += viewWidth * viewHeight;
      if (passes("image layer \"" + image->name + "\"")) return true;
    }
    return false;
  };
  for (ssize_t index = 0; index < _layers.size(); ++index) {
    if (imagesPass(size_t(index))) return false;
    const TMXLayerInfo* layer = _layers.at(index);
    // A hidden layer makes no node, and one whose cells no tileset serves
    // draws nothing.
    if (!layer->visible) continue;
    if (tilesetForLayer(layer) == nullptr) continue;
    // Each cell draws a quad of its own tileset's tile size (a collection's
    // tile, of its picture's), turned by its flags.
    const TMXTilesetLookup lookup(_tilesets);
    std::unordered_map<const TMXTilesetInfo*, std::vector<uint64_t>> counts;
    const ssize_t cells = layer->getCellCount();
    for (ssize_t cell = 0; cell < cells; ++cell) {
      const uint32_t gid = layer->tiles[cell];
      if (gid == 0) continue;
      const TMXTilesetInfo* serving = lookup.forGID(gid);
      if (serving == nullptr) {
        refuseForm("holds layer \"" + layer->name + "\" whose GID " +
                       std::to_string(gid & TMXTileFlags::FLIPPED_MASK),
                   "is of no tileset of the map");
        return false;
      }
      size_t picture = 0;
      if (serving->isCollection()) {
        const TMXTilesetInfo::TilePicture* own = serving->pictureForGID(gid);
        if (own == nullptr) {
          refuseForm("holds layer \"" + layer->name + "\" whose GID " +
                         std::to_string(gid & TMXTileFlags::FLIPPED_MASK) + " of tileset \"" + serving->name + "\"",
                     "has no picture");
          return false;
        }
        // A collection picture's index is its offset in tilePictures.
        picture = size_t(own - serving->tilePictures.data());
      }
      std::vector<uint64_t>& count = counts[serving];
      // Two counters per picture: even entries count unturned quads and odd ones quads that
      // tmxQuadTurns says are turned. A collection of 3 pictures has 6 entries, and a turned tile
      // of picture 1 counts at index 3.
      count.resize(std::max<size_t>(2, serving->tilePictures.size() * 2));
      ++count[picture * 2 + (tmxQuadTurns(_orientation, gid) ? 1 : 0)];
    }
    TMXLayerShape shape;
    shape.orientation = _orientation;
    shape.staggerAxis = _staggerAxis;
    shape.hexSideLength = _hexSideLength;
    shape.columns = layer->layerSize.width;
    shape.rows = layer->layerSize.height;
    shape.gridTile = _tileSize;
    for (const auto& served : counts) {
      const TMXTilesetInfo* tileset = served.first;
      for (size_t picture = 0; picture * 2 < served.second.size(); ++picture) {
        // A picture whose size the file leaves out may fill the view.
        const Size quad = !tileset->isCollection()                   ? tileset->tileSize
                          : tileset->tilePictures[picture].size.width > 0 &&
                                  tileset->tilePictures[picture].size.height > 0
                              ? tileset->tilePictures[picture].size
                              : Size(float(viewWidth), float(viewHeight));
        shape.quad = quad;
        filled += tmxViewFill(shape, served.second[picture * 2], viewWidth, viewHeight);
        // Turned quads are counted at the size tmxTurnedQuad gives for the orientation.
        shape.quad = tmxTurnedQuad(_orientation, quad);
        filled += tmxViewFill(shape, served.second[picture * 2 + 1], viewWidth, viewHeight);
      }
    }
    if (passes("layer \"" + layer->name + "\"")) return false;
  }
  // Image layers after the last tile layer are counted here.
  return !imagesPass(size_t(_layers.size()));
}

}  // namespace kite

#pragma once
// kite::TMXMapInfo reads a TMX tile map (XML: map, tileset, tile, image,
// layer, imagelayer, data, objectgroup, object, property, polygon,
// polyline) into plain descriptions: tile layers with their GIDs, image
// layers, tilesets, object groups and properties. It listens to the SAX
// parser and builds the result element by element; "property" elements go
// to whichever element last became the parent. An "image" is a tileset's
// picture only inside that tileset, and an image layer's inside the layer.
//
// Tile data may be XML "tile" elements, base64 text, optionally zlib, gzip
// or zstd compressed, holding one little-endian 32-bit GID per cell, or CSV
// text: one decimal GID per cell, separated by commas. An infinite map's
// layers come in chunks, each placed at its cells: once the map is read,
// every layer spans the one grid all chunks span, whose top-left cell is
// the map's origin, and objects and image layers move with it. A tile's
// collision shapes are its own object group (getTileObjectGroups), never
// one of the map's. A property's value is its "value", or its text (a
// string of several lines), or for a property of a class the properties
// inside it, as a map. Elements out of
// place are skipped. A file or text that does not parse makes create*
// fail, and so does a map refused by its load's allowance, with one line:
// a layer whose size is not a whole count of cells one layer can draw, or
// whose data passes what its cells can be packed into, or visible layers
// that fill the view past kMaxViewsDrawn times. A map is never made with
// a layer drawn otherwise than the file says: base64 or CSV data of any
// other count than one GID a cell, a tile layer without data, a visible
// layer of tiles of more than one tileset, and every form this reader does
// not read (chunks of an infinite map, an encoding or compression it does
// not decode, a visible layer drawn from a tileset of separate pictures,
// the attributes TMXUnreadForm names) refuse it with one line naming the
// layer or tileset and the form. What only moves or animates (a parallax, a
// repeated picture, an animated tile) is drawn standing still, with one
// line a map naming it (TMXStillForms).
//
// A map is read as one load (or as part of the load that names it): its
// layers, their cells, its objects, polygon and polyline points and its
// tilesets are drawn from the allowance as they are read, so that a small
// file cannot ask for gigabytes. Each external tileset file is read once
// per map; naming it again replays what was read.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/TMXImageLayerInfo.h"
#include "2d/TMXLayerInfo.h"
#include "2d/TMXObjectGroup.h"
#include "2d/TMXStillForms.h"
#include "2d/TMXTilesetInfo.h"
#include "2d/TMXTilesetRecording.h"
#include "base/LoadAllowance.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Geometry.h"
#include "platform/SAXParser.h"

namespace kite {

enum class TMXOrientation : int32_t { ORTHOGONAL = 0, HEXAGONAL = 1, ISOMETRIC = 2, STAGGERED = 3 };

// Which element receives the next "property".
enum class TMXProperty : int32_t { NONE = 0, MAP = 1, LAYER = 2, OBJECT_GROUP = 3, OBJECT = 4, TILE = 5, IMAGE_LAYER = 6 };

// The order in which an orthogonal layer's tiles are drawn, each later one
// over those before: rows from the top (down) or the bottom (up), each from
// its left or right end. The editor draws other maps in one order whatever
// this says.
enum class TMXRenderOrder : int32_t { RIGHT_DOWN = 0, RIGHT_UP = 1, LEFT_DOWN = 2, LEFT_UP = 3 };

// Staggered and hexagonal maps: which cells are shifted half a tile, every
// other column (X) or every other row (Y), and whether those are the odd or
// the even ones.
enum class TMXStaggerAxis : int32_t { X = 0, Y = 1 };
enum class TMXStaggerIndex : int32_t { ODD = 0, EVEN = 1 };

// How the current "data" element stores its tiles (bit flags).
namespace TMXLayerAttrib {
constexpr int32_t NONE = 1;
constexpr int32_t BASE64 = 2;
constexpr int32_t GZIP = 4;
constexpr int32_t ZLIB = 8;
// Decimal GIDs separated by commas, as map editors write by default.
constexpr int32_t CSV = 16;
constexpr int32_t ZSTD = 32;
}  // namespace TMXLayerAttrib

// The top bits of a GID; a GID of 0 is an empty cell. On a hexagonal map
// DIAGONAL turns the tile 60 degrees clockwise and HEXAGONAL_120 a further
// 120; elsewhere HEXAGONAL_120 means nothing, but is never part of the id.
namespace TMXTileFlags {
constexpr uint32_t HORIZONTAL = 0x80000000u;     // mirrored left-right
constexpr uint32_t VERTICAL = 0x40000000u;       // mirrored top-bottom
constexpr uint32_t DIAGONAL = 0x20000000u;       // mirrored across the diagonal
constexpr uint32_t HEXAGONAL_120 = 0x10000000u;  // turned 120 degrees, on hexagonal maps
constexpr uint32_t FLIPPED_ALL = HORIZONTAL | VERTICAL | DIAGONAL | HEXAGONAL_120;
constexpr uint32_t FLIPPED_MASK = ~FLIPPED_ALL;  // the tile id without the flags
}  // namespace TMXTileFlags

// A map value truncated toward zero, saturated to the int32 range (NaN
// gives 0): sizes and offsets come from outside files.
int32_t tmxTruncate(double value);

// The pixels an isometric map of `cells` (columns, rows) of `tile` covers,
// as the editor sizes it: its diamond's box.
Size tmxIsometricArea(const Size& cells, const Size& tile);

class TMXMapInfo : public Ref, public SAXDelegator {
 public:
  // The autoreleased map description, or null when the file is missing or
  // not XML.
  static TMXMapInfo* create(const std::string& tmxFile);
  // The same for TMX text; tilesets and images are looked up under the
  // resource path.
  static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);

  // A layer's data (after base64), compressed or not, may be at most this
  // many times its cells' 4 bytes each, plus kPackedDataSlack: a deflate
  // stream is at most a few bytes a block longer than what it holds, so
  // more is padding (empty blocks, a long gzip name) that only costs time
  // to read, and plain data of any other length than the cells' is not
  // read either.
  static constexpr uint64_t kPackedDataFactor = 2;
  static constexpr uint64_t kPackedDataSlack = 4096;
  // CSV data keeps at most this many digits and commas a cell (a GID is
  // at most 10 digits), plus kPackedDataSlack: past it the map is refused
  // as its text is read.
  static constexpr uint64_t kCsvCharsPerCell = 11;

  // What one camera shows of a map, in its pixels: a full-HD screen. Every
  // layer is drawn wherever the camera sees it, so a frame fills, for each
  // visible layer, what one view shows of its quads (TMXViewFill.h).
  static constexpr uint64_t kViewWidth = 1920;
  static constexpr uint64_t kViewHeight = 1080;
  // The visible layers of a map may fill that view at most this many times
  // over, each counted as if all were at one place: a frame fills and a
  // software driver bins every covered pixel of every layer, so 1,024
  // stacked layers draw for seconds a frame where one layer of as many
  // cells draws in milliseconds. Thirty layers that each cover the view
  // with tiles twice over (an isometric or staggered grid) fit.
  static constexpr uint64_t kMaxViewsDrawn = 64;

  TMXMapInfo() = default;
  ~TMXMapInfo() override = default;

  bool initWithTMXFile(const std::string& tmxFile);
  bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
  // Parses into this description; false when the file cannot be read or
  // parsed.
  bool parseXMLFile(const std::string& xmlFilename);
  bool parseXMLString(const std::string& xmlString);

  TMXOrientation& getOrientation() { return _orientation; }
  Size& getMapSize() { return _mapSize; }
  Size& getTileSize() { return _tileSize; }
  TMXRenderOrder getRenderOrder() const { return _renderOrder; }
  TMXStaggerAxis getStaggerAxis() const { return _staggerAxis; }
  TMXStaggerIndex getStaggerIndex() const { return _staggerIndex; }
  // The straight side of a hexagonal map's tiles, in pixels, along the
  // stagger axis; unset in the file, half the tile.
  float getHexSideLength() const { return _hexSideLength; }
  // The height in pixels of the map as the editor draws it, which image
  // layers and objects count their y down from: an isometric map's is its
  // diamond's, a staggered or hexagonal map's widened by its pushed rows
  // or columns. An isometric map's objects count from another: they lie in
  // the editor's projection of the cells, a tile height each way, whose
  // height is the rows' tile heights.
  float getAreaHeight() const;
  // The tile layers; image layers are apart, each knowing where it lies
  // among them.
  Vector<TMXLayerInfo*>& getLayers() { return _layers; }
  Vector<TMXImageLayerInfo*>& getImageLayers() { return _imageLayers; }
  Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
  Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
  ValueMap& getProperties() { return _properties; }
  // The tileset a layer is drawn with: the last whose first GID is at or
  // below the largest tile id of its non-empty cells; null when the layer
  // has no tiles or no tileset reaches them.
  TMXTilesetInfo* tilesetForLayer(const TMXLayerInfo* layer) const;
  // A tileset file the map names that held nothing to read (no bytes, no
  // well-formed document), and what it held: the map that is drawn names
  // it, and refuses itself only when a layer's tiles needed it.
  struct UnusableFile {
    std::string path;
    std::string held;
  };
  const std::vector<UnusableFile>& getUnusableTilesetFiles() const { return _unusableTilesetFiles; }
  ValueMapIntKey& getTileProperties() { return _tileProperties; }
  // The collision shapes drawn on tiles, by GID: each tile's objects, in
  // points, y up from the tile's bottom-left corner.
  Map<int32_t, TMXObjectGroup*>& getTileObjectGroups() { return _tileObjectGroups; }
  const std::string& getTMXFileName() const { return _tmxFileName; }
  const std::string& getResources() const { return _resources; }

  // SAXDelegator.
  void startElement(void* ctx, const char* name, const char** atts) override;
  void endElement(void* ctx, const char* name) override;
  void textHandler(void* ctx, const char* s, size_t len) override;

 private:
  TMXMapInfo(const TMXMapInfo&) = delete;
  TMXMapInfo& operator=(const TMXMapInfo&) = delete;

  void internalInit(const std::string& tmxFileName, const std::string& resourcePath);
  // Once the document is parsed: what the visible layers draw, then the
  // one line naming what is drawn standing still; false when refused.
  bool finishRead(const LoadAllowance::Scope& scope);

  // Element handlers; attributes as a map of strings.
  void startMap(const ValueMap& attributes);
  void startTileset(const ValueMap& attributes);
  void startTile(const ValueMap& attributes);
  void startLayer(const ValueMap& attributes);
  void startImageLayer(const ValueMap& attributes);
  void startObjectGroup(const ValueMap& attributes);
  void startImage(const ValueMap& attributes);
  void startData(const ValueMap& attributes);
  void startObject(const ValueMap& attributes);
  void startProperty(const ValueMap& attributes);
  void startPoints(const ValueMap& attributes, const char* key);
  void startChunk(const ValueMap& attributes);
  // Sets the digits the current data (or chunk) may hold for `cells`.
  void boundData(ssize_t cells);
  void endData();
  void endChunk();
  void endProperty();
  // Refuses a tile layer that held no data.
  void endLayer();
  // The collected text as `cells` GIDs in the current encoding (malloc'd),
  // or null with the map refused; `where` names a chunk in that line.
  uint32_t* decodeCells(ssize_t cells, const std::string& where);
  // Puts every layer of an infinite map on the grid its chunks span.
  void placeChunks();
  // Counts the distinct animated tiles the visible layers draw.
  void noteAnimatedTiles();
  // A group passes its visibility, opacity, tint and offset to every layer
  // inside it, nested groups each in turn.
  void startGroup(const ValueMap& attributes);
  void endGroup();
  // What the groups around the element being read make of its own.
  void placeInGroups(bool* visible, float* opacity, Vec2* pixelOffset) const;
  // Collects the digits of base64 or CSV data, refusing the load once they
  // pass _maxDataDigits.
  void storeDigits(const char* s, size_t len);
  // Refuses the load with one line naming the map and `why`; the rest of
  // the document is ignored.
  void refuse(const std::string& why);
  // The same, naming `file` (a tileset file of the map).
  void refuseFile(const std::string& file, const std::string& why);
  // Refuses the map for a form this reader does not read: `subject` names
  // what holds it ("" for the map itself), `form` what it is. Nothing when
  // `form` is empty.
  void refuseForm(const std::string& subject, const std::string& form);
  // Refuses the map for the current layer's data, which does not decode
  // (`form` names how it is written) to one GID for each of `cells`.
  void refuseData(const char* form, ssize_t cells, const std::string& where);
  // Counts what each visible layer fills of the view, once every layer and
  // tileset is read, refusing the load past kMaxViewsDrawn views; false
  // when it is refused.
  bool drawVisibleLayers();
  // Follows a tileset's "source": the file it names holds the tileset, or
  // names another that does; the map's first GID goes with it.
  void followTilesetFile(const std::string& source, const ValueMap& attributes);
  // Whether the file at `path` is one being read already (the map among
  // them), refusing the load with one line naming the ring when it is.
  bool namesBack(const std::string& path);
  // Reads an external tileset file into this map, or replays it when the
  // map has read it before.
  void readExternalTileset(const std::string& fullPath);

  // Takes `amount` from the load's allowance, as items every frame renders
  // when `rendered` (LoadAllowance::drawRendered); when it is refused, the
  // rest of the document is ignored and false returned.
  bool draw(LoadAllowance::Kind kind, uint64_t amount, bool rendered = false);
  // The map file's path, or a stand-in for maps read from text, for logs.
  const char* nameForLog() const;

  // A path next to the map file, or under the resources for maps read from
  // text; inside an external tileset file, next to that file.
  std::string resolvePath(const std::string& source) const;
  // Null when there is none.
  ValueMap* lastObject();

  TMXOrientation _orientation = TMXOrientation::ORTHOGONAL;
  // In tiles.
  Size _mapSize;
  // Pixels.
  Size _tileSize;
  TMXRenderOrder _renderOrder = TMXRenderOrder::RIGHT_DOWN;
  TMXStaggerAxis _staggerAxis = TMXStaggerAxis::Y;
  TMXStaggerIndex _staggerIndex = TMXStaggerIndex::ODD;
  float _hexSideLength = 0;
  // The groups the reader is inside, each composed with those around it.
  struct Group {
    bool visible = true;
    float opacity = 1;
    Color3B tint = Color3B::WHITE;
    // Pixels, y down.
    Vec2 offset;
  };
  std::vector<Group> _groups;
  Vector<TMXLayerInfo*> _layers;
  Vector<TMXImageLayerInfo*> _imageLayers;
  Vector<TMXTilesetInfo*> _tilesets;
  Vector<TMXObjectGroup*> _objectGroups;
  TMXProperty _parentElement = TMXProperty::NONE;
  // What an "image" element met now is the picture of.
  enum class ImageOwner { NONE, TILESET, TILE, IMAGE_LAYER };
  ImageOwner _imageOwner = ImageOwner::NONE;
  // Inside a "layer" element, and whether it has had its "data".
  bool _inTileLayer = false;
  bool _layerHasData = false;
  // GID of the tile whose properties come next.
  int32_t _parentGID = 0;
  // TMXLayerAttrib bits of the current "data" element.
  int32_t _layerAttribs = TMXLayerAttrib::NONE;
  // Text of a base64 "data" element is being collected.
  bool _storingCharacters = false;
  // Base64 digits the current "data" element may hold before its bytes pass
  // what its layer's cells can be packed into (for CSV, digits and commas).
  size_t _maxDataDigits = 0;
  // Those bytes, for the refusal line.
  uint64_t _packedByteBound = 0;
  ValueMap _properties;
  // Next cell for tiles given as XML elements.
  int32_t _xmlTileIndex = 0;
  // Full path of the map file; empty for maps read from text.
  std::string _tmxFileName;
  // Resource folder of maps read from text.
  std::string _resources;
  std::string _currentString;
  ValueMapIntKey _tileProperties;
  // First GID handed from a map to the tileset of its external file.
  int32_t _currentFirstGID = -1;
  // Take "firstgid" from the "tileset" element itself (false inside an
  // external tileset file).
  bool _recordFirstGID = true;
  // An external tileset file is being read.
  bool _readingExternalTileset = false;
  // Canonical paths of the map and the tileset files being read inside one
  // another, outermost first: a file naming one of them closes a ring.
  std::vector<std::string> _tilesetChain;
  // Its folder, ending in "/": the pictures it names lie there.
  std::string _tilesetFolder;
  // The load was refused while reading this map.
  bool _overBudget = false;
  // External tileset files read so far, by full path.
  std::unordered_map<std::string, TMXTilesetRecording> _tilesetFiles;
  std::vector<UnusableFile> _unusableTilesetFiles;

  // What is drawn standing still, for the map's one line.
  TMXStillForms _stillForms;
  Map<int32_t, TMXObjectGroup*> _tileObjectGroups;
  // The group that takes the next objects (the map's or a tile's), and the
  // pixels from its top that their y counts down from.
  TMXObjectGroup* _objectGroup = nullptr;
  float _objectAreaHeight = 0;

  // "property" elements not yet ended, outermost first.
  struct OpenProperty {
    std::string name;
    // Receives it when it is outermost.
    TMXProperty owner = TMXProperty::NONE;
    Value value;
    // No "value": the text is the value.
    bool fromText = false;
    std::string text;
    // A class: the properties inside are its members.
    bool isClass = false;
    ValueMap members;
  };
  std::vector<OpenProperty> _openProperties;

  // The map is infinite, or some layer came in chunks.
  bool _infinite = false;
  // Inside a "chunk", and its cells.
  bool _inChunk = false;
  // The current layer's data came in chunks.
  bool _layerChunked = false;
  struct Chunk {
    ssize_t layer = 0;
    // In cells, from the map's top-left corner.
    int64_t x = 0, y = 0, width = 0, height = 0;
    // Width x height GIDs.
    std::unique_ptr<uint32_t, void (*)(void*)> tiles{nullptr, free};
  };
  std::vector<Chunk> _chunks;
};

}  // namespace kite

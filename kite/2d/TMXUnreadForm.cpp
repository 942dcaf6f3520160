/*
 * Checks each TMX element's attribute map against the values the reader draws, and returns a
 * phrase for the first one it cannot draw, or an empty string. Each check reads attributes through
 * `text`, which treats a left-out attribute as empty and therefore as drawn. Where one element has
 * several checks, they run in a fixed order and only the first failure is named.
 */
#include "2d/TMXUnreadForm.h"

#include <cstdlib>

#include "2d/TMXLayerInfo.h"
#include "2d/TMXTilesetInfo.h"

namespace kite {

namespace {

// The attribute's text, or "" when it is left out.
std::string text(const ValueMap& attributes, const char* key) {
  const auto found = attributes.find(key);
  return found != attributes.end() ? found->second.asString() : std::string();
}

// Whether the attribute is given as a number other than `drawn`.
bool numberOtherThan(const ValueMap& attributes, const char* key, double drawn) {
  const std::string value = text(attributes, key);
  // strtod reads text that is no number as 0, so parallaxx="abc" counts as other than 1, while
  // repeatx="abc" counts as 0 and is not reported; parallaxx="0.5" gives 0.5, which is reported.
  return !value.empty() && std::strtod(value.c_str(), nullptr) != drawn;
}

std::string quoted(const std::string& value) { return "\"" + value + "\""; }

}  // namespace

std::string TMXUnreadForm::ofMap(const ValueMap& attributes) {
  const std::string orientation = text(attributes, "orientation");
  const bool staggered = orientation == "staggered";
  const bool hexagonal = orientation == "hexagonal";
  // An empty orientation passes, as do the four known ones; "diagonal" is returned as the refusal
  // phrase.
  if (!orientation.empty() && orientation != "orthogonal" && orientation != "isometric" && !staggered && !hexagonal) {
    return "is of orientation " + quoted(orientation);
  }
  const std::string order = text(attributes, "renderorder");
  if (!order.empty() && order != "right-down" && order != "right-up" && order != "left-down" && order != "left-up") {
    return "is drawn in order " + quoted(order);
  }
  // Stagger attributes are checked only on staggered or hexagonal maps; an orthogonal map with
  // staggeraxis="z" passes.
  if (!staggered && !hexagonal) return "";
  // Either axis and either index are drawn, and hexagon sides of any length.
  const std::string axis = text(attributes, "staggeraxis");
  if (!axis.empty() && axis != "x" && axis != "y") return "is staggered along " + quoted(axis);
  const std::string index = text(attributes, "staggerindex");
  if (!index.empty() && index != "odd" && index != "even") return "staggers its " + quoted(index) + " rows or columns";
  return "";
}

std::string TMXUnreadForm::ofLayer(const ValueMap& attributes) {
  const std::string tint = text(attributes, "tintcolor");
  Color3B colour;
  float alpha = 1;
  // parseTint alone decides which texts are colours; the colour and alpha it reads are thrown away
  // here.
  if (!tint.empty() && !TMXLayerInfo::parseTint(tint, &colour, &alpha)) return "is tinted " + quoted(tint);
  return "";
}

std::string TMXUnreadForm::ofImageLayer(const ValueMap& attributes) { return ofLayer(attributes); }

bool TMXUnreadForm::scrollsWithParallax(const ValueMap& attributes) {
  return numberOtherThan(attributes, "parallaxx", 1) || numberOtherThan(attributes, "parallaxy", 1);
}

bool TMXUnreadForm::repeatsPicture(const ValueMap& attributes) {
  return numberOtherThan(attributes, "repeatx", 0) || numberOtherThan(attributes, "repeaty", 0);
}

std::string TMXUnreadForm::ofGroup(const ValueMap& attributes) { return ofLayer(attributes); }

std::string TMXUnreadForm::ofTileset(const ValueMap& attributes) {
  const std::string size = text(attributes, "tilerendersize");
  if (!size.empty() && size != "tile") return "draws its tiles at the size of the " + quoted(size);
  return "";
}

std::string TMXUnreadForm::ofImage(const ValueMap& attributes) {
  // An image with no source attribute is taken to hold its picture inside the map.
  if (text(attributes, "source").empty()) return "has its picture embedded in the map";
  const std::string trans = text(attributes, "trans");
  Color3B key;
  // parseColourKey takes exactly six digits, so "#ff00ff" passes and "ff00ff80" is refused.
  if (!trans.empty() && !TMXTilesetInfo::parseColourKey(trans, &key)) {
    return "keys out the colour " + quoted(trans) + " of its picture";
  }
  return "";
}

std::string TMXUnreadForm::ofData(const ValueMap& attributes) {
  const std::string encoding = text(attributes, "encoding");
  const std::string compression = text(attributes, "compression");
  if (!encoding.empty() && encoding != "base64" && encoding != "csv") return "is encoded as " + quoted(encoding);
  // The encoding is checked before the compression: an unknown encoding is named even when the
  // data is also compressed.
  if (compression.empty()) return "";
  if (encoding != "base64") {
    // Only base64 data is decompressed. csv with zlib gives "is \"csv\" text compressed with
    // \"zlib\""; no encoding with gzip names "XML", the text form used when no encoding is given.
    return "is " + quoted(encoding.empty() ? "XML" : encoding) + " text compressed with " + quoted(compression);
  }
  if (compression != "zlib" && compression != "gzip" && compression != "zstd") {
    return "is compressed with " + quoted(compression);
  }
  return "";
}

}  // namespace kite

#include "2d/TMXUnreadForm.h"

#include <cstdlib>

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
  return !value.empty() && std::strtod(value.c_str(), nullptr) != drawn;
}

std::string quoted(const std::string& value) { return "\"" + value + "\""; }

}  // namespace

std::string TMXUnreadForm::ofMap(const ValueMap& attributes) {
  const std::string orientation = text(attributes, "orientation");
  const bool staggered = orientation == "staggered";
  const bool hexagonal = orientation == "hexagonal";
  if (!orientation.empty() && orientation != "orthogonal" && orientation != "isometric" && !staggered && !hexagonal) {
    return "is of orientation " + quoted(orientation);
  }
  const std::string order = text(attributes, "renderorder");
  if (!order.empty() && order != "right-down" && order != "right-up" && order != "left-down" && order != "left-up") {
    return "is drawn in order " + quoted(order);
  }
  if (!staggered && !hexagonal) return "";
  // Staggered maps are drawn with odd rows shifted, hexagonal ones with odd
  // columns shifted and sides half a tile wide.
  const std::string axis = text(attributes, "staggeraxis");
  if (!axis.empty() && axis != (staggered ? "y" : "x")) return "is staggered along " + quoted(axis);
  const std::string index = text(attributes, "staggerindex");
  if (!index.empty() && index != "odd") return "staggers its " + quoted(index) + " rows or columns";
  if (hexagonal && numberOtherThan(attributes, "hexsidelength",
                                   std::strtod(text(attributes, "tilewidth").c_str(), nullptr) / 2)) {
    return "has hexagon sides of " + text(attributes, "hexsidelength") + " pixels, not half a tile";
  }
  return "";
}

std::string TMXUnreadForm::ofLayer(const ValueMap& attributes) {
  const std::string tint = text(attributes, "tintcolor");
  if (!tint.empty() && tint != "#ffffff" && tint != "#ffffffff") return "is tinted " + tint;
  return "";
}

std::string TMXUnreadForm::ofImageLayer(const ValueMap& attributes) { return ofLayer(attributes); }

bool TMXUnreadForm::scrollsWithParallax(const ValueMap& attributes) {
  return numberOtherThan(attributes, "parallaxx", 1) || numberOtherThan(attributes, "parallaxy", 1);
}

bool TMXUnreadForm::repeatsPicture(const ValueMap& attributes) {
  return numberOtherThan(attributes, "repeatx", 0) || numberOtherThan(attributes, "repeaty", 0);
}

std::string TMXUnreadForm::ofGroup(const ValueMap& attributes) {
  if (numberOtherThan(attributes, "visible", 1)) return "hides its layers";
  if (numberOtherThan(attributes, "opacity", 1)) return "sets its layers' opacity";
  if (numberOtherThan(attributes, "offsetx", 0) || numberOtherThan(attributes, "offsety", 0)) {
    return "moves its layers by an offset";
  }
  return ofLayer(attributes);
}

std::string TMXUnreadForm::ofTileset(const ValueMap& attributes) {
  const std::string size = text(attributes, "tilerendersize");
  if (!size.empty() && size != "tile") return "draws its tiles at the size of the " + quoted(size);
  return "";
}

std::string TMXUnreadForm::ofImage(const ValueMap& attributes) {
  if (text(attributes, "source").empty()) return "has its picture embedded in the map";
  const std::string trans = text(attributes, "trans");
  if (!trans.empty()) return "keys out the colour " + trans + " of its picture";
  return "";
}

std::string TMXUnreadForm::ofData(const ValueMap& attributes) {
  const std::string encoding = text(attributes, "encoding");
  const std::string compression = text(attributes, "compression");
  if (!encoding.empty() && encoding != "base64" && encoding != "csv") return "is encoded as " + quoted(encoding);
  if (compression.empty()) return "";
  if (encoding != "base64") {
    return "is " + quoted(encoding.empty() ? "XML" : encoding) + " text compressed with " + quoted(compression);
  }
  if (compression != "zlib" && compression != "gzip" && compression != "zstd") {
    return "is compressed with " + quoted(compression);
  }
  return "";
}

}  // namespace kite

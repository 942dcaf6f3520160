#pragma once
// TMX maps written in the tests: tile data in each encoding, and the
// elements of a map as text.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/base64.h"
#include "support/ZstdFrame.h"

namespace tmx_fixtures {

// CSV as map editors write it: a row of cells a line. ZSTD is read by no
// reader here: it is written to be refused.
enum class Encoding { XML, BASE64, ZLIB, GZIP, CSV, ZSTD };

inline const char* encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::XML:
      return "xml";
    case Encoding::BASE64:
      return "base64";
    case Encoding::ZLIB:
      return "zlib";
    case Encoding::GZIP:
      return "gzip";
    case Encoding::CSV:
      return "csv";
    case Encoding::ZSTD:
      return "zstd";
  }
  return "?";
}

// Little-endian, as the format stores GIDs.
inline std::string gidBytes(const std::vector<uint32_t>& gids) {
  std::string bytes;
  for (uint32_t gid : gids) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((gid >> shift) & 0xFF));
  }
  return bytes;
}

// windowBits 15 gives a zlib stream, 31 a gzip one.
inline std::string deflateText(const std::string& in, int windowBits) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, in.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

using kite_test::zstdFrame;

inline std::string base64Text(const std::string& bytes) {
  char* encoded = nullptr;
  const int length =
      kite::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()), &encoded);
  std::string text(encoded != nullptr ? encoded : "", static_cast<size_t>(length));
  free(encoded);
  return text;
}

// A "data" element holding the raw bytes (not necessarily whole GIDs).
inline std::string dataOfBytes(const std::string& bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::XML:
    case Encoding::CSV:
      break;
    case Encoding::BASE64:
      return "<data encoding=\"base64\">\n   " + base64Text(bytes) + "\n  </data>";
    case Encoding::ZLIB:
      return "<data encoding=\"base64\" compression=\"zlib\">" + base64Text(deflateText(bytes, 15)) + "</data>";
    case Encoding::GZIP:
      return "<data encoding=\"base64\" compression=\"gzip\">" + base64Text(deflateText(bytes, 31)) + "</data>";
    case Encoding::ZSTD:
      return "<data encoding=\"base64\" compression=\"zstd\">" + base64Text(zstdFrame(bytes)) + "</data>";
  }
  ADD_FAILURE() << "XML and CSV data hold GIDs, not bytes";
  return "";
}

// `width` cells a line of CSV.
inline std::string data(const std::vector<uint32_t>& gids, Encoding encoding, size_t width = 16) {
  if (encoding == Encoding::CSV) {
    std::string text = "<data encoding=\"csv\">\n";
    for (size_t i = 0; i < gids.size(); ++i) {
      text += std::to_string(gids[i]);
      if (i + 1 < gids.size()) text += (i + 1) % width == 0 ? ",\n" : ",";
    }
    return text + "\n</data>";
  }
  if (encoding != Encoding::XML) return dataOfBytes(gidBytes(gids), encoding);
  std::string text = "<data>";
  for (uint32_t gid : gids) text += "<tile gid=\"" + std::to_string(gid) + "\"/>";
  return text + "</data>";
}

// The "data" of an infinite map: `gids` of a width x height layer in
// chunks of side x side cells, CSV or base64 (+ zlib, gzip), as the editor
// writes them.
inline std::string chunkedData(const std::vector<uint32_t>& gids, int width, int height, int side,
                               Encoding encoding) {
  const bool csv = encoding == Encoding::CSV;
  std::string text = csv ? "<data encoding=\"csv\">\n" : data({}, encoding);
  text = csv ? text : text.substr(0, text.find('>') + 1) + "\n";
  for (int y = 0; y < height; y += side) {
    for (int x = 0; x < width; x += side) {
      std::vector<uint32_t> chunk;
      for (int row = y; row < y + side; ++row) {
        for (int column = x; column < x + side; ++column) chunk.push_back(gids[size_t(row * width + column)]);
      }
      const std::string cells = data(chunk, encoding, size_t(side));
      const size_t open = cells.find('>') + 1;
      text += "<chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
              std::to_string(side) + "\" height=\"" + std::to_string(side) + "\">" +
              cells.substr(open, cells.rfind("</data>") - open) + "</chunk>\n";
    }
  }
  return text + "</data>";
}

// A layer around any content (properties, a "data" element).
inline std::string layerWith(const std::string& name, int width, int height, const std::string& content,
                             const std::string& attributes = "") {
  return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" " + attributes + ">" + content + "</layer>";
}

inline std::string layer(const std::string& name, int width, int height, const std::vector<uint32_t>& gids,
                         Encoding encoding = Encoding::BASE64, const std::string& attributes = "") {
  return layerWith(name, width, height, data(gids, encoding), attributes);
}

inline std::string tileset(int firstGid, int tileWidth, int tileHeight, const std::string& image,
                           const std::string& attributes = "") {
  return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"tiles\" tilewidth=\"" +
         std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\" " + attributes +
         "><image source=\"" + image + "\"/></tileset>";
}

inline std::string map(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                       const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
         "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
         std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\">\n" + body + "\n</map>\n";
}

inline std::string orthogonal(int width, int height, int tile, const std::string& body) {
  return map("orthogonal", width, height, tile, tile, body);
}

// The layer's GIDs, or an empty list when it has no tile array.
inline std::vector<uint32_t> tilesOf(const uint32_t* tiles, size_t count) {
  return tiles == nullptr ? std::vector<uint32_t>() : std::vector<uint32_t>(tiles, tiles + count);
}

}  // namespace tmx_fixtures

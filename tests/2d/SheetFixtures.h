/*
 * Helpers that build the files a sprite-sheet test reads. frameDict lays one FrameSpec out in the
 * keys of a given format. Those frame values go in a map keyed by frame name, which sheet() wraps
 * with a metadata() dictionary and writePlist() stores in a temporary folder. Canvas supplies the
 * PNG bytes a sheet's texture file holds, and embedded() turns such bytes into the compressed,
 * base64 text that a particle list carries inline.
 */
#pragma once
// Sprite sheets made on disk for the frame tests: an RGBA pixel canvas
// written as PNG, property lists written through the file utilities, and a
// picture embedded as particle lists carry it.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Types.h"
#include "base/Value.h"
#include "base/base64.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/ImageFixtures.h"

namespace sheet_fixtures {

// Transparent RGBA pixels; set() makes one opaque.
struct Canvas {
  // The buffer holds w * h * 4 zero bytes, so every pixel starts fully transparent black; the
  // product is taken in int before the cast.
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h * 4), 0) {}
  void set(int x, int y, uint8_t alpha = 255) {
    // Pixels are row-major with 4 bytes each: on a width-4 canvas, (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36. x and y must lie inside the canvas.
    uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
    // Every set pixel gets the same RGB, so only its position and alpha tell pixels apart.
    p[0] = 10;
    p[1] = 20;
    p[2] = 30;
    p[3] = alpha;
  }
  std::string png() const {
    // The image is encoded as 8-bit-per-channel RGBA and returned as a string so it can be written
    // to disk or passed to embedded().
    image_fixtures::Bytes bytes = image_fixtures::encodePng(width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    return std::string(bytes.begin(), bytes.end());
  }
  int width;
  int height;
  std::vector<uint8_t> pixels;
};

// A canvas with every pixel of one colour.
inline Canvas filledCanvas(int width, int height, const kite::Color4B& colour) {
  Canvas canvas(width, height);
  // The loop steps one pixel (four bytes) at a time.
  for (size_t i = 0; i < canvas.pixels.size(); i += 4) {
    canvas.pixels[i] = colour.r;
    canvas.pixels[i + 1] = colour.g;
    canvas.pixels[i + 2] = colour.b;
    canvas.pixels[i + 3] = colour.a;
  }
  return canvas;
}

// "format" is always written; "textureFileName" only when a name is given, so the default call
// leaves that key out of the map.
inline kite::ValueMap metadata(int format, const std::string& textureFileName = std::string()) {
  kite::ValueMap meta;
  meta["format"] = format;
  if (!textureFileName.empty()) meta["textureFileName"] = textureFileName;
  return meta;
}

inline kite::ValueMap sheet(const kite::ValueMap& frames, const kite::ValueMap& meta) {
  kite::ValueMap dictionary;
  dictionary["frames"] = kite::Value(frames);
  // An empty meta map leaves "metadata" out entirely, giving a sheet with only "frames".
  if (!meta.empty()) dictionary["metadata"] = kite::Value(meta);
  return dictionary;
}

// Image bytes through zlib, then base64: a particle list's
// "textureImageData".
inline std::string embedded(const std::string& bytes) {
  // compressBound gives the worst-case packed size; compress2 at level 9 then shrinks packedLength
  // to the bytes actually written.
  uLongf packedLength = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<unsigned char> packed(packedLength);
  EXPECT_EQ(compress2(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(bytes.data()),
                      static_cast<uLong>(bytes.size()), 9),
            Z_OK);
  char* text = nullptr;
  // Only the packedLength bytes that compress2 filled are encoded, not the whole worst-case
  // buffer.
  kite::base64Encode(packed.data(), static_cast<unsigned>(packedLength), &text);
  // A null result becomes an empty string; the encoded buffer is freed once copied.
  std::string result = text != nullptr ? text : "";
  free(text);
  return result;
}

inline std::string writePlist(const kite::testing_support::TempDir& dir, const std::string& name,
                              const kite::ValueMap& dictionary) {
  // The empty file is written at the same path that writeToFile then replaces with the dictionary.
  dir.write(name, "");  // makes the folders
  const std::string path = dir / name;
  EXPECT_TRUE(kite::FileUtils::getInstance()->writeToFile(dictionary, path)) << path;
  return path;
}

// One frame in each format's keys; every value in pixels.
struct FrameSpec {
  // Position and size of the frame in the sheet, in pixels.
  float x, y, w, h;
  bool rotated;
  float offsetX, offsetY;
  int sourceW, sourceH;
  std::vector<std::string> aliases;
};

inline std::string rectText(float x, float y, float w, float h) {
  return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
         "}}";
}
inline std::string pairText(float a, float b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// Format 0 stores plain numbers; formats 1 and 2 store braced text, with "rotated" only in 2; any
// other format uses the sprite keys and aliases. rectText(1, 2, 3, 4) gives
// "{{1.000000,2.000000},{3.000000,4.000000}}", since std::to_string prints six decimals.
inline kite::Value frameDict(int format, const FrameSpec& f) {
  kite::ValueMap d;
  if (format == 0) {
    d["x"] = f.x;
    d["y"] = f.y;
    d["width"] = f.w;
    d["height"] = f.h;
    d["offsetX"] = f.offsetX;
    d["offsetY"] = f.offsetY;
    d["originalWidth"] = f.sourceW;
    d["originalHeight"] = f.sourceH;
  } else if (format == 1 || format == 2) {
    d["frame"] = rectText(f.x, f.y, f.w, f.h);
    if (format == 2) d["rotated"] = f.rotated;
    d["offset"] = pairText(f.offsetX, f.offsetY);
    d["sourceSize"] = pairText(static_cast<float>(f.sourceW), static_cast<float>(f.sourceH));
  } else {
    d["spriteSize"] = pairText(f.w, f.h);
    d["spriteOffset"] = pairText(f.offsetX, f.offsetY);
    d["spriteSourceSize"] = pairText(static_cast<float>(f.sourceW), static_cast<float>(f.sourceH));
    d["textureRect"] = rectText(f.x, f.y, 99.0f, 99.0f);  // only the origin counts
    d["textureRotated"] = f.rotated;
    kite::ValueVector aliases;
    for (const std::string& alias : f.aliases) aliases.push_back(kite::Value(alias));
    // Aliases are written only in this layout; an empty list still writes an empty array.
    d["aliases"] = kite::Value(aliases);
  }
  return kite::Value(d);
}

}  // namespace sheet_fixtures

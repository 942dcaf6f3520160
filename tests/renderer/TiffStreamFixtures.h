#pragma once
// TIFFs whose strips or tiles make a decoder work without output (streams
// of empty deflate blocks, LZW clear codes, PackBits no-ops, all units
// naming the same bytes), and honest large TIFFs of each layout written by
// libtiff, for the strip-bound tests, the fuzz seeds and the hostile-load
// probe.
#include <algorithm>

#include "renderer/LibraryLimitFixtures.h"

namespace image_fixtures {

// The bytes one unit of a grey picture decodes to: x * 5 + y * 3.
inline Bytes greyUnitPixels(size_t bytes) {
  Bytes pixels(bytes);
  for (size_t i = 0; i < bytes; ++i) pixels[i] = uint8_t(i * 5 + i / 64 * 3);
  return pixels;
}

// A zlib stream of `data` that opens with about `junkBytes` of empty
// dynamic blocks: each makes the inflater build its code tables and
// inflates nothing.
inline Bytes zlibAfterEmptyBlocks(const Bytes& data, size_t junkBytes) {
  BitWriter bits;
  bits.put(0x78, 8);
  bits.put(0x01, 8);
  while (bits.bytes().size() < junkBytes + 2) {
    bits.put(0, 1);       // not the last block
    bits.put(2, 2);       // dynamic codes
    bits.put(0, 5);       // 257 literal/length codes
    bits.put(1, 5);       // two distance codes
    bits.put(18 - 4, 4);  // code-length code lengths, up to symbol 1
    // In their order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2,
    // 14, 1: symbol 18 takes code 0, symbols 0 and 1 codes 10 and 11.
    for (int i = 0; i < 18; ++i) bits.put(i == 2 ? 1 : (i == 3 || i == 17) ? 2 : 0, 3);
    bits.putCode(3, 2);  // literal 0: length 1
    bits.putCode(0, 1);  // 138 zeros
    bits.put(127, 7);
    bits.putCode(0, 1);  // 117 zeros
    bits.put(106, 7);
    bits.putCode(3, 2);  // end of block: length 1
    bits.putCode(3, 2);  // the distance codes: length 1
    bits.putCode(3, 2);
    bits.putCode(1, 1);  // end of block
  }
  // The data in one stored block, the last.
  bits.put(1, 1);
  bits.put(0, 2);
  bits.align();
  Bytes out = bits.bytes();
  out.push_back(uint8_t(data.size()));
  out.push_back(uint8_t(data.size() >> 8));
  out.push_back(uint8_t(~data.size()));
  out.push_back(uint8_t(~data.size() >> 8));
  append(out, data);
  const uLong adler = adler32(adler32(0, nullptr, 0), data.data(), uInt(data.size()));
  for (int i = 3; i >= 0; --i) out.push_back(uint8_t(adler >> (8 * i)));
  return out;
}

// An LZW stream (9-bit codes, the highest bit first) of `data` that opens
// with about `junkBytes` of clear codes.
inline Bytes lzwAfterClearCodes(const Bytes& data, size_t junkBytes) {
  Bytes out;
  uint32_t pending = 0;
  int pendingBits = 0;
  const auto code = [&](uint32_t value) {
    pending = pending << 9 | value;
    pendingBits += 9;
    while (pendingBits >= 8) {
      pendingBits -= 8;
      out.push_back(uint8_t(pending >> pendingBits));
    }
  };
  constexpr uint32_t kClear = 256, kEnd = 257;
  for (size_t i = 0; i < junkBytes * 8 / 9; ++i) code(kClear);
  // A clear code every 128 literals keeps the codes at 9 bits.
  for (size_t i = 0; i < data.size(); ++i) {
    if (i % 128 == 0) code(kClear);
    code(data[i]);
  }
  code(kEnd);
  if (pendingBits > 0) out.push_back(uint8_t(pending << (8 - pendingBits)));
  return out;
}

// A PackBits stream of `data` that opens with `junkBytes` no-ops.
inline Bytes packBitsAfterNoOps(const Bytes& data, size_t junkBytes) {
  Bytes out(junkBytes, 0x80);
  for (size_t at = 0; at < data.size(); at += 128) {
    const size_t run = std::min<size_t>(128, data.size() - at);
    out.push_back(uint8_t(run - 1));
    out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + run));
  }
  return out;
}

// A width x height 8-bit grey TIFF of `compression` whose units, strips of
// one row (unitSide 0) or unitSide² tiles, all name the one `stream`.
inline Bytes tiffSharingOneStream(uint32_t width, uint32_t height, uint32_t unitSide, uint16_t compression,
                                  const Bytes& stream) {
  const bool tiled = unitSide != 0;
  const uint32_t units = tiled ? (width / unitSide) * (height / unitSide) : height;
  const uint64_t streamAt = tiffBodyOffset(false);
  Bytes body = stream;
  const uint64_t offsetsAt = streamAt + body.size();
  for (uint32_t i = 0; i < units; ++i) append(body, Bytes{uint8_t(streamAt), 0, 0, 0});
  const uint64_t countsAt = streamAt + body.size();
  for (uint32_t i = 0; i < units; ++i) {
    Bytes count(4);
    putLE32(count, 0, uint32_t(stream.size()));
    append(body, count);
  }
  const auto table = [units](uint64_t at, uint64_t single) { return units == 1 ? single : at; };
  std::vector<TiffEntry> entries = {{256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8},
                                    {259, 3, 1, compression}, {262, 3, 1, 1}};
  if (tiled) {
    entries.push_back({277, 3, 1, 1});
    entries.push_back({322, 4, 1, unitSide});
    entries.push_back({323, 4, 1, unitSide});
    entries.push_back({324, 4, units, table(offsetsAt, streamAt)});
    entries.push_back({325, 4, units, table(countsAt, stream.size())});
  } else {
    entries.push_back({273, 4, units, table(offsetsAt, streamAt)});
    entries.push_back({277, 3, 1, 1});
    entries.push_back({278, 4, 1, 1});
    entries.push_back({279, 4, units, table(countsAt, stream.size())});
  }
  return tiffFile(entries, body);
}

// The hostile files of each compression: a 64-pixel-wide picture of one-row
// strips (or a side² picture of 16² tiles), all naming one stream that
// opens with `junkBytes` of work without output. libtiff cuts a strip of
// more than 1 MiB to ten times what it decodes to, so the worst stay under.
inline Bytes tiffEmptyDeflateBlocks(size_t junkBytes, uint32_t height = 64) {
  return tiffSharingOneStream(64, height, 0, COMPRESSION_ADOBE_DEFLATE,
                              zlibAfterEmptyBlocks(greyUnitPixels(64), junkBytes));
}
inline Bytes tiffTilesOfEmptyDeflateBlocks(size_t junkBytes, uint32_t side) {
  return tiffSharingOneStream(side, side, 16, COMPRESSION_ADOBE_DEFLATE,
                              zlibAfterEmptyBlocks(greyUnitPixels(16 * 16), junkBytes));
}
inline Bytes tiffLzwClearCodes(size_t junkBytes, uint32_t height = 64) {
  return tiffSharingOneStream(64, height, 0, COMPRESSION_LZW, lzwAfterClearCodes(greyUnitPixels(64), junkBytes));
}
inline Bytes tiffPackBitsNoOps(size_t junkBytes, uint32_t height = 64) {
  return tiffSharingOneStream(64, height, 0, COMPRESSION_PACKBITS, packBitsAfterNoOps(greyUnitPixels(64), junkBytes));
}

// Pixels no compression shrinks much: LZW writes them longer than they are.
inline Bytes noisePixels(size_t bytes) {
  Bytes pixels(bytes);
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (uint8_t& pixel : pixels) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    pixel = uint8_t(state >> 56);
  }
  return pixels;
}

// A side² picture of noise written by libtiff: grey, or RGB in separate
// planes; in strips of 64 KiB, where what a stream adds counts more than
// the allowance every strip has, or in tileSide² tiles.
inline Bytes encodeNoiseTiff(uint32_t side, uint16_t compression, uint32_t tileSide, bool separatePlanes) {
  char path[] = "/tmp/kite-image-fixture-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return Bytes();
  close(fd);
  TIFF* tiff = TIFFOpen(path, "w");
  const uint16_t samples = separatePlanes ? 3 : 1;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, separatePlanes ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_ADOBE_DEFLATE) TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
  const Bytes plane = noisePixels(size_t(side) * side);
  if (tileSide != 0) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tileSide);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, tileSide);
    Bytes tile(size_t(tileSide) * tileSide);
    for (uint16_t s = 0; s < samples; ++s) {
      for (uint32_t y = 0; y < side; y += tileSide) {
        for (uint32_t x = 0; x < side; x += tileSide) {
          for (uint32_t row = 0; row < tileSide; ++row) {
            memcpy(&tile[size_t(row) * tileSide], &plane[size_t(y + row) * side + x], tileSide);
          }
          TIFFWriteTile(tiff, tile.data(), x, y, 0, s);
        }
      }
    }
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::max<uint32_t>(1, 65536 / side));
    for (uint16_t s = 0; s < samples; ++s) {
      for (uint32_t y = 0; y < side; ++y) {
        TIFFWriteScanline(tiff, const_cast<uint8_t*>(&plane[size_t(y) * side]), y, s);
      }
    }
  }
  TIFFClose(tiff);
  return readAndRemove(path);
}

}  // namespace image_fixtures

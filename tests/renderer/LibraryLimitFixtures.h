#pragma once
// Files that ask a decoding library for far more than they weigh, or that a
// library cannot convert, built by hand where no encoder writes them: for
// the decoder limit tests, the fuzz seeds and the hostile-load probe.
#include <algorithm>

#include "renderer/ImageFixtures.h"

namespace image_fixtures {

// --- TIFF ---

struct TiffEntry {
  uint16_t tag;
  uint16_t type;
  uint64_t count;
  // The value itself when it fits the entry, else its offset in the file.
  uint64_t value;
};

inline size_t tiffBodyOffset(bool bigTiff) { return bigTiff ? 16 : 8; }

// One directory of `entries` (sorted by tag) after the header and `body`.
inline Bytes tiffFile(const std::vector<TiffEntry>& entries, const Bytes& body, bool bigEndian = false,
                      bool bigTiff = false) {
  Bytes out;
  const auto put = [&out, bigEndian](uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
  };
  const int field = bigTiff ? 8 : 4;
  out.push_back(bigEndian ? 'M' : 'I');
  out.push_back(bigEndian ? 'M' : 'I');
  put(bigTiff ? 43 : 42, 2);
  if (bigTiff) {
    put(8, 2);
    put(0, 2);
  }
  const uint64_t directoryAt = tiffBodyOffset(bigTiff) + body.size();
  put(directoryAt, field);
  append(out, body);
  put(entries.size(), bigTiff ? 8 : 2);
  for (const TiffEntry& entry : entries) {
    put(entry.tag, 2);
    put(entry.type, 2);
    put(entry.count, field);
    const int unit = entry.type == 3 ? 2 : entry.type == 4 ? 4 : entry.type == 16 ? 8 : 1;
    // A single short or long sits at the start of its field.
    const int bytes = entry.count == 1 && unit <= field ? unit : field;
    put(entry.value, bytes);
    put(0, field - bytes);
  }
  put(0, field);  // no next directory
  return out;
}

// A width x height 8-bit grey TIFF of `rowsPerStrip` rows a strip, only the
// first strip in the file, then `tail`; `extra` entries (tags above 279,
// sorted) join its directory.
inline Bytes greyTiff(uint32_t width, uint32_t height, uint32_t rowsPerStrip, const std::vector<TiffEntry>& extra = {},
                      const Bytes& tail = Bytes(), bool bigEndian = false, bool bigTiff = false) {
  const uint32_t stripBytes = width * std::min(height, rowsPerStrip);
  Bytes body(stripBytes);
  for (size_t i = 0; i < body.size(); ++i) body[i] = uint8_t(i * 7);
  append(body, tail);
  std::vector<TiffEntry> entries = {
      {256, 4, 1, width},         {257, 4, 1, height},   {258, 3, 1, 8},
      {259, 3, 1, 1},             {262, 3, 1, 1},        {273, 4, 1, tiffBodyOffset(bigTiff)},
      {277, 3, 1, 1},             {278, 4, 1, rowsPerStrip}, {279, 4, 1, stripBytes},
  };
  entries.insert(entries.end(), extra.begin(), extra.end());
  return tiffFile(entries, body, bigEndian, bigTiff);
}

// A side² grey TIFF whose directory has `tags` private tags more, each of
// `valueBytes` bytes, all naming the same bytes of the file: libtiff keeps
// a copy for each.
inline Bytes tiffSharedTagValues(uint32_t side, uint32_t tags, uint32_t valueBytes, bool bigEndian = false,
                                 bool bigTiff = false) {
  const uint64_t valueAt = tiffBodyOffset(bigTiff) + uint64_t(side) * side;
  std::vector<TiffEntry> extra;
  for (uint32_t i = 0; i < tags; ++i) extra.push_back({uint16_t(60000 + i), 7, valueBytes, valueAt});
  return greyTiff(side, side, side, extra, Bytes(valueBytes, 0x5A), bigEndian, bigTiff);
}

// --- PNG ---

// A width x height 8-bit grey PNG (pixel x, y is x * 3 + y) whose image
// stream goes on with `trailingZeros` zero bytes after its last row, in
// IDAT chunks of at most 4 KiB.
inline Bytes pngWithTrailingZeros(uint32_t width, uint32_t height, size_t trailingZeros) {
  Bytes rows;
  for (uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    for (uint32_t x = 0; x < width; ++x) rows.push_back(uint8_t(x * 3 + y));
  }
  z_stream stream{};
  deflateInit(&stream, 9);
  Bytes packed;
  uint8_t out[1 << 16];
  const auto feed = [&](const uint8_t* in, size_t size, int flush) {
    stream.next_in = const_cast<uint8_t*>(in);
    stream.avail_in = uInt(size);
    do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      deflate(&stream, flush);
      packed.insert(packed.end(), out, out + (sizeof out - stream.avail_out));
    } while (stream.avail_out == 0);
  };
  feed(rows.data(), rows.size(), Z_NO_FLUSH);
  const Bytes zeros(size_t{1} << 20, 0);
  for (size_t left = trailingZeros; left > 0;) {
    const size_t piece = std::min(left, zeros.size());
    feed(zeros.data(), piece, Z_NO_FLUSH);
    left -= piece;
  }
  feed(nullptr, 0, Z_FINISH);
  deflateEnd(&stream);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header(13, 0);
  for (int i = 0; i < 4; ++i) {
    header[size_t(i)] = uint8_t(width >> (24 - 8 * i));
    header[size_t(4 + i)] = uint8_t(height >> (24 - 8 * i));
  }
  header[8] = 8;  // depth; colour type 0, grey
  append(png, pngChunk("IHDR", header));
  const size_t chunkBytes = size_t{4} << 10;
  for (size_t at = 0; at < packed.size(); at += chunkBytes) {
    const size_t end = std::min(packed.size(), at + chunkBytes);
    append(png, pngChunk("IDAT", Bytes(packed.begin() + long(at), packed.begin() + long(end))));
  }
  append(png, pngChunk("IEND", Bytes()));
  return png;
}

// Rows of a width x height 8-bit grey picture (pixel x, y is x * 3 + y),
// each after its filter byte (none): what its image stream inflates to.
inline Bytes greyRows(uint32_t width, uint32_t height) {
  Bytes rows;
  for (uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    for (uint32_t x = 0; x < width; ++x) rows.push_back(uint8_t(x * 3 + y));
  }
  return rows;
}

// Raw deflate pieces of `raw` cut at `cuts` (ascending offsets): every
// piece but the last ends with a sync flush, byte-aligned, so that blocks
// can go between them; the last ends the stream when `final`, else it is
// flushed too. windowBits as zlib's (-15 raw, 15 zlib, 31 gzip): the
// header goes before the first piece, the trailer after the last.
inline std::vector<Bytes> deflatePieces(const Bytes& raw, const std::vector<size_t>& cuts, int windowBits,
                                        bool final = true) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::vector<Bytes> pieces;
  uint8_t out[1 << 16];
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const size_t to = i < cuts.size() ? cuts[i] : raw.size();
    const int flush = i < cuts.size() || !final ? Z_SYNC_FLUSH : Z_FINISH;
    stream.next_in = const_cast<uint8_t*>(raw.data() + from);
    stream.avail_in = uInt(to - from);
    Bytes piece;
    do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      deflate(&stream, flush);
      piece.insert(piece.end(), out, out + (sizeof out - stream.avail_out));
    } while (stream.avail_out == 0);
    pieces.push_back(piece);
    from = to;
  }
  deflateEnd(&stream);
  return pieces;
}

// Deflate blocks that hold nothing, `bytes` of them rounded down to whole
// groups of 47: four empty blocks of dynamic codes to a group (each with
// its code-length code, 256 unused literals and an end-of-block code of
// one bit), from and to a byte boundary. Each costs an inflater two code
// tables: the costliest empty block.
inline Bytes emptyDeflateBlocks(size_t bytes) {
  static const Bytes group = {0x04, 0xc0, 0x01, 0x09, 0x00, 0x00, 0x00, 0x80, 0xa0, 0xff, 0xaf, 0x05,
                              0x01, 0x70, 0x40, 0x02, 0x00, 0x00, 0x00, 0x20, 0xe8, 0xff, 0x6b, 0x41,
                              0x00, 0x1c, 0x90, 0x00, 0x00, 0x00, 0x00, 0x08, 0xfa, 0xff, 0x5a, 0x10,
                              0x00, 0x07, 0x24, 0x00, 0x00, 0x00, 0x00, 0x82, 0xfe, 0xbf, 0x16};
  return repeat(group, bytes / group.size());
}

// A stored deflate block (not the last) of `count` zeros.
inline Bytes storedZeros(uint16_t count) {
  Bytes block = {0x00, uint8_t(count), uint8_t(count >> 8), uint8_t(~count), uint8_t(~count >> 8)};
  block.resize(block.size() + count, 0);
  return block;
}

// The gzip or KTZ wrapper of `raw` with `emptyBytes` of empty deflate
// blocks put in its body after the first `headBytes` of `raw`.
inline Bytes wrapWithEmptyBlocks(const Bytes& raw, size_t headBytes, size_t emptyBytes, bool ktz) {
  const std::vector<Bytes> pieces = deflatePieces(raw, {headBytes}, ktz ? 15 : 31);
  Bytes out;
  if (ktz) {
    out = Bytes(16);
    memcpy(out.data(), "KTZ!", 4);
    out[7] = 2;
    for (int i = 0; i < 4; ++i) out[12 + size_t(i)] = uint8_t(raw.size() >> (24 - 8 * i));
  }
  append(out, pieces[0]);
  append(out, emptyDeflateBlocks(emptyBytes));
  append(out, pieces[1]);
  return out;
}

// A PNG of the given header fields whose image stream is `stream`, in IDAT
// chunks of at most `chunkBytes` (0: one chunk) after `emptyChunks` empty
// ones, then `after` (whole chunks) and IEND.
inline Bytes pngOfStream(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth, const Bytes& stream,
                         size_t chunkBytes = 0, size_t emptyChunks = 0, const Bytes& after = Bytes(),
                         uint8_t interlace = 0) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header(13, 0);
  for (int i = 0; i < 4; ++i) {
    header[size_t(i)] = uint8_t(width >> (24 - 8 * i));
    header[size_t(4 + i)] = uint8_t(height >> (24 - 8 * i));
  }
  header[8] = depth;
  header[9] = colourType;
  header[12] = interlace;
  append(png, pngChunk("IHDR", header));
  const Bytes empty = pngChunk("IDAT", Bytes());
  for (size_t i = 0; i < emptyChunks; ++i) append(png, empty);
  const size_t step = chunkBytes == 0 ? std::max<size_t>(stream.size(), 1) : chunkBytes;
  for (size_t at = 0; at < stream.size(); at += step) {
    const size_t end = std::min(stream.size(), at + step);
    append(png, pngChunk("IDAT", Bytes(stream.begin() + long(at), stream.begin() + long(end))));
  }
  append(png, after);
  append(png, pngChunk("IEND", Bytes()));
  return png;
}

// A width x height grey PNG (greyRows) whose image stream opens with
// `emptyBytes` of empty deflate blocks, in IDAT chunks of `chunkBytes`.
inline Bytes pngWithEmptyBlocks(uint32_t width, uint32_t height, size_t emptyBytes, size_t chunkBytes = 0) {
  Bytes stream = {0x78, 0x01};
  append(stream, emptyDeflateBlocks(emptyBytes));
  const Bytes rows = greyRows(width, height);
  append(stream, deflatePieces(rows, {}, -15)[0]);
  const uLong adler = adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()));
  for (int i = 0; i < 4; ++i) stream.push_back(uint8_t(adler >> (24 - 8 * i)));
  return pngOfStream(width, height, 0, 8, stream, chunkBytes);
}

// --- WebP ---

// Bits packed from the lowest of each byte up, as a lossless WebP is read.
class BitWriter {
 public:
  void put(uint32_t value, int count) {
    for (int i = 0; i < count; ++i, ++_bits) {
      if (_bits % 8 == 0) _bytes.push_back(0);
      _bytes.back() = uint8_t(_bytes.back() | ((value >> i) & 1) << (_bits % 8));
    }
  }
  // A code of a canonical prefix code, its first bit first.
  void putCode(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) put(code >> i, 1);
  }
  // Pads the last byte with zeros.
  void align() { _bits = (_bits + 7) / 8 * 8; }
  const Bytes& bytes() const { return _bytes; }

 private:
  Bytes _bytes;
  uint64_t _bits = 0;
};

// A WebP chunk: type, size, payload and the pad byte of an odd size.
inline Bytes webpChunk(const char* type, const Bytes& payload) {
  Bytes chunk(8 + payload.size() + payload.size() % 2, 0);
  memcpy(chunk.data(), type, 4);
  putLE32(chunk, 4, uint32_t(payload.size()));
  if (!payload.empty()) memcpy(chunk.data() + 8, payload.data(), payload.size());
  return chunk;
}

// A WebP file of `chunks`, in order.
inline Bytes riffWebp(const std::vector<Bytes>& chunks) {
  size_t size = 12;
  for (const Bytes& chunk : chunks) size += chunk.size();
  Bytes out(size);
  memcpy(out.data(), "RIFF", 4);
  putLE32(out, 4, uint32_t(size - 8));
  memcpy(out.data() + 8, "WEBP", 4);
  size_t at = 12;
  for (const Bytes& chunk : chunks) {
    memcpy(out.data() + at, chunk.data(), chunk.size());
    at += chunk.size();
  }
  return out;
}

// A lossless side² WebP (side a multiple of 4) whose entropy image, one cell
// for each 4 x 4 pixels, names `groups` prefix-code groups, cell i group
// i % groups. Each group's five codes have one symbol, so the picture's
// pixels take no bits: 20 bits a group, 16 a cell.
inline Bytes webpLosslessGroups(uint32_t side, uint32_t groups) {
  BitWriter bits;
  bits.put(0x2f, 8);
  bits.put(side - 1, 14);
  bits.put(side - 1, 14);
  bits.put(0, 1);  // no alpha
  bits.put(0, 3);  // version
  bits.put(0, 1);  // no transform
  bits.put(0, 1);  // no colour cache
  bits.put(1, 1);  // an entropy image
  bits.put(0, 3);  // of 4 x 4 pixels a cell
  // The entropy image: green and red each take all 256 literals at 8 bits;
  // the code-length code has one symbol (8), which takes no bits.
  bits.put(0, 1);  // no colour cache
  const auto eightBitCode = [&bits](bool stopAt256) {
    bits.put(0, 1);  // a normal code
    bits.put(12 - 4, 4);  // code-length lengths sent: up to symbol 8
    for (int i = 0; i < 12; ++i) bits.put(i == 11 ? 1 : 0, 3);
    bits.put(stopAt256 ? 1 : 0, 1);
    if (stopAt256) {
      bits.put(3, 3);  // 8 bits of count
      bits.put(256 - 2, 8);
    }
  };
  const auto oneSymbol = [&bits] {
    bits.put(1, 1);  // simple
    bits.put(0, 1);  // one symbol
    bits.put(0, 1);  // of one bit
    bits.put(0, 1);  // symbol 0
  };
  eightBitCode(true);   // green: 280 symbols, only literals used
  eightBitCode(false);  // red
  oneSymbol();          // blue
  oneSymbol();          // alpha
  oneSymbol();          // distance
  const uint32_t cells = (side / 4) * (side / 4);
  for (uint32_t i = 0; i < cells; ++i) {
    const uint32_t group = i % groups;
    bits.putCode(group & 0xFF, 8);
    bits.putCode(group >> 8, 8);
  }
  const uint32_t named = std::min(groups, cells);
  for (uint32_t g = 0; g < named; ++g) {
    for (int code = 0; code < 5; ++code) oneSymbol();
  }
  return riffWebp({webpChunk("VP8L", bits.bytes())});
}

// An animated WebP of one frame, the given lossless WebP.
inline Bytes webpAnimated(const Bytes& stillLossless, uint32_t width, uint32_t height) {
  const Bytes frameChunk(stillLossless.begin() + 12, stillLossless.end());
  Bytes frame(16, 0);
  frame[6] = uint8_t(width - 1);
  frame[7] = uint8_t((width - 1) >> 8);
  frame[9] = uint8_t(height - 1);
  frame[10] = uint8_t((height - 1) >> 8);
  frame[12] = 100;  // duration
  append(frame, frameChunk);
  Bytes features(10, 0);
  features[0] = 0x02;  // animation
  features[4] = uint8_t(width - 1);
  features[5] = uint8_t((width - 1) >> 8);
  features[7] = uint8_t(height - 1);
  features[8] = uint8_t((height - 1) >> 8);
  return riffWebp({webpChunk("VP8X", features), webpChunk("ANIM", Bytes(6, 0)), webpChunk("ANMF", frame)});
}

}  // namespace image_fixtures

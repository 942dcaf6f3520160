#pragma once
// Builders of image files for the image tests and the fuzz seed generator:
// library formats are encoded with the same libraries the engine decodes
// with; texture containers and their blocks are assembled by hand.
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/ZeroPaddedStream.h"

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;

inline void putLE16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
inline void putLE32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline void putLE64(Bytes& b, size_t at, uint64_t v) {
  putLE32(b, at, uint32_t(v));
  putLE32(b, at + 4, uint32_t(v >> 32));
}
inline void putBE16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
// `count` bytes of a linear congruential sequence: noise no coder shrinks.
inline Bytes noiseBytes(size_t count, uint32_t seed = 12345) {
  Bytes out(count);
  for (uint8_t& byte : out) {
    seed = seed * 1103515245u + 12345u;
    byte = uint8_t(seed >> 24);
  }
  return out;
}

inline Bytes withByte(Bytes b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}
inline void append(Bytes& b, const Bytes& tail) { b.insert(b.end(), tail.begin(), tail.end()); }
inline Bytes repeat(const Bytes& block, size_t times) {
  Bytes out;
  for (size_t i = 0; i < times; ++i) append(out, block);
  return out;
}

// --- compressed blocks with known answers ---

// DXT1: endpoints red (F800) and blue (001F), indices 0, 1, 2, 3 on the first
// row and 0 elsewhere.
inline Bytes dxt1Block(uint16_t c0 = 0xF800, uint16_t c1 = 0x001F, uint32_t indices = 0xE4) {
  Bytes b(8);
  putLE16(b, 0, c0);
  putLE16(b, 2, c1);
  putLE32(b, 4, indices);
  return b;
}

// PVRTC word: modulation bits, then colour A opaque red and colour B opaque
// blue (mode bit as given).
inline Bytes pvrtcBlock(uint32_t modulation, bool punchThrough = false, uint32_t colour = 0x801FFC00) {
  Bytes b(8);
  putLE32(b, 0, modulation);
  putLE32(b, 4, colour | (punchThrough ? 1u : 0u));
  return b;
}

// ETC1 individual-mode block: sub-block colours 0x88 and 0x00 on every
// channel, tables 0 and 7, every index 0.
inline Bytes etc1Block() { return Bytes{0x80, 0x80, 0x80, 0x1C, 0, 0, 0, 0}; }

// --- texture containers ---

inline Bytes pkmFile(uint16_t width, uint16_t height, const Bytes& blocks) {
  Bytes b(16);
  memcpy(b.data(), "PKM 10", 6);
  putBE16(b, 8, (width + 3u) & ~3u);
  putBE16(b, 10, (height + 3u) & ~3u);
  putBE16(b, 12, width);
  putBE16(b, 14, height);
  append(b, blocks);
  return b;
}

inline Bytes pvr2File(uint32_t width, uint32_t height, uint32_t formatCode, uint32_t dataLength, const Bytes& payload) {
  Bytes b(52);
  putLE32(b, 0, 52);
  putLE32(b, 4, height);
  putLE32(b, 8, width);
  putLE32(b, 16, formatCode);
  putLE32(b, 20, dataLength);
  memcpy(b.data() + 44, "PVR!", 4);
  append(b, payload);
  return b;
}

inline Bytes pvr3File(uint32_t width, uint32_t height, uint64_t formatCode, uint32_t mipmaps, uint32_t flags,
                      const Bytes& metadata, const Bytes& payload) {
  Bytes b(52);
  b[0] = 0x50;
  b[1] = 0x56;
  b[2] = 0x52;
  b[3] = 0x03;
  putLE32(b, 4, flags);
  putLE64(b, 8, formatCode);
  putLE32(b, 24, height);
  putLE32(b, 28, width);
  putLE32(b, 44, mipmaps);
  putLE32(b, 48, uint32_t(metadata.size()));
  append(b, metadata);
  append(b, payload);
  return b;
}

inline Bytes ddsFile(uint32_t width, uint32_t height, uint32_t mipmaps, const char* fourCC, const Bytes& payload) {
  Bytes b(128);
  memcpy(b.data(), "DDS ", 4);
  putLE32(b, 12, height);
  putLE32(b, 16, width);
  putLE32(b, 28, mipmaps);
  memcpy(b.data() + 84, fourCC, 4);
  append(b, payload);
  return b;
}

// KTX: every level's blocks are preceded by their 4-byte size.
inline Bytes ktxFile(uint32_t width, uint32_t height, uint32_t internalFormat, uint32_t mipmaps, const Bytes& keyValues,
                     const std::vector<Bytes>& levels) {
  Bytes b(64);
  b[0] = 0xAB;
  memcpy(b.data() + 1, "KTX 11", 6);
  putLE32(b, 28, internalFormat);
  putLE32(b, 36, width);
  putLE32(b, 40, height);
  putLE32(b, 56, mipmaps);
  putLE32(b, 60, uint32_t(keyValues.size()));
  append(b, keyValues);
  for (const Bytes& level : levels) {
    Bytes size(4);
    putLE32(size, 0, uint32_t(level.size()));
    append(b, size);
    append(b, level);
  }
  return b;
}

// TGA header plus the given identification field and pixel bytes.
inline Bytes tgaFile(uint8_t type, int16_t width, int16_t height, uint8_t depth, uint8_t descriptor,
                     const Bytes& pixels, const Bytes& id = Bytes(), const Bytes& colourMap = Bytes(),
                     uint8_t colourMapEntryBits = 0) {
  Bytes b(18);
  b[0] = uint8_t(id.size());
  b[1] = colourMap.empty() ? 0 : 1;
  b[2] = type;
  if (!colourMap.empty()) {
    putLE16(b, 5, uint32_t(colourMap.size() / ((colourMapEntryBits + 7u) / 8u)));
    b[7] = colourMapEntryBits;
  }
  putLE16(b, 12, uint16_t(width));
  putLE16(b, 14, uint16_t(height));
  b[16] = depth;
  b[17] = descriptor;
  append(b, id);
  append(b, colourMap);
  append(b, pixels);
  return b;
}

// --- wrappers ---

// At `level` 1 the fastest, as a build step wraps a picture.
inline Bytes gzipWrap(const Bytes& raw, int level = 9) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&stream, raw.size()) + 32);
  stream.next_in = const_cast<uint8_t*>(raw.data());
  stream.avail_in = uInt(raw.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline Bytes ktzWrap(const Bytes& raw) {
  uLongf length = compressBound(raw.size());
  Bytes body(length);
  compress(body.data(), &length, raw.data(), raw.size());
  body.resize(length);
  Bytes b(16);
  memcpy(b.data(), "KTZ!", 4);
  b[7] = 2;  // version
  for (int i = 0; i < 4; ++i) b[12 + size_t(i)] = uint8_t(raw.size() >> (24 - 8 * i));
  append(b, body);
  return b;
}

inline Bytes gzipZeroPadded(const Bytes& head, size_t total) {
  return zero_padded_stream::deflateZeroPadded(head, total, 31);
}

inline Bytes ktzZeroPadded(const Bytes& head, size_t total) {
  Bytes b(16);
  memcpy(b.data(), "KTZ!", 4);
  b[7] = 2;  // version
  for (int i = 0; i < 4; ++i) b[12 + size_t(i)] = uint8_t(total >> (24 - 8 * i));
  append(b, zero_padded_stream::deflateZeroPadded(head, total, 15));
  return b;
}

// --- library formats ---

inline void pngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Any colour type and depth; rows tightly packed. Palette entries are RGB
// triples; `trns` becomes the transparency chunk when not empty. `stored`
// writes the rows unfiltered in stored blocks: the largest file of them.
inline Bytes encodePng(int width, int height, int colourType, int bitDepth, const Bytes& rows,
                       const Bytes& palette = Bytes(), const Bytes& trns = Bytes(), bool interlaced = false,
                       bool stored = false) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Bytes();
  }
  png_set_write_fn(png, &out, pngAppend, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) {
    std::vector<png_color> colours(palette.size() / 3);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
  }
  if (!trns.empty()) {
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    } else {
      png_color_16 key{};
      key.gray = trns[0];
      key.red = trns[0];
      key.green = trns.size() > 1 ? trns[1] : 0;
      key.blue = trns.size() > 2 ? trns[2] : 0;
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  if (stored) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 0);
  }
  png_write_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> pointers(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) pointers[size_t(y)] = const_cast<uint8_t*>(rows.data()) + size_t(y) * rowBytes;
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// How a JPEG is written besides its pixels: its quality, its colour at full
// resolution or halved (the encoder's default), a restart marker every
// `restartRows` rows of blocks (0: none).
struct JpegSettings {
  int quality = 100;
  bool fullColour = false;
  int restartRows = 0;
};

// RGB (3 components), grey (1) or CMYK (4, stored as YCCK when `ycck`);
// progressive by `scans` when given.
inline Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels,
                        const std::vector<jpeg_scan_info>& scans = {}, bool ycck = false,
                        bool arithmetic = false, const JpegSettings& settings = JpegSettings()) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  if (ycck) jpeg_set_colorspace(&info, JCS_YCCK);
  jpeg_set_quality(&info, settings.quality, TRUE);
  if (settings.fullColour) {
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
  }
  info.restart_in_rows = settings.restartRows;
  info.arith_code = arithmetic ? TRUE : FALSE;
  if (!scans.empty()) {
    info.scan_info = scans.data();
    info.num_scans = int(scans.size());
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t(info.next_scanline) * size_t(width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

// The bytes of the file at `path`, which is removed: libtiff writes only
// to files.
inline Bytes readAndRemove(const char* path) {
  Bytes out;
  if (FILE* f = fopen(path, "rb")) {
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    fclose(f);
  }
  unlink(path);
  return out;
}

// Contiguous TIFF in one strip with the given photometric interpretation,
// uncompressed unless `compression` says, written through a temporary file.
inline Bytes encodeTiff(int width, int height, int samples, uint16_t photometric, const Bytes& pixels,
                        uint16_t compression = COMPRESSION_NONE) {
  char path[] = "/tmp/kite-image-fixture-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return Bytes();
  close(fd);
  TIFF* tiff = TIFFOpen(path, "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
  if (samples == 4) {
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  for (int y = 0; y < height; ++y) {
    TIFFWriteScanline(tiff, const_cast<uint8_t*>(pixels.data()) + size_t(y) * size_t(width * samples), uint32_t(y), 0);
  }
  TIFFClose(tiff);
  return readAndRemove(path);
}

// A PNG chunk: length, type, body and CRC.
inline Bytes pngChunk(const char* type, const Bytes& body) {
  Bytes chunk(8 + body.size() + 4);
  for (int i = 0; i < 4; ++i) chunk[size_t(i)] = uint8_t(body.size() >> (24 - 8 * i));
  memcpy(chunk.data() + 4, type, 4);
  if (!body.empty()) memcpy(chunk.data() + 8, body.data(), body.size());
  const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(4 + body.size()));
  for (int i = 0; i < 4; ++i) chunk[8 + body.size() + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
  return chunk;
}

// `png` with `times` copies of a chunk of `type` and `body` put before its
// first IDAT.
inline Bytes pngWithChunks(const Bytes& png, const char* type, const Bytes& body, size_t times) {
  const Bytes chunk = pngChunk(type, body);
  // The signature and IHDR (13 bytes of body) come first.
  const size_t at = 8 + 12 + 13;
  Bytes out(png.begin(), png.begin() + long(at));
  for (size_t i = 0; i < times; ++i) append(out, chunk);
  out.insert(out.end(), png.begin() + long(at), png.end());
  return out;
}

// A zTXt body whose text is `textBytes` zero bytes.
inline Bytes zeroTextChunk(size_t textBytes) {
  const Bytes text(textBytes, 0);
  uLongf packedSize = compressBound(uLong(text.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, text.data(), uLong(text.size()), 9);
  packed.resize(packedSize);
  Bytes body = {'k', 0, 0};
  append(body, packed);
  return body;
}

// An RGB TIFF of 3 + `extraSamples` 16-bit samples a pixel, all zero, in one
// deflate strip: a small file whose strip unpacks to width x height x
// (3 + extraSamples) x 2 bytes.
inline Bytes encodeTiffWideStrip(uint32_t width, uint32_t height, uint16_t extraSamples) {
  char path[] = "/tmp/kite-image-fixture-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return Bytes();
  close(fd);
  TIFF* tiff = TIFFOpen(path, "w");
  const uint16_t samples = uint16_t(3 + extraSamples);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  std::vector<uint16_t> extra(extraSamples, EXTRASAMPLE_UNSPECIFIED);
  if (extraSamples > 0) TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, extraSamples, extra.data());
  std::vector<uint8_t> row(size_t(width) * samples * 2);
  for (uint32_t y = 0; y < height; ++y) TIFFWriteScanline(tiff, row.data(), y, 0);
  TIFFClose(tiff);
  return readAndRemove(path);
}

// A flat grey progressive RGB JPEG sending each of the first `coefficients`
// coefficients (in zigzag order, the rest left zero) of each component on
// its own, one bit at a time from bit `topBit` down: 3 x coefficients x
// (topBit + 1) scans; 2,112 for all 64 from bit 10, the highest libjpeg
// writes.
inline Bytes encodeJpegBitScans(int width, int height, int coefficients, int topBit) {
  std::vector<jpeg_scan_info> scans;
  const auto add = [&scans](int component, int first, int last, int high, int low) {
    jpeg_scan_info scan{};
    scan.comps_in_scan = 1;
    scan.component_index[0] = component;
    scan.Ss = first;
    scan.Se = last;
    scan.Ah = high;
    scan.Al = low;
    scans.push_back(scan);
  };
  for (int coefficient = 0; coefficient < coefficients; ++coefficient) {
    for (int component = 0; component < 3; ++component) {
      add(component, coefficient, coefficient, 0, topBit);
      for (int bit = topBit - 1; bit >= 0; --bit) add(component, coefficient, coefficient, bit + 1, bit);
    }
  }
  return encodeJpeg(width, height, 3, Bytes(size_t(width) * size_t(height) * 3, 128), scans);
}

inline Bytes encodeWebpLossless(int width, int height, const Bytes& rgba) {
  uint8_t* output = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
  Bytes out(output, output + size);
  WebPFree(output);
  return out;
}

// A square picture of `rgba` written with `config` (lossless pictures
// as ARGB, lossy ones as YUV).
inline Bytes encodeWebpWith(const WebPConfig& config, int side, const Bytes& rgba) {
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return Bytes();
  picture.use_argb = config.lossless;
  picture.width = side;
  picture.height = side;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool ok = WebPPictureImportRGBA(&picture, rgba.data(), side * 4) && WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  Bytes out = ok ? Bytes(writer.mem, writer.mem + writer.size) : Bytes();
  WebPMemoryWriterClear(&writer);
  return out;
}

// A square lossy picture at quality 90 (alpha kept when it varies), its
// tokens in 2^partitionsLog2 partitions laid one after another.
inline Bytes encodeWebpLossy(int side, const Bytes& rgba, int partitionsLog2 = 0) {
  WebPConfig config;
  if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 90)) return Bytes();
  config.partitions = partitionsLog2;
  return encodeWebpWith(config, side, rgba);
}

}  // namespace image_fixtures

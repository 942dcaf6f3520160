/*
 * Writes each picture of LoopCases.h to a file: writeLoopCase maps a kind name to one generator,
 * which builds the bytes in memory and hands them to hostile_loads::write (the TIFF goes through
 * libtiff), then answers the path. Every generator draws from one noise routine reseeded at 1 on
 * each call, so a run writes the same bytes as the last. A failing WebP or TIFF encoder ends the
 * process with status 2.
 */
#include "LoopCases.h"

#include <tiffio.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../hostile-loads/CaseFiles.h"
#include "../hostile-loads/PictureFiles.h"
#include "renderer/HonestPictureFixtures.h"
#include "renderer/LibraryLimitFixtures.h"

namespace async_decodes {
namespace {

constexpr uint32_t kSide = 4096;

// A linear congruential step, keeping the top byte of each 32-bit state; because the seed restarts
// at 1, two calls of different lengths share their common prefix.
std::string noise(size_t bytes) {
  std::string out(bytes, '\0');
  uint32_t state = 1;
  for (char& byte : out) {
    state = state * 1103515245u + 12345u;
    byte = char(state >> 24);
  }
  return out;
}

void putLE32(std::string& out, size_t at, uint32_t value) {
  // Little-endian: byte i holds bits 8i to 8i + 7, so 4096 becomes 00 10 00 00.
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = char(value >> (8 * i));
}

std::string pvrtc(const std::string& path) {
  // A 52-byte PVR version 3 header: pixel format at 8, height at 24, width at 28, mipmap count at
  // 44.
  std::string header(52, '\0');
  header.replace(0, 4, "PVR\x03");
  putLE32(header, 8, 2);  // PVRTC 4 bits a pixel, opaque
  putLE32(header, 24, kSide);
  putLE32(header, 28, kSide);
  putLE32(header, 44, 13);
  size_t bytes = 0;
  // 13 levels, sides 4096 down to 1. PVRTC 4 bits a pixel keeps at least 2 × 2 blocks of 8 bytes,
  // so the top level is 1024² blocks × 8 = 8 MiB and the total is about 11 MB.
  for (uint32_t side = kSide; side >= 1; side /= 2) {
    const size_t blocks = side / 4 < 2 ? 2 : side / 4;
    bytes += blocks * blocks * 8;
  }
  return hostile_loads::write(path, header + noise(bytes));
}

std::string etc1(const std::string& path) {
  std::string header = "PKM 10";
  const uint16_t fields[] = {0, uint16_t(kSide), uint16_t(kSide), uint16_t(kSide), uint16_t(kSide)};
  // Five big-endian 16-bit fields follow "PKM 10": format 0, the padded width and height, then the
  // real ones. ETC1 takes half a byte a pixel: 4096² / 2 = 8 MiB.
  for (uint16_t field : fields) header += {char(field >> 8), char(field & 0xFF)};
  return hostile_loads::write(path, header + noise(size_t(kSide) * kSide / 2));
}

std::string tgaRunLength(const std::string& path) {
  std::string file(18, '\0');
  // Type 10 is run-length true colour; width and height sit little-endian at 12 and 14, with 32
  // bits a pixel at 16.
  file[2] = 10;
  file[12] = char(kSide & 0xFF);
  file[13] = char(kSide >> 8);
  file[14] = char(kSide & 0xFF);
  file[15] = char(kSide >> 8);
  file[16] = 32;
  const std::string colours = noise(size_t(kSide) * kSide / 128 * 4);
  // Each packet is 0xFF, a run of 127 + 1 = 128 pixels, then one 4-byte colour: 4096² / 128 =
  // 131,072 packets of 5 bytes.
  for (size_t run = 0; run < colours.size() / 4; ++run) {
    file += char(0xFF);
    file.append(colours, run * 4, 4);
  }
  return hostile_loads::write(path, file);
}

// A lossy picture at quality 100 in 8 token partitions, of noise or flat
// grey; flat pictures may be lossless, or `width` wide and as tall as the
// pixel budget lets it (at most 16,383).
std::string webp(const std::string& path, bool flat, bool lossless = false, uint32_t width = kSide) {
  // Pixel budget over width, capped at 16,383, the largest WebP side: width 511 gives 16,777,216 /
  // 511 = 32,832, capped to 16,383.
  const uint32_t height = std::min<uint32_t>(16383, uint32_t(uint64_t(kSide) * kSide / width));
  const size_t bytes = size_t(width) * height * 3;
  const std::string pixels = flat ? std::string(bytes, char(90)) : noise(bytes);
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 100) || !WebPPictureInit(&picture)) std::exit(2);
  // libwebp takes the log2 of the partition count: 3 means 8.
  config.partitions = 3;
  config.lossless = lossless ? 1 : 0;
  // The lossless encoder works on ARGB pixels, so the import must fill them.
  picture.use_argb = config.lossless;
  picture.width = int(width);
  picture.height = int(height);
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  if (!WebPPictureImportRGB(&picture, reinterpret_cast<const uint8_t*>(pixels.data()), int(width) * 3) ||
      !WebPEncode(&config, &picture)) {
    std::exit(2);
  }
  WebPPictureFree(&picture);
  hostile_loads::write(path, std::string(reinterpret_cast<const char*>(writer.mem), writer.size));
  WebPMemoryWriterClear(&writer);
  return path;
}

std::string tiffStrip(const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) std::exit(2);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
  // All 4096 rows in one strip, so the whole picture is a single deflate stream.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSide);
  std::string rows = noise(size_t(kSide) * kSide * 3);
  for (uint32_t y = 0; y < kSide; ++y) TIFFWriteScanline(tiff, &rows[size_t(y) * kSide * 3], y, 0);
  TIFFClose(tiff);
  return path;
}

std::string writeBytes(const std::string& path, const image_fixtures::Bytes& bytes) {
  return hostile_loads::write(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

// An unknown kind answers the empty string, which the caller takes as failure.
std::string writeLoopCase(const std::string& kind, const std::string& folder) {
  if (kind == "pvrtc") return pvrtc(folder + "/noise.pvr");
  if (kind == "etc1") return etc1(folder + "/noise.pkm");
  if (kind == "tga-rle") return tgaRunLength(folder + "/runs.tga");
  if (kind == "webp-parts") return webp(folder + "/parts.webp", false);
  if (kind == "webp-flat") return webp(folder + "/flat.webp", true);
  if (kind == "webp-flat-lossless") return webp(folder + "/flat-lossless.webp", true, true);
  if (kind == "webp-flat-narrow") return webp(folder + "/flat-narrow.webp", true, false, 511);
  if (kind == "png-64") return hostile_loads::writeOneBitPng(folder + "/small.png", 64, 64);
  if (kind == "tiff-strip") return tiffStrip(folder + "/strip.tif");
  if (kind == "tga") return writeBytes(folder + "/honest.tga", image_fixtures::tgaOfNoiseWithFooter(int(kSide), 32));
  if (kind == "tga-gz") {
    return writeBytes(folder + "/honest.tga.gz",
                      image_fixtures::gzipWrap(image_fixtures::tgaOfNoiseWithFooter(int(kSide), 32), 1));
  }
  if (kind == "jpeg-noise") return hostile_loads::writeNoiseJpeg(folder + "/noise33.jpg", int(kSide));
  if (kind == "gz-padded") {
    return writeBytes(folder + "/padded.png.gz",
                      image_fixtures::gzipWrap(image_fixtures::pngWithEmptyBlocks(64, 64, size_t{60} << 20), 0));
  }
  return std::string();
}

}  // namespace async_decodes

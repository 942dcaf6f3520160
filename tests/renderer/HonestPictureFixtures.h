#pragma once
// Honest pictures at the largest the budgets admit, as ordinary tools write
// them: noise, so that each file is about as large as its pixels. Shared by
// the tests that hold a picture in a layout as it is alone and by the
// hostile-load probe's honest counterparts.
#include <tiffio.h>
#include <webp/encode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "renderer/ImageFixtures.h"
#include "renderer/TiffStreamFixtures.h"

namespace image_fixtures {

// The largest picture the pixel budget admits.
constexpr int kLargestSide = 4096;

// A PNG of `side`² noise in the given colour type and depth, its rows
// unfiltered and stored (noise deflates no smaller): the largest file of
// those pixels, written at once.
inline Bytes encodeNoisePng(int side, int colourType, int bitDepth, int channels, bool interlaced = false) {
  const Bytes rows = noiseBytes(size_t(side) * size_t(side) * size_t(channels * bitDepth / 8), 99);
  return encodePng(side, side, colourType, bitDepth, rows, Bytes(), Bytes(), interlaced, true);
}

// A JPEG of `side`² RGB noise at `quality`, its colour at full resolution or
// halved, with a restart marker every `restartRows` rows of blocks (0: none).
inline Bytes encodeNoiseJpeg(int side, int quality, bool fullColour, int restartRows, bool arithmetic = false) {
  const Bytes pixels = noiseBytes(size_t(side) * size_t(side) * 3, 4242);
  return encodeJpeg(side, side, 3, pixels, {}, false, arithmetic, {quality, fullColour, restartRows});
}

// A lossless WebP of `side`² RGBA noise, written at the encoder's fastest
// setting (noise compresses no better at its slowest).
inline Bytes encodeNoiseWebpLossless(int side) {
  const Bytes rgba = noiseBytes(size_t(side) * size_t(side) * 4, 77);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  config.method = 0;
  config.quality = 0;
  return encodeWebpWith(config, side, rgba);
}

// A true-colour TGA of `side`² noise at `depth` bits, with its 26-byte
// footer (no extension or developer area), as image editors write it.
inline Bytes tgaOfNoiseWithFooter(int side, uint8_t depth) {
  const size_t pixels = size_t(side) * size_t(side) * depth / 8;
  Bytes file(18 + pixels + 26, 0);
  file[2] = 2;
  putLE16(file, 12, uint32_t(side));
  putLE16(file, 14, uint32_t(side));
  file[16] = depth;
  file[17] = depth == 32 ? 8 : 0;
  const Bytes noise = noiseBytes(pixels, 5);
  std::copy(noise.begin(), noise.end(), file.begin() + 18);
  const char signature[] = "TRUEVISION-XFILE.";
  std::copy(signature, signature + sizeof signature, file.end() - long(sizeof signature));
  return file;
}

// A side² RGB TIFF of flat colour written by libtiff, carrying a colour
// profile of `profileBytes` (as a camera or an editor embeds one).
inline Bytes tiffWithProfile(uint32_t side, size_t profileBytes) {
  char path[] = "/tmp/kite-image-fixture-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return Bytes();
  close(fd);
  TIFF* tiff = TIFFOpen(path, "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16u);
  const Bytes profile = noiseBytes(profileBytes, 31);
  TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.data());
  Bytes row(size_t(side) * 3, 90);
  for (uint32_t y = 0; y < side; ++y) TIFFWriteScanline(tiff, row.data(), y, 0);
  TIFFClose(tiff);
  return readAndRemove(path);
}

struct HonestPicture {
  const char* name;
  Bytes (*write)();
  int side;
  // Whether the budgets refused it on its own too, before they made room.
  bool refusedAlone;
};

// Every codec and wrapper at its largest: files of 22 to 67 MB whose decode
// peaks at 11 bytes a 4096² pixel.
inline std::vector<HonestPicture> honestPicturesAtTheirLargest() {
  constexpr int kSide = kLargestSide;
  return {
      {"rgb-noise.png", [] { return encodeNoisePng(kSide, PNG_COLOR_TYPE_RGB, 8, 3); }, kSide, false},
      {"grey-16.png", [] { return encodeNoisePng(kSide, PNG_COLOR_TYPE_GRAY, 16, 1); }, kSide, false},
      {"rgba-interlaced.png", [] { return encodeNoisePng(kSide, PNG_COLOR_TYPE_RGBA, 8, 4, true); }, kSide, false},
      {"q95-full-colour.jpg", [] { return encodeNoiseJpeg(kSide, 95, true, 0); }, kSide, false},
      {"q100-restarts.jpg", [] { return encodeNoiseJpeg(kSide, 100, false, 1); }, kSide, false},
      {"deflate.tif", [] { return encodeNoiseTiff(kSide, COMPRESSION_ADOBE_DEFLATE, 0, true); }, kSide, false},
      {"packbits.tif", [] { return encodeNoiseTiff(kSide, COMPRESSION_PACKBITS, 0, true); }, kSide, false},
      // LZW writes noise a third longer: grey.
      {"lzw.tif", [] { return encodeNoiseTiff(kSide, COMPRESSION_LZW, 0, false); }, kSide, false},
      {"jpeg.tif", [] { return encodeNoiseTiff(kSide, COMPRESSION_JPEG, 256, true); }, kSide, false},
      {"lossless.webp", [] { return encodeNoiseWebpLossless(kSide); }, kSide, false},
      {"rgb-noise.png.gz", [] { return gzipWrap(encodeNoisePng(kSide, PNG_COLOR_TYPE_RGB, 8, 3), 1); }, kSide, false},
      {"rgba-32.tga", [] { return tgaOfNoiseWithFooter(kSide, 32); }, kSide, true},
      {"profile-3mb.tif", [] { return tiffWithProfile(512, size_t{3} << 20); }, 512, true},
  };
}

}  // namespace image_fixtures

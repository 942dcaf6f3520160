// Writes the seed corpus of the image fuzz target: small valid files of every
// format the image reader knows, plus broken variants. Its output is checked
// in under tests/fuzz/corpus/image; run it again after changing it:
//   g++ -std=c++17 -Itests tools/image_seeds.cpp -lpng -ljpeg -ltiff -lwebp -lz -o /tmp/image_seeds
//   /tmp/image_seeds tests/fuzz/corpus/image
#include <cstdio>
#include <string>

#include "SeedFile.h"
#include "renderer/LibraryLimitFixtures.h"

using namespace image_fixtures;

namespace {

std::string folder;

void put(const std::string& name, const Bytes& bytes) { writeSeedFile(folder, name, bytes); }

Bytes cut(Bytes bytes, size_t keep) {
  if (keep < bytes.size()) bytes.resize(keep);
  return bytes;
}

Bytes pattern(size_t size, int step) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * size_t(step) ^ (i >> 3));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  folder = argv[1];

  const Bytes rgba = pattern(8 * 8 * 4, 37);
  const Bytes rgb = pattern(8 * 8 * 3, 11);
  const Bytes pngRgba = encodePng(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
  put("rgba.png", pngRgba);
  put("grey_alpha.png", encodePng(4, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8, pattern(32, 5)));
  put("palette_trns.png", encodePng(4, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 1, 0, 1, 2, 0},
                                    {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0, 128}));
  put("grey_2bit_interlaced.png", encodePng(8, 8, PNG_COLOR_TYPE_GRAY, 2, pattern(16, 3), {}, {}, true));
  put("rgb16_trns.png", encodePng(2, 2, PNG_COLOR_TYPE_RGB, 16, pattern(24, 7), {}, {1, 2, 3}));
  put("cut.png", cut(pngRgba, pngRgba.size() / 2));
  put("rgb.jpg", encodeJpeg(8, 8, 3, rgb));
  put("grey.jpg", encodeJpeg(8, 8, 1, pattern(64, 9)));
  put("cut.jpg", cut(encodeJpeg(16, 16, 3, pattern(16 * 16 * 3, 13)), 200));
  put("rgba.tif", encodeTiff(4, 4, 4, PHOTOMETRIC_RGB, pattern(64, 17)));
  put("grey.tif", encodeTiff(4, 4, 1, PHOTOMETRIC_MINISBLACK, pattern(16, 17)));
  put("rgba.webp", encodeWebpLossless(8, 8, rgba));
  put("gzip_png.gz", gzipWrap(pngRgba));
  put("ktz_png.ktz", ktzWrap(pngRgba));
  // Declares one byte more than a wrapper may unpack to (64 MiB).
  put("ktz_over_budget.ktz", ktzZeroPadded(tgaFile(3, 1, 1, 8, 0, {9}), (size_t{64} << 20) + 1));

  Bytes rgbaLevels = pattern(84, 3);
  put("pvr2_rgba_mips.pvr", pvr2File(4, 4, 0x12, 84, rgbaLevels));
  put("pvr2_rgba_overstated.pvr", pvr2File(4, 4, 0x12, 100000, rgbaLevels));
  put("pvr2_pvrtc4.pvr", pvr2File(8, 8, 0x19, 64, repeat(pvrtcBlock(0x5A5A5A5A, true), 8)));
  put("pvr2_pvrtc2.pvr", pvr2File(16, 8, 0x18, 32, repeat(pvrtcBlock(0xFFFFFFFE, true, 0x1234ABCD), 4)));
  put("pvr3_etc.pvr", pvr3File(8, 8, 6, 2, 2, Bytes(4, 1), repeat(etc1Block(), 5)));
  put("pvr3_rgb565.pvr", pvr3File(2, 2, 0x0005060500626772ULL, 2, 0, {}, pattern(10, 5)));
  put("pvr3_pvrtc2.pvr", pvr3File(16, 16, 0, 1, 0, {}, repeat(pvrtcBlock(0x0F0F0F0F, false, 0x00FF7F00), 8)));
  put("pkm.pkm", pkmFile(6, 5, repeat(Bytes{0x83, 0x84, 0x80, 0x02, 0x12, 0x34, 0x56, 0x78}, 4)));

  Bytes dxt1 = repeat(dxt1Block(), 3);
  put("dxt1_mips.dds", ddsFile(4, 4, 3, "DXT1", dxt1));
  Bytes dxt3 = {0x8F, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
  append(dxt3, dxt1Block(0x001F, 0xF800));
  put("dxt3.dds", ddsFile(4, 4, 1, "DXT3", dxt3));
  Bytes dxt5 = {10, 200, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  append(dxt5, dxt1Block());
  put("dxt5_mips.dds", ddsFile(8, 4, 2, "DXT5", repeat(dxt5, 3)));
  put("dxt1_17_mips.dds", ddsFile(65536, 1, 17, "DXT1", Bytes(64)));

  put("atc_rgb.ktx",
      ktxFile(8, 4, 0x8C92, 2, Bytes(8, 0), {repeat(dxt1Block(0x8000 | 0x7C00, 0x8000), 2), dxt1Block()}));
  put("atc_explicit.ktx", ktxFile(4, 4, 0x8C93, 1, {}, {dxt3}));
  put("atc_interpolated.ktx", ktxFile(4, 4, 0x87EE, 1, {}, {dxt5}));
  Bytes ktxBadKeys = ktxFile(4, 4, 0x8C92, 1, {}, {dxt1Block()});
  putLE32(ktxBadKeys, 60, 0x7FFFFFF0);
  put("atc_bad_keys.ktx", ktxBadKeys);

  put("true_colour.tga", tgaFile(2, 3, 2, 24, 0, pattern(18, 7), {'i', 'd'}, Bytes(6, 9), 24));
  put("grey_flipped.tga", tgaFile(3, 4, 2, 8, 0x20, pattern(8, 3)));
  put("rle.tga",
      tgaFile(10, 4, 4, 32, 0x20, {0x83, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 9, 9, 9, 1, 1, 1, 1, 0xFF, 7, 7, 7, 7}));
  put("rle_cut.tga", tgaFile(10, 8, 8, 16, 0, {0x85, 1, 2, 0x03, 1}));
  // Runs of 248-bit pixels: 31 bytes a pixel if the reader allocated them.
  Bytes deepRuns;
  for (int i = 0; i < 64; ++i) {
    deepRuns.push_back(0xFF);
    append(deepRuns, Bytes(31, uint8_t(i)));
  }
  put("rle_deep.tga", tgaFile(10, 4096, 4096, 248, 0x20, deepRuns));

  // Small files whose decoders would hold far more than their pixels: a
  // 4096 x 4096 TIFF of RGB and 13 extra 16-bit samples in one deflate
  // strip (512 MiB unpacked), a 4096 x 4096 JPEG sending one bit of one
  // coefficient per scan (2,112 scans), and text chunks unpacking to 64 MiB
  // before a 4 x 4 picture.
  put("tiff_wide_strip.tif", encodeTiffWideStrip(4096, 4096, 13));
  put("jpeg_bit_scans.jpg", encodeJpegBitScans(4096, 4096, 64, 10));
  put("png_text_chunks.png", pngWithChunks(encodePng(4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, pattern(64, 3)), "zTXt",
                                           zeroTextChunk(size_t{4} << 20), 16));

  // The same shapes at a smaller size: a 64 x 64 TIFF whose 200 private tags
  // all name the same 16 KiB (libtiff would copy 3.2 MB), a TIFF claiming
  // 2^30 strips, a 64 x 64 PNG whose image stream goes on with 16 MiB of
  // zeros after its last row, and a lossless 288 x 288 WebP naming 5,184
  // prefix-code groups. Then pictures no reader converts: CMYK and YCCK
  // JPEGs, an animated WebP.
  put("tiff_shared_tags.tif", tiffSharedTagValues(64, 200, 16 * 1024));
  put("tiff_2p30_strips.tif", greyTiff(1, 1u << 30, 1));
  put("png_trailing_zeros.png", pngWithTrailingZeros(64, 64, size_t{16} << 20));
  put("webp_prefix_groups.webp", webpLosslessGroups(288, 288 * 288 / 16));
  put("cmyk.jpg", encodeJpeg(8, 8, 4, pattern(8 * 8 * 4, 5)));
  put("ycck.jpg", encodeJpeg(8, 8, 4, pattern(8 * 8 * 4, 5), {}, true));
  put("animated.webp", webpAnimated(encodeWebpLossless(8, 8, rgba), 8, 8));
  return 0;
}

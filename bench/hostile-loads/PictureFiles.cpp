/*
 * Writes the picture files that the hostile cases load: a noise JPEG, a one-frame APNG of noise, a
 * TIFF of many zero-valued 16-bit samples in one deflated strip, and a progressive JPEG cut into
 * one scan per coefficient per bit. Each public writer keeps a static map from its parameters to
 * the first path it wrote. A later call with the same parameters copies that file instead of
 * encoding it again, provided the file still exists. Noise comes from a fixed-seed generator, so
 * every run writes the same pixels. Failures to open, write or close a file throw
 * std::runtime_error.
 */
#include "PictureFiles.h"

#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

// The JPEG library's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "renderer/ImageFixtures.h"

namespace hostile_loads {
namespace {

// Copies the first file written under `key`; false when there is none yet.
bool copyEarlier(std::map<std::string, std::string>* written, const std::string& key, const std::string& path) {
  const auto found = written->find(key);
  // A missing key, or a file deleted since it was written, makes the caller encode afresh and
  // record the new path.
  if (found == written->end() || !std::filesystem::exists(found->second)) return false;
  std::filesystem::copy_file(found->second, path, std::filesystem::copy_options::overwrite_existing);
  return true;
}

// The most bits a quantised coefficient of an 8-bit JPEG carries, its
// sign aside, and so the first point transform of each coefficient.
constexpr int kTopBit = 10;
// Three components, matching the RGB input and the indices 0 to 2 that every scan names.
constexpr int kComponents = 3;

// Makes 11 passes, from bit 10 down to bit 0. Each pass has one interleaved DC scan and 63
// single-coefficient AC scans per component, so 190 per pass. At bit 9, for example, Ah is 10 and
// Al is 9, which refines exactly one bit.
std::vector<jpeg_scan_info> bitByBitScript() {
  std::vector<jpeg_scan_info> scans;
  for (int bit = kTopBit; bit >= 0; --bit) {
    // The first scan of a coefficient sends its bits down to `bit`; each
    // later one refines it by one.
    const int ah = bit == kTopBit ? 0 : bit + 1;
    jpeg_scan_info dc{};
    dc.comps_in_scan = kComponents;
    for (int c = 0; c < kComponents; ++c) dc.component_index[c] = c;
    dc.Ss = 0;
    dc.Se = 0;
    dc.Ah = ah;
    dc.Al = bit;
    scans.push_back(dc);
    for (int c = 0; c < kComponents; ++c) {
      for (int k = 1; k < DCTSIZE2; ++k) {
        jpeg_scan_info ac{};
        // Progressive AC scans may name only one component, whereas the DC scan interleaves all
        // three.
        ac.comps_in_scan = 1;
        ac.component_index[0] = c;
        ac.Ss = k;
        ac.Se = k;
        ac.Ah = ah;
        ac.Al = bit;
        scans.push_back(ac);
      }
    }
  }
  return scans;
}

// Bytes of noise, each masked by `mask`.
std::vector<uint8_t> noise(size_t bytes, uint8_t mask) {
  std::vector<uint8_t> out(bytes);
  // The seed is fixed, so the same byte count always yields the same bytes.
  uint64_t state = 0x2545F4914F6CDD1Du;
  for (uint8_t& byte : out) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // Takes the top byte, whose bits vary most in a power-of-two LCG. A mask of 0x1F keeps values
    // in 0 to 31, and 0xFF keeps all bits.
    byte = static_cast<uint8_t>(state >> 56) & mask;
  }
  return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  // A failed open, a short write or a failed close all end in the same exception.
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace

std::string writeNoiseJpeg(const std::string& path, int side) {
  static std::map<std::string, std::string> written;
  const std::string key = std::to_string(side);
  if (copyEarlier(&written, key, path)) return path;
  // Uses full-range noise, 3 bytes per pixel. A side of 4096 gives 50,331,648 bytes to encode.
  const std::vector<uint8_t> pixels = noise(static_cast<size_t>(side) * static_cast<size_t>(side) * 3, 0xFF);
  std::vector<uint8_t> bytes = image_fixtures::encodeJpeg(side, side, 3, pixels);
  writeFile(path, bytes);
  written[key] = path;
  return path;
}

std::string writeNoiseApng(const std::string& path, int side) {
  static std::map<std::string, std::string> written;
  const std::string key = std::to_string(side);
  if (copyEarlier(&written, key, path)) return path;
  const size_t row = static_cast<size_t>(side) * 3;
  std::vector<uint8_t> rows = noise(row * static_cast<size_t>(side), 0x1F);
  const std::vector<uint8_t> png = image_fixtures::encodePng(side, side, PNG_COLOR_TYPE_RGB, 8, rows);
  // One frame, the default image: acTL and fcTL after the header.
  std::vector<uint8_t> control(8, 0);
  control[3] = 1;  // one frame, played forever
  // The 26-byte fcTL holds sequence number 0, then width at bytes 4 to 7 and height at bytes 8 to
  // 11, big-endian. Its offsets, delays, dispose and blend stay zero. For 4096 = 0x1000, the width
  // bytes are 0, 0, 0x10, 0.
  std::vector<uint8_t> frame(26, 0);
  for (int i = 0; i < 4; ++i) {
    frame[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(side >> (24 - 8 * i));
    frame[static_cast<size_t>(8 + i)] = static_cast<uint8_t>(side >> (24 - 8 * i));
  }
  // This is the 8-byte signature plus IHDR's 25 bytes (length, type, 13 data bytes, CRC). acTL and
  // fcTL go before IDAT, so the default image is also the first frame.
  const size_t afterHeader = 8 + 25;
  std::vector<uint8_t> apng(png.begin(), png.begin() + static_cast<long>(afterHeader));
  image_fixtures::append(apng, image_fixtures::pngChunk("acTL", control));
  image_fixtures::append(apng, image_fixtures::pngChunk("fcTL", frame));
  apng.insert(apng.end(), png.begin() + static_cast<long>(afterHeader), png.end());
  writeFile(path, apng);
  written[key] = path;
  return path;
}

std::string writeDeepTiff(const std::string& path, int side, int extraSamples) {
  static std::map<std::string, std::string> written;
  const std::string key = std::to_string(side) + "+" + std::to_string(extraSamples);
  if (copyEarlier(&written, key, path)) return path;
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) throw std::runtime_error("cannot write " + path);
  const int samples = 3 + extraSamples;
  // TIFFTAG_EXTRASAMPLES takes a count and an array with one kind per extra sample, here all
  // unspecified.
  const std::vector<uint16_t> kinds(static_cast<size_t>(extraSamples), EXTRASAMPLE_UNSPECIFIED);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(side));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(side));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, extraSamples, kinds.data());
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 9);
  // Puts all rows in one strip. At 4096² with 16 samples, that strip alone decodes to 512 MiB.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(side));
  std::vector<uint16_t> row(static_cast<size_t>(side) * static_cast<size_t>(samples), 0);
  bool ok = true;
  // Stops at the first failed scanline, but still closes the handle before throwing.
  for (int y = 0; y < side && ok; ++y) ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
  TIFFClose(tiff);
  if (!ok) throw std::runtime_error("cannot write " + path);
  written[key] = path;
  return path;
}

std::string writeBitByBitJpeg(const std::string& path, int side) {
  static std::map<std::string, std::string> written;
  const std::string key = std::to_string(side);
  if (copyEarlier(&written, key, path)) return path;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(side);
  info.image_height = static_cast<JDIMENSION>(side);
  info.input_components = kComponents;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Passing TRUE keeps quantisation tables at baseline's 8-bit limit.
  jpeg_set_quality(&info, 90, TRUE);
  const std::vector<jpeg_scan_info> scans = bitByBitScript();
  // scan_info points into `scans`, which lives until the function returns, past
  // jpeg_finish_compress.
  info.scan_info = scans.data();
  info.num_scans = static_cast<int>(scans.size());
  // Every scan needs its own tables.
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  // A gradient, so that the coefficients are not all zero.
  std::vector<JSAMPLE> row(static_cast<size_t>(side) * kComponents);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      for (int c = 0; c < kComponents; ++c)
        row[static_cast<size_t>(x * kComponents + c)] = static_cast<JSAMPLE>((x + y * c) & 0xff);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
  written[key] = path;
  return path;
}

}  // namespace hostile_loads

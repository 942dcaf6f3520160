// The JPEG reader and writer of Image, through libjpeg.
#include <cstddef>
#include <cstdio>
// After the two above, which it needs.
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/LoadAllowance.h"
#include "platform/AtomicFileWriter.h"
#include "renderer/Image.h"
#include "renderer/ImageDecoding.h"

namespace kite {
namespace image_detail {

struct JpegErrorManager {
  jpeg_error_mgr manager;
  jmp_buf jump;
  // Set when the decode is refused for what it would cost rather than for
  // broken data: what it passed, for the log line.
  std::string refusal;
  // libjpeg's own words on any other failure.
  std::string failure;
};

void jpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
  // Without backing store libjpeg fails here when its virtual arrays pass
  // max_memory_to_use.
  if (error->manager.msg_code == JERR_NO_BACKING_STORE) {
    error->refusal = "needs decoder working memory past the budget of " +
                     std::to_string(Image::kMaxDecoderBufferBytes) + " bytes";
  } else {
    char message[JMSG_LENGTH_MAX];
    error->manager.format_message(info, message);
    error->failure = std::string("libjpeg: ") + message;
  }
  longjmp(error->jump, 1);
}

// Counts the scans of a multi-scan JPEG as libjpeg reaches them and stops
// the decode past Image::kMaxJpegScans, or once the scans have walked more
// than Image::kMaxJpegScanBlocks blocks of the coefficient buffer.
struct JpegScanMonitor {
  jpeg_progress_mgr manager;
  int lastScan = 0;
  uint64_t blocks = 0;
  const std::atomic<bool>* stop = nullptr;
};

void jpegCountScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* monitor = reinterpret_cast<JpegScanMonitor*>(info->progress);
  auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
  // Called at each row too: a stop leaves with no refusal, so no line.
  if (stopRequested(monitor->stop)) longjmp(error->jump, 1);
  if (info->input_scan_number == monitor->lastScan) return;
  monitor->lastScan = info->input_scan_number;
  for (int i = 0; i < info->comps_in_scan; ++i) {
    const jpeg_component_info* component = info->cur_comp_info[i];
    monitor->blocks += uint64_t(component->width_in_blocks) * component->height_in_blocks;
  }
  if (info->input_scan_number > Image::kMaxJpegScans) {
    error->refusal = "has more than the budget of " + std::to_string(Image::kMaxJpegScans) + " scans";
  } else if (monitor->blocks > Image::kMaxJpegScanBlocks) {
    error->refusal = "walks more than the budget of " + std::to_string(Image::kMaxJpegScanBlocks) + " blocks in its " +
                     std::to_string(info->input_scan_number) + " scans";
  } else {
    return;
  }
  longjmp(error->jump, 1);
}
// Warnings (a truncated scan, for instance) are not printed.
void jpegOutputMessage(j_common_ptr) {}


bool encodeJPG(const unsigned char* rgb, int width, int height, unsigned char** out, unsigned long* outSize) {
  jpeg_compress_struct info;
  JpegErrorManager error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  error.manager.output_message = jpegOutputMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, outSize);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t rowBytes = size_t(width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(rgb) + size_t(info.next_scanline) * rowBytes;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace image_detail

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen) {
  jpeg_decompress_struct info;
  image_detail::JpegErrorManager error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = image_detail::jpegErrorExit;
  error.manager.output_message = image_detail::jpegOutputMessage;
  image_detail::JpegScanMonitor scans{};
  scans.manager.progress_monitor = image_detail::jpegCountScans;
  scans.stop = _stop;
  unsigned char* volatile pixels = nullptr;
  if (setjmp(error.jump)) {
    if (!error.refusal.empty()) logDecoderRefusal(error.refusal);
    noteLibraryFailure(error.failure);
    free(pixels);
    jpeg_destroy_decompress(&info);
    return false;
  }

  jpeg_create_decompress(&info);
  info.progress = &scans.manager;
  // The coefficients of a multi-scan picture are libjpeg's one large block;
  // past this it fails rather than allocating them.
  info.mem->max_memory_to_use = long(kMaxDecoderBufferBytes);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(dataLen));
  jpeg_read_header(&info, TRUE);
  // libjpeg converts neither to RGB; such a picture is refused before its
  // pixels are drawn.
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    logDecoderRefusal(std::string("is a ") + (info.jpeg_color_space == JCS_CMYK ? "CMYK" : "YCCK") +
                      " JPEG, which the reader does not convert");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // An arithmetic-coded picture weighs more, for the work its decoder makes
  // of each byte.
  if (info.arith_code && !admitsWeightedBytes(uint64_t(dataLen), kJpegArithmeticByteWeight, "is arithmetic-coded")) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // A picture of several scans keeps its coefficients until the last one,
  // at most 6 bytes a pixel (three full-size components) beside the 3 it
  // decodes into: within the peak every picture is counted at.
  if (!admitsSize(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  Texture2D::PixelFormat format;
  if (info.jpeg_color_space == JCS_GRAYSCALE) {
    info.out_color_space = JCS_GRAYSCALE;
    format = Texture2D::PixelFormat::I8;
  } else {
    info.out_color_space = JCS_RGB;
    format = Texture2D::PixelFormat::RGB888;
  }
  jpeg_start_decompress(&info);

  const size_t rowBytes = size_t(info.output_width) * size_t(info.output_components);
  const uint64_t size = uint64_t(rowBytes) * info.output_height;
  if (size == 0 || size > image_detail::kMaxDecodedBytes) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  pixels = static_cast<unsigned char*>(malloc(size_t(size)));
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + size_t(info.output_scanline) * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  const int width = int(info.output_width);
  const int height = int(info.output_height);
  jpeg_destroy_decompress(&info);

  setPixels(pixels, ssize_t(size));
  _width = width;
  _height = height;
  _renderFormat = format;
  _hasPremultipliedAlpha = false;
  return true;
}

bool Image::saveImageToJPG(const std::string& filePath) {
  const bool sourceHasAlpha = _renderFormat == Texture2D::PixelFormat::RGBA8888;
  std::vector<unsigned char> rgb;
  const unsigned char* pixels = _data;
  if (sourceHasAlpha) {
    rgb = image_detail::toRGB(_data, size_t(_width) * size_t(_height), true);
    pixels = rgb.data();
  }
  unsigned char* encoded = nullptr;
  unsigned long encodedSize = 0;
  bool ok = image_detail::encodeJPG(pixels, _width, _height, &encoded, &encodedSize);
  ok = ok && writeFileAtomically(filePath, encoded, encodedSize);
  free(encoded);
  return ok;
}

}  // namespace kite

#include "renderer/Image.h"

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/ZipUtils.h"
#include "platform/FileUtils.h"
#include "platform/AtomicFileWriter.h"
#include "renderer/TiffDirectory.h"
#include "renderer/WebpPrefixGroups.h"
#include "renderer/etc1.h"

namespace kite {
namespace image_detail {

bool pvrHaveAlphaPremultiplied = false;

// Read by the texture loader thread while the main thread may set it.
std::atomic<int> maxTextureSide{Image::kMaxTextureSideBeforeContext};

// Pixel buffers larger than this are refused: level lengths are ints, and a
// header claiming more cannot be honoured anyway.
constexpr uint64_t kMaxDecodedBytes = INT_MAX;

// Bytes of a wrapped image unpacked before the rest: enough for every
// header detectFormat and the checks below read.
constexpr size_t kWrappedHeadBytes = 64;

// Why a picture of these sides is refused whatever the load ("" when it is
// not), to read after "it" or after the picture's name.
std::string sizeRefusal(uint64_t width, uint64_t height) {
  const std::string sides = std::to_string(width) + " x " + std::to_string(height);
  if (Image::exceedsMaxTextureSide(width, height)) {
    return "is " + sides + ", a side passes the largest texture (" + std::to_string(Image::getMaxTextureSide()) + ")";
  }
  // Both sides are within the texture limit here, so the product cannot wrap.
  if (width * height > Image::kMaxDecodedPixels) {
    return "is " + sides + ", over the budget of " + std::to_string(Image::kMaxDecodedPixels) + " pixels";
  }
  return std::string();
}

// The sides a PNG's header chunk gives; false when the file does not
// start with one (libpng fails such a file at its first chunk).
bool pngHeaderSides(const unsigned char* data, size_t size, uint64_t* width, uint64_t* height) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  *width = uint64_t(data[16]) << 24 | data[17] << 16 | data[18] << 8 | data[19];
  *height = uint64_t(data[20]) << 24 | data[21] << 16 | data[22] << 8 | data[23];
  return true;
}

// Whether unpacked bytes starting with `head` may decode: a PNG's first
// chunk and a TGA's header (the path of bytes no signature names) are
// checked as their decoders check them, sizes included.
bool headMayDecode(const std::vector<unsigned char>& head) {
  const unsigned char* h = head.data();
  switch (Image::detectFormat(h, static_cast<ssize_t>(head.size()))) {
    case Image::Format::PNG: {
      uint64_t width = 0, height = 0;
      return pngHeaderSides(h, head.size(), &width, &height) && sizeRefusal(width, height).empty();
    }
    case Image::Format::UNKNOWN: {
      if (head.size() < 18 || (h[2] != 2 && h[2] != 3 && h[2] != 10)) return false;
      const int16_t width = int16_t(h[12] | h[13] << 8);
      const int16_t height = int16_t(h[14] | h[15] << 8);
      return width > 0 && height > 0 && sizeRefusal(uint64_t(width), uint64_t(height)).empty();
    }
    default:
      return true;
  }
}

// Whether the owner of a decode under way has asked it to stop (the texture
// cache quitting): every decoder's progress or read callback asks.
bool stopRequested(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(std::memory_order_relaxed); }

bool startsWith(const unsigned char* data, const char* tag, size_t offset = 0) {
  return memcmp(data + offset, tag, strlen(tag)) == 0;
}

// Every pixel (r, g, b, a) becomes (r·(a+1) >> 8, g·(a+1) >> 8, b·(a+1) >> 8, a).
void premultiplyAlpha(unsigned char* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    const unsigned factor = pixels[3] + 1u;
    pixels[0] = static_cast<unsigned char>((pixels[0] * factor) >> 8);
    pixels[1] = static_cast<unsigned char>((pixels[1] * factor) >> 8);
    pixels[2] = static_cast<unsigned char>((pixels[2] * factor) >> 8);
  }
}

// --- PNG ---

struct PngSource {
  const unsigned char* data;
  size_t size;
  size_t offset;
  const std::atomic<bool>* stop = nullptr;
  // Rows libpng has yet to hand over, each pass's of an interlaced picture
  // counted; at 0 the read stops.
  uint64_t rowsLeft;
  bool premultiply;
  // Set where the read stops after the last row.
  bool stopped;
};

// The rows libpng inflates for a picture: every pass's that has columns.
uint64_t pngRowsToRead(png_uint_32 width, png_uint_32 height, bool interlaced) {
  if (!interlaced) return height;
  uint64_t rows = 0;
  for (int pass = 0; pass < 7; ++pass) {
    if (PNG_PASS_COLS(width, pass) > 0) rows += PNG_PASS_ROWS(height, pass);
  }
  return rows;
}

// Ancillary chunks libpng may keep, and the bytes of any one chunk it
// allocates (a palette takes 768).
constexpr png_uint_32 kPngChunkCacheMax = 32;
constexpr png_alloc_size_t kPngChunkMallocMax = png_alloc_size_t{1} << 20;

void pngReadCallback(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // After the last row libpng would inflate the rest of the image stream,
  // however long a file makes it, only to find its end: the read stops
  // here instead, with every pixel in place.
  if (source->rowsLeft == 0) {
    source->stopped = true;
    png_longjmp(png, 1);
  }
  if (stopRequested(source->stop)) png_error(png, "stopped");
  if (length > source->size - source->offset) png_error(png, "the file ends early");
  memcpy(out, source->data + source->offset, length);
  source->offset += length;
}

// Errors leave through the long jump; nothing is printed. The first one's
// words are kept where the error pointer says, for the picture's line.
void pngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<std::string*>(png_get_error_ptr(png));
  if (failure != nullptr && failure->empty()) *failure = std::string("libpng: ") + message;
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// Each row (of a pass) as libpng hands it over, all other transforms done:
// premultiplied while it is still in cache, and counted.
void pngRowRead(png_structp png, png_row_infop row, png_bytep pixels) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->premultiply) premultiplyAlpha(pixels, row->width);
  if (source->rowsLeft > 0) --source->rowsLeft;
}

// The render format of a colour type after the reader's transforms; NONE
// for any other.
Texture2D::PixelFormat pngRenderFormat(png_byte colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      return Texture2D::PixelFormat::I8;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return Texture2D::PixelFormat::AI88;
    case PNG_COLOR_TYPE_RGB:
      return Texture2D::PixelFormat::RGB888;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return Texture2D::PixelFormat::RGBA8888;
    default:
      return Texture2D::PixelFormat::NONE;
  }
}

void pngWriteCallback(png_structp png, png_bytep bytes, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + length);
}

void pngFlushCallback(png_structp) {}

// --- JPEG ---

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

// --- TIFF ---

struct TiffSource {
  const unsigned char* data;
  toff_t size;
  toff_t offset;
  const std::atomic<bool>* stop = nullptr;
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size) {
  auto* source = static_cast<TiffSource*>(handle);
  // Each strip or tile is read here before it is decoded.
  if (stopRequested(source->stop) || size <= 0 || source->offset >= source->size) return 0;
  toff_t count = std::min<toff_t>(toff_t(size), source->size - source->offset);
  memcpy(buffer, source->data + source->offset, count);
  source->offset += count;
  return tmsize_t(count);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<TiffSource*>(handle);
  toff_t target;
  switch (whence) {
    case SEEK_CUR:
      target = source->offset + offset;
      break;
    case SEEK_END:
      target = source->size + offset;
      break;
    default:
      target = offset;
      break;
  }
  if (target >= source->size) return toff_t(-1);
  source->offset = target;
  return target;
}

int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->size; }
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}
int tiffSilentHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff reports a strip it could not decode only here and still returns
// success from the RGBA read, so errors are counted and fail the load.
struct TiffErrors {
  int count = 0;
  // An allocation passed the limit set in the open options: libtiff's
  // allocators report it under their own names.
  bool overLimit = false;
  // libtiff's words on its first error, for the picture's line.
  std::string first;
};

int tiffCountingErrorHandler(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
  auto* errors = static_cast<TiffErrors*>(user);
  ++errors->count;
  if (module != nullptr && strncmp(module, "_TIFF", 5) == 0 && strstr(module, "allocExt") != nullptr) {
    errors->overLimit = true;
  }
  if (errors->first.empty() && format != nullptr) {
    char message[256];
    vsnprintf(message, sizeof message, format, arguments);
    errors->first = std::string("libtiff: ") + message;
  }
  return 1;
}

// What the RGBA reader holds besides the raster: one strip or tile, as it
// decodes (rows x width x samples x bytes a sample), and up to four of them
// when the samples lie in separate planes.
uint64_t tiffReadBufferBytes(TIFF* tiff) {
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  const uint64_t unit = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
  return planar == PLANARCONFIG_SEPARATE ? unit * 4 : unit;
}

std::string webpStatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "libwebp: out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "libwebp: invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "libwebp: bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "libwebp: unsupported feature";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "libwebp: the file ends early";
    default:
      return "libwebp: status " + std::to_string(int(status));
  }
}

const char* formatName(Image::Format format) {
  switch (format) {
    case Image::Format::JPG:
      return "JPEG";
    case Image::Format::PNG:
      return "PNG";
    case Image::Format::TIFF:
      return "TIFF";
    case Image::Format::WEBP:
      return "WebP";
    case Image::Format::PVR:
      return "PVR";
    case Image::Format::ETC:
      return "ETC";
    case Image::Format::S3TC:
      return "S3TC";
    case Image::Format::ATITC:
      return "ATITC";
    case Image::Format::TGA:
      return "TGA";
    default:
      return "a picture";
  }
}

std::string lowerExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace image_detail

Image::Image() = default;

Image::~Image() { releaseData(); }

void Image::releaseData() {
  if (_unpack) {
    for (int i = 0; i < _numberOfMipmaps; ++i) free(_mipmaps[i].address);
  } else {
    free(_data);
  }
  _data = nullptr;
  _dataLen = 0;
  _unpack = false;
  _numberOfMipmaps = 0;
  for (MipmapInfo& level : _mipmaps) level = MipmapInfo();
}

void Image::setPixels(unsigned char* pixels, ssize_t length) {
  releaseData();
  _data = pixels;
  _dataLen = length;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
  image_detail::pvrHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool Image::getPVRImagesHavePremultipliedAlpha() { return image_detail::pvrHaveAlphaPremultiplied; }

void Image::setMaxTextureSide(int side) {
  image_detail::maxTextureSide = side > 0 ? side : kMaxTextureSideBeforeContext;
}

int Image::getMaxTextureSide() { return image_detail::maxTextureSide; }

bool Image::exceedsMaxTextureSide(uint64_t width, uint64_t height) {
  const auto side = uint64_t(getMaxTextureSide());
  return width > side || height > side;
}

bool Image::refusesSize(uint64_t width, uint64_t height) {
  const std::string why = image_detail::sizeRefusal(width, height);
  if (why.empty()) return false;
  log("Image: a picture refused: it %s", why.c_str());
  return true;
}

const char* Image::logName() const { return _filePath.empty() ? "data in memory" : _filePath.c_str(); }

// A decoder's own limit refuses the load it is part of, like any budget;
// outside a load only the picture is refused.
void Image::logDecoderRefusal(const std::string& why) {
  _refusalTold = true;
  if (LoadAllowance::active()) {
    LoadAllowance::refuseFor(logName(), why);
  } else {
    log("Image: %s refused: it %s", logName(), why.c_str());
  }
}

void Image::noteLibraryFailure(const std::string& what) {
  if (_libraryFailure.empty()) _libraryFailure = what;
}

bool Image::admitsSize(uint64_t width, uint64_t height, uint64_t workingBytes) {
  return admitsSides(width, height) && admitsPeakAndPixels(width * height, workingBytes);
}

bool Image::admitsSides(uint64_t width, uint64_t height) {
  const std::string why = image_detail::sizeRefusal(width, height);
  if (!why.empty()) logDecoderRefusal(why);
  return why.empty();
}

bool Image::admitsPeakAndPixels(uint64_t pixels, uint64_t workingBytes) {
  // The library's buffer is let go before the pixels are converted and
  // uploaded: it is held beside the decoded pixels only.
  const uint64_t peak = std::max(pixels * kDecodePeakBytesPerPixel, pixels * kDecodedBytesPerPixel + workingBytes);
  // Bytes in memory belong to the file being loaded (a particle list's
  // embedded picture, say).
  const auto drawPixels = [this, pixels] {
    _pixelsDrawn = true;
    return _filePath.empty() ? LoadAllowance::draw(LoadAllowance::Kind::PIXELS, pixels)
                             : LoadAllowance::draw(LoadAllowance::Kind::PIXELS, pixels, _filePath);
  };
  const bool fits = [&] {
    if (!LoadAllowance::active()) {
      // Pictures alone stay far below the total (kMaxDecodedPixels at their
      // peak); a library buffer the header sets may not.
      return workingBytes == 0 || LoadAllowance::fitsPeak(peak, logName());
    }
    // A picture past the pixel budget is refused by it, whatever its peak.
    if (_drawsPixelsFromLoad && pixels > LoadAllowance::remaining(LoadAllowance::Kind::PIXELS)) return drawPixels();
    if (peak >= kCheckedPeakBytes && !LoadAllowance::fitsPeak(peak, _filePath)) return false;
    return _drawsPixelsFromLoad ? drawPixels() : !LoadAllowance::refused();
  }();
  // Every refusal has logged its line through the load's allowance, or
  // found the load refused already.
  if (!fits) _refusalTold = true;
  return fits;
}

bool Image::initWithImageFile(const std::string& path) {
  FileUtils* files = FileUtils::getInstance();
  if (!files) return false;
  _filePath = files->fullPathForFilename(path);
  Data data = files->getBoundedDataFromFile(_filePath, FileUtils::kMaxImageFileSize);
  return !data.isNull() && initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
  FileUtils* files = FileUtils::getInstance();
  if (!files) return false;
  _filePath = fullPath;
  Data data = files->getBoundedDataFromFile(fullPath, FileUtils::kMaxImageFileSize);
  return !data.isNull() && initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
  if (!data || dataLen < 1) return false;
  _refusalTold = false;
  _libraryFailure.clear();

  const unsigned char* bytes = data;
  ssize_t length = dataLen;
  unsigned char* unpacked = nullptr;
  bool overBudget = false;
  if (ZipUtils::isKTZBuffer(data, dataLen)) {
    length = ZipUtils::inflateKTZBuffer(data, dataLen, &unpacked, kMaxUnpackedBytes);
    overBudget = length == ZipUtils::kOverLimit;
    bytes = unpacked;
  } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
    // A wrapper of 2 MB can unpack to gigabytes, and unpacking up to the
    // budget takes most of a second: a stream that does not start with an
    // image that may decode is refused before the rest is unpacked.
    const std::vector<unsigned char> head =
        ZipUtils::inflateHead(data, static_cast<size_t>(dataLen), image_detail::kWrappedHeadBytes);
    if (!image_detail::headMayDecode(head)) {
      log("Image: %s refused: its gzip wrapper does not start with an image that can be read", logName());
      _refusalTold = true;
      return false;
    }
    overBudget = ZipUtils::inflateMemoryWithHint(data, dataLen, &unpacked, &length, ZipUtils::kDefaultInflateHint,
                                                 kMaxUnpackedBytes) == ZipUtils::kOverLimit;
    bytes = unpacked;
  }
  if (overBudget) {
    log("Image: %s refused: unpacks to more than the budget of %zd bytes", logName(), kMaxUnpackedBytes);
    _refusalTold = true;
  }
  if (!bytes || length < 1) {
    free(unpacked);
    return false;
  }

  bool ok;
  _fileType = detectFormat(bytes, length);
  switch (_fileType) {
    case Format::PNG:
      ok = initWithPngData(bytes, length);
      break;
    case Format::JPG:
      ok = initWithJpgData(bytes, length);
      break;
    case Format::TIFF:
      ok = initWithTiffData(bytes, length);
      break;
    case Format::WEBP:
      ok = initWithWebpData(bytes, length);
      break;
    case Format::PVR:
      ok = initWithPVRData(bytes, length);
      break;
    case Format::ETC:
      ok = initWithETCData(bytes, length);
      break;
    case Format::S3TC:
      ok = initWithS3TCData(bytes, length);
      break;
    case Format::ATITC:
      ok = initWithATITCData(bytes, length);
      break;
    default:
      ok = initWithTGAData(bytes, length);
      break;
  }
  free(unpacked);
  // A library's failure is told here, where the file's name is known, once:
  // inside a load it refuses the load, as a limit does. A decode stopped on
  // purpose (the cache quitting) is no failure of the picture's.
  if (!ok && !_refusalTold && !image_detail::stopRequested(_stop)) {
    const std::string why = _fileType == Format::UNKNOWN
                                ? std::string("is neither a TGA the reader can read nor in another format it knows")
                                : std::string("cannot be decoded as ") + image_detail::formatName(_fileType);
    logDecoderRefusal(_libraryFailure.empty() ? why : why + " (" + _libraryFailure + ")");
  }
  return ok;
}

Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen) {
  using image_detail::startsWith;
  if (!data) return Format::UNKNOWN;
  static const unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  static const unsigned char kTiffII[4] = {0x49, 0x49, 0x2A, 0x00};
  static const unsigned char kTiffMM[4] = {0x4D, 0x4D, 0x00, 0x2A};
  static const unsigned char kPvr3[4] = {0x50, 0x56, 0x52, 0x03};
  if (dataLen >= 9 && memcmp(data, kPngSignature, 8) == 0) return Format::PNG;
  if (dataLen >= 5 && data[0] == 0xFF && data[1] == 0xD8) return Format::JPG;
  if (dataLen >= 5 && (memcmp(data, kTiffII, 4) == 0 || memcmp(data, kTiffMM, 4) == 0)) return Format::TIFF;
  if (dataLen >= 13 && startsWith(data, "RIFF") && startsWith(data, "WEBP", 8)) return Format::WEBP;
  if (dataLen >= 52 && (startsWith(data, "PVR!", 44) || memcmp(data, kPvr3, 4) == 0)) return Format::PVR;
  if (dataLen >= 16 && etc1PkmIsValid(data)) return Format::ETC;
  if (dataLen >= 3 && startsWith(data, "DDS")) return Format::S3TC;
  if (dataLen >= 4 && startsWith(data, "KTX", 1)) return Format::ATITC;
  return Format::UNKNOWN;
}

namespace image_detail {
const Texture2D::PixelFormatInfo* formatInfo(Texture2D::PixelFormat format) {
  const auto& infoMap = Texture2D::getPixelFormatInfoMap();
  auto info = infoMap.find(format);
  return info == infoMap.end() ? nullptr : &info->second;
}
}  // namespace image_detail

int Image::getBitPerPixel() const {
  const auto* info = image_detail::formatInfo(_renderFormat);
  return info ? info->bpp : 0;
}

bool Image::hasAlpha() const {
  const auto* info = image_detail::formatInfo(_renderFormat);
  return info && info->alpha;
}

bool Image::isCompressed() const {
  const auto* info = image_detail::formatInfo(_renderFormat);
  return info && info->compressed;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int /*bitsPerComponent*/,
                            bool preMulti) {
  if (!data || width <= 0 || height <= 0) return false;
  const uint64_t size = uint64_t(width) * uint64_t(height) * 4;
  if (size > image_detail::kMaxDecodedBytes || dataLen < 0 || uint64_t(dataLen) < size) return false;
  auto* pixels = static_cast<unsigned char*>(malloc(size_t(size)));
  if (!pixels) return false;
  memcpy(pixels, data, size_t(size));
  setPixels(pixels, ssize_t(size));
  _width = width;
  _height = height;
  _renderFormat = Texture2D::PixelFormat::RGBA8888;
  _hasPremultipliedAlpha = preMulti;
  return true;
}

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
  if (dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  // The sides are checked before libpng reads them: its own limit on them
  // fails the header without a word.
  uint64_t width = 0, height = 0;
  if (!image_detail::pngHeaderSides(data, size_t(dataLen), &width, &height)) {
    noteLibraryFailure("its first chunk is not a header");
    return false;
  }
  if (!admitsSize(width, height)) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &_libraryFailure, image_detail::pngError, image_detail::pngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // On the heap, so that what the reading changes in it is still known
  // after a jump back.
  auto source =
      std::make_unique<image_detail::PngSource>(image_detail::PngSource{data, size_t(dataLen), 0, _stop, 1, false, false});
  // Written between the jump point and a possible jump back, so volatile.
  unsigned char* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  // The jump back where the read stops after the last row has every pixel.
  if (setjmp(png_jmpbuf(png)) && !source->stopped) {
    free(pixels);
    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (!source->stopped) {
    png_set_read_fn(png, source.get(), image_detail::pngReadCallback);
    // Only IHDR, PLTE, tRNS, IDAT and IEND are read: every other chunk is
    // skipped unread, so that text or profiles deflated a thousandfold cost
    // nothing. The limits bound what libpng would still keep.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_user_limits(png, png_uint_32(getMaxTextureSide()), png_uint_32(getMaxTextureSide()));
    png_set_chunk_cache_max(png, image_detail::kPngChunkCacheMax);
    png_set_chunk_malloc_max(png, image_detail::kPngChunkMallocMax);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height) {
      png_error(png, "the header was read differently");
    }
    const int bitDepth = png_get_bit_depth(png, info);
    const png_byte colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    // Multi-pass (interlaced) images are assembled by libpng.
    png_set_interlace_handling(png);
    png_set_read_user_transform_fn(png, image_detail::pngRowRead);
    png_read_update_info(png, info);
    if (image_detail::pngRenderFormat(png_get_color_type(png, info)) == Texture2D::PixelFormat::NONE) {
      png_error(png, "unexpected colour type");
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    const uint64_t size = uint64_t(rowBytes) * height;
    if (size == 0 || size > image_detail::kMaxDecodedBytes) png_error(png, "image too large");
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    pixels = static_cast<unsigned char*>(malloc(size_t(size)));
    if (!pixels || !rows) png_error(png, "out of memory");
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    source->rowsLeft = image_detail::pngRowsToRead(png_uint_32(width), png_uint_32(height), interlaced);
    source->premultiply = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA;
    for (uint64_t y = 0; y < height; ++y) rows[y] = pixels + y * rowBytes;
    png_read_image(png, rows);
  }
  // The file is read no further than its last row: what follows (the end
  // of the stream, later chunks) holds no pixel.
  const Texture2D::PixelFormat format = image_detail::pngRenderFormat(png_get_color_type(png, info));
  const size_t size = png_get_rowbytes(png, info) * size_t(height);
  png_destroy_read_struct(&png, &info, nullptr);
  free(rows);

  setPixels(pixels, ssize_t(size));
  _width = int(width);
  _height = int(height);
  _renderFormat = format;
  _hasPremultipliedAlpha = format == Texture2D::PixelFormat::RGBA8888;
  return true;
}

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

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen) {
  // libtiff copies every tag value inside the open, before a side can be
  // checked: their sum is bounded from the entries first.
  const TiffDirectory directory = TiffDirectory::read(data, size_t(dataLen));
  const uint64_t claimedPixels =
      std::min(std::min(directory.width, kMaxDecodedPixels) * std::min(directory.height, kMaxDecodedPixels),
               kMaxDecodedPixels);
  const uint64_t tagBudget = kTiffTagBytesAllowance + claimedPixels * kTiffTagBytesPerPixel;
  if (directory.valueBytes > tagBudget) {
    logDecoderRefusal("holds " + std::to_string(directory.valueBytes) + " bytes of tag values, past the budget of " +
                      std::to_string(tagBudget) + " bytes");
    return false;
  }
  image_detail::TiffSource source{data, toff_t(dataLen), 0, _stop};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  image_detail::TiffErrors errors;
  TIFFOpenOptionsSetErrorHandlerExtR(options, image_detail::tiffCountingErrorHandler, &errors);
  TIFFOpenOptionsSetWarningHandlerExtR(options, image_detail::tiffSilentHandler, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxDecoderBufferBytes));
  TIFF* tiff = TIFFClientOpenExt("file.tif", "r", &source, image_detail::tiffRead, image_detail::tiffWrite,
                                 image_detail::tiffSeek, image_detail::tiffClose, image_detail::tiffSize,
                                 image_detail::tiffMap, image_detail::tiffUnmap, options);
  TIFFOpenOptionsFree(options);
  const auto logOverLimit = [this, &errors] {
    if (!errors.overLimit) return;
    logDecoderRefusal("needs a libtiff working buffer past the budget of " + std::to_string(kMaxDecoderBufferBytes) +
                      " bytes");
  };
  if (!tiff) {
    logOverLimit();
    noteLibraryFailure(errors.first);
    return false;
  }

  uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  const uint64_t size = uint64_t(width) * height * 4;
  // The strip the reader unpacks at once is set by the header, apart from
  // the pixels: a strip of many 16-bit samples a pixel can be eight times
  // the raster. It is held to the peak before anything is read.
  bool ok = size > 0 &&
            admitsSize(width, height, image_detail::tiffReadBufferBytes(tiff) + directory.valueBytes) &&
            size <= image_detail::kMaxDecodedBytes;
  unsigned char* pixels = ok ? static_cast<unsigned char*>(malloc(size_t(size))) : nullptr;
  // A raster that cannot be read whole fails the load rather than handing
  // out unfilled pixels; only errors of the read itself count.
  errors = image_detail::TiffErrors();
  ok = pixels &&
       TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(pixels), ORIENTATION_TOPLEFT, 0) != 0 &&
       errors.count == 0;
  TIFFClose(tiff);
  logOverLimit();
  if (!ok) {
    noteLibraryFailure(errors.first);
    free(pixels);
    return false;
  }
  setPixels(pixels, ssize_t(size));
  _width = int(width);
  _height = int(height);
  _renderFormat = Texture2D::PixelFormat::RGBA8888;
  // The RGBA reader associates alpha with the colours.
  _hasPremultipliedAlpha = true;
  return true;
}

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  const VP8StatusCode features = WebPGetFeatures(data, size_t(dataLen), &config.input);
  if (features != VP8_STATUS_OK) {
    noteLibraryFailure(image_detail::webpStatusText(features));
    return false;
  }
  if (config.input.has_animation) {
    logDecoderRefusal("is an animated WebP, which the reader does not decode");
    return false;
  }
  const int width = config.input.width;
  const int height = config.input.height;
  if (width <= 0 || height <= 0 || !admitsSides(uint64_t(width), uint64_t(height))) return false;
  // libwebp builds every group's tables at once, inside the decode: their
  // number is read from the file first.
  const WebpPrefixGroups groups =
      WebpPrefixGroups::read(data, size_t(dataLen), uint64_t(width), uint64_t(height), kMaxDecodedPixels);
  if (!groups.readable) {
    noteLibraryFailure("its lossless stream breaks before its pixels");
    return false;
  }
  if (groups.groups > kMaxWebpPrefixGroups) {
    logDecoderRefusal("names " + std::to_string(groups.groups) + " prefix-code groups, past the budget of " +
                      std::to_string(kMaxWebpPrefixGroups));
    return false;
  }
  if (!admitsPeakAndPixels(uint64_t(width) * uint64_t(height), groups.groups * kWebpPrefixGroupBytes)) return false;
  const size_t size = size_t(width) * size_t(height) * 4;
  auto* pixels = static_cast<unsigned char*>(malloc(size));
  if (!pixels) return false;
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels;
  config.output.u.RGBA.stride = width * 4;
  config.output.u.RGBA.size = size;
  const VP8StatusCode decoded = WebPDecode(data, size_t(dataLen), &config);
  if (decoded != VP8_STATUS_OK) {
    noteLibraryFailure(image_detail::webpStatusText(decoded));
    free(pixels);
    return false;
  }
  setPixels(pixels, ssize_t(size));
  _width = width;
  _height = height;
  _renderFormat = Texture2D::PixelFormat::RGBA8888;
  _hasPremultipliedAlpha = false;
  return true;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) {
  if (!_data || _dataLen <= 0 || _width <= 0 || _height <= 0 || _numberOfMipmaps > 1) return false;
  if (_renderFormat != Texture2D::PixelFormat::RGBA8888 && _renderFormat != Texture2D::PixelFormat::RGB888) {
    return false;
  }
  const std::string extension = image_detail::lowerExtension(filename);
  if (extension == ".png") return saveImageToPNG(filename, isToRGB);
  if (extension == ".jpg" || extension == ".jpeg") return saveImageToJPG(filename);
  return false;
}

namespace image_detail {

// The image's pixels as tightly packed RGB rows (alpha dropped).
std::vector<unsigned char> toRGB(const unsigned char* pixels, size_t count, bool hasAlpha) {
  std::vector<unsigned char> rgb(count * 3);
  if (!hasAlpha) {
    memcpy(rgb.data(), pixels, rgb.size());
    return rgb;
  }
  for (size_t i = 0; i < count; ++i) memcpy(&rgb[i * 3], pixels + i * 4, 3);
  return rgb;
}

bool encodePNG(const unsigned char* pixels, int width, int height, bool withAlpha, std::vector<unsigned char>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    free(rows);
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, pngWriteCallback, pngFlushCallback);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t rowBytes = size_t(width) * (withAlpha ? 4 : 3);
  rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * size_t(height)));
  if (!rows) png_error(png, "out of memory");
  for (int y = 0; y < height; ++y) rows[y] = const_cast<unsigned char*>(pixels) + size_t(y) * rowBytes;
  png_write_image(png, rows);
  png_write_end(png, info);
  free(rows);
  png_destroy_write_struct(&png, &info);
  return true;
}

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

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB) {
  const bool sourceHasAlpha = _renderFormat == Texture2D::PixelFormat::RGBA8888;
  const bool withAlpha = sourceHasAlpha && !isToRGB;
  const size_t count = size_t(_width) * size_t(_height);
  std::vector<unsigned char> rgb;
  const unsigned char* pixels = _data;
  if (sourceHasAlpha && !withAlpha) {
    rgb = image_detail::toRGB(_data, count, true);
    pixels = rgb.data();
  }
  std::vector<unsigned char> encoded;
  if (!image_detail::encodePNG(pixels, _width, _height, withAlpha, &encoded)) return false;
  return writeFileAtomically(filePath, encoded.data(), encoded.size());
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

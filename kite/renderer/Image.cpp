#include "renderer/Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

#include "base/Data.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/ZipUtils.h"
#include "platform/FileUtils.h"
#include "renderer/ImageDecoding.h"
#include "renderer/etc1.h"

namespace kite {
namespace image_detail {

bool pvrHaveAlphaPremultiplied = false;

// Read by the texture loader thread while the main thread may set it.
std::atomic<int> maxTextureSide{Image::kMaxTextureSideBeforeContext};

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

bool pngHeaderSides(const unsigned char* data, size_t size, uint64_t* width, uint64_t* height) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  *width = uint64_t(data[16]) << 24 | data[17] << 16 | data[18] << 8 | data[19];
  *height = uint64_t(data[20]) << 24 | data[21] << 16 | data[22] << 8 | data[23];
  return true;
}

// What a wrapped picture may carry besides the data its header sets: a
// PNG's other chunks, a TGA's identification, colour map and extension area.
constexpr uint64_t kWrappedOtherBytes = uint64_t{1} << 20;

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

// The most bytes a wrapped picture that starts with `head` (which may
// decode) can unpack to: the data its header sets (a PNG's image stream at
// its bound, a TGA's pixels, each in run-length packets of one at worst)
// and kWrappedOtherBytes, within Image::kMaxUnpackedBytes; that budget where
// the header sets no size.
uint64_t mostUnpackedBytes(const std::vector<unsigned char>& head) {
  const auto budget = uint64_t(Image::kMaxUnpackedBytes);
  const unsigned char* h = head.data();
  uint64_t data = budget;
  switch (Image::detectFormat(h, static_cast<ssize_t>(head.size()))) {
    case Image::Format::PNG:
      data = pngMostStreamBytes(pngStreamBytes(h, head.size()));
      break;
    case Image::Format::UNKNOWN: {
      const uint64_t pixels = uint64_t(h[12] | h[13] << 8) * uint64_t(h[14] | h[15] << 8);
      const uint64_t pixelBytes = (h[16] + 7u) / 8u + (h[2] >= 9 ? 1 : 0);
      data = pixels * pixelBytes;
      break;
    }
    default:
      return budget;
  }
  return std::min(budget, data + kWrappedOtherBytes);
}

bool stopRequested(const std::atomic<bool>* stop) {
  return stop != nullptr && !LoadAllowance::BackgroundTurn::pauseForLoads(*stop);
}

bool startsWith(const unsigned char* data, const char* tag, size_t offset = 0) {
  return memcmp(data + offset, tag, strlen(tag)) == 0;
}

void premultiplyAlpha(unsigned char* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    const unsigned factor = pixels[3] + 1u;
    pixels[0] = static_cast<unsigned char>((pixels[0] * factor) >> 8);
    pixels[1] = static_cast<unsigned char>((pixels[1] * factor) >> 8);
    pixels[2] = static_cast<unsigned char>((pixels[2] * factor) >> 8);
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

bool Image::admitsWeightedBytes(uint64_t bytes, uint64_t weight, const std::string& what) {
  constexpr LoadAllowance::Kind kWork = LoadAllowance::Kind::DECODE_WORK;
  const uint64_t weighted = bytes * weight;
  // Outside any load, what is left is the whole budget.
  const uint64_t left = LoadAllowance::remaining(kWork);
  if (weighted > left) {
    const std::string budget = std::to_string(LoadAllowance::budget(kWork)) + " " + LoadAllowance::noun(kWork);
    logDecoderRefusal(what + ": its " + std::to_string(bytes) + " bytes count " + std::to_string(weight) +
                      " times, " + std::to_string(weighted) + ", past the " +
                      (LoadAllowance::active() ? std::to_string(left) + " left of the load's budget of " + budget
                                               : "budget of " + budget));
    return false;
  }
  if (!LoadAllowance::active()) return true;
  // Work keeps no bytes: it draws from its budget, not the load's total.
  const bool drawn = LoadAllowance::draw(kWork, weighted, logName(), 0);
  if (!drawn) _refusalTold = true;
  return drawn;
}

bool Image::initWithImageFile(const std::string& path) {
  FileUtils* files = FileUtils::getInstance();
  if (!files) return false;
  _filePath = files->fullPathForFilename(path);
  return initWithFile(*files);
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
  FileUtils* files = FileUtils::getInstance();
  if (!files) return false;
  _filePath = fullPath;
  return initWithFile(*files);
}

bool Image::initWithFile(FileUtils& files) {
  bool heldNoBytes = false;
  const Data data =
      files.getBoundedDataFromFile(_filePath, FileUtils::kMaxImageFileSize, FileUtils::Holding::ONCE, &heldNoBytes);
  if (data.isNull()) {
    // A file that was not read otherwise has had its say (no regular file,
    // or refused by a budget), or is missing.
    if (heldNoBytes) logDecoderRefusal("holds no bytes");
    return false;
  }
  // Inside a load the file's bytes were drawn as read, once each.
  return initWithImageData(data.getBytes(), data.getSize());
}

ssize_t Image::unwrap(const unsigned char* data, ssize_t dataLen, unsigned char** out) {
  *out = nullptr;
  const bool ktz = ZipUtils::isKTZBuffer(data, dataLen);
  const std::string wrapper = ktz ? "KTZ" : "gzip";
  const size_t bodyAt = ktz ? 16 : 0;
  const size_t body = size_t(dataLen) - bodyAt;
  // A wrapper of 2 MB can unpack to gigabytes, and unpacking up to the
  // budget takes most of a second: a stream that does not start with an
  // image that may decode is refused before the rest is unpacked, and the
  // rest is held to what that image may be.
  // The head comes from the body's first bytes: no valid stream takes more
  // than twice its output and 4 KiB to give it.
  const size_t headBody =
      std::min<size_t>(body, 2 * image_detail::kWrappedHeadBytes + image_detail::kCompressedSlackBytes);
  const std::vector<unsigned char> head =
      ZipUtils::inflateHead(data + bodyAt, headBody, image_detail::kWrappedHeadBytes);
  if (!image_detail::headMayDecode(head)) {
    logDecoderRefusal("has a " + wrapper + " wrapper that does not start with an image that can be read");
    return 0;
  }
  const uint64_t most = image_detail::mostUnpackedBytes(head);
  // The body is held to what its stream yields as it is unpacked (empty
  // blocks cost time for nothing); between pieces a background decode
  // pauses for loads, or ends when its owner stops it.
  ZipUtils::InflateOptions options;
  options.maxLength = size_t(most);
  options.betweenPieces = [this] { return !image_detail::stopRequested(_stop); };
  const ZipUtils::Inflated result = ktz ? ZipUtils::inflateKTZ(data, size_t(dataLen), options)
                                        : ZipUtils::inflateStream(data, size_t(dataLen), options);
  if (result.code == Z_OK) {
    *out = result.data;
    return ssize_t(result.length);
  }
  // Stopped on purpose: no fault of the picture's, no line.
  if (result.code == ZipUtils::kStopped) return 0;
  if (result.code == ZipUtils::kOverLimit || result.code == ZipUtils::kPadded) {
    logDecoderRefusal(ZipUtils::refusalReason(result, size_t(most), wrapper + " body"));
  } else {
    const char* why = ktz ? "its header or body is not one the reader unpacks"
                          : result.code == Z_BUF_ERROR ? "it is cut short"
                          : result.code == Z_MEM_ERROR ? "out of memory"
                                                       : "its data is damaged";
    logDecoderRefusal("has a " + wrapper + " wrapper that cannot be unpacked (" + why + ")");
  }
  return 0;
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
  _refusalTold = false;
  _libraryFailure.clear();
  if (!data || dataLen < 1) {
    logDecoderRefusal("is empty");
    return false;
  }

  const unsigned char* bytes = data;
  ssize_t length = dataLen;
  unsigned char* unpacked = nullptr;
  if (ZipUtils::isKTZBuffer(data, dataLen) || ZipUtils::isGZipBuffer(data, dataLen)) {
    length = unwrap(data, dataLen, &unpacked);
    bytes = unpacked;
    if (length < 1) {
      free(unpacked);
      return false;
    }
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
  if (!ok && !_refusalTold && !(_stop != nullptr && _stop->load(std::memory_order_relaxed))) {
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


std::vector<unsigned char> toRGB(const unsigned char* pixels, size_t count, bool hasAlpha) {
  std::vector<unsigned char> rgb(count * 3);
  if (!hasAlpha) {
    memcpy(rgb.data(), pixels, rgb.size());
    return rgb;
  }
  for (size_t i = 0; i < count; ++i) memcpy(&rgb[i * 3], pixels + i * 4, 3);
  return rgb;
}

}  // namespace image_detail
}  // namespace kite

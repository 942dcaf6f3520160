// Image readers of the compressed texture containers (PVR, PKM, DDS, KTX)
// and of TGA. Headers are not trusted: every level must lie inside the bytes
// given, and a file may hold at most Image::MIPMAP_MAX levels.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "base/Configuration.h"
#include "base/ktUtils.h"
#include "renderer/Image.h"
#include "renderer/ImageDecoding.h"
#include "renderer/TGAlib.h"
#include "renderer/atitc.h"
#include "renderer/etc1.h"
#include "renderer/pvrtc.h"
#include "renderer/s3tc.h"

namespace kite {
namespace image_compressed_detail {

using PixelFormat = Texture2D::PixelFormat;

constexpr size_t kPVRHeaderSize = 52;
constexpr size_t kDDSHeaderSize = 128;
constexpr size_t kKTXHeaderSize = 64;
constexpr uint64_t kMaxDecodedBytes = INT_MAX;

uint32_t readLE32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readLE64(const unsigned char* p) { return uint64_t(readLE32(p)) | uint64_t(readLE32(p + 4)) << 32; }

bool isPowerOfTwo(uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

// PVR version 2 format codes (low byte of the flags).
enum : uint32_t {
  kPVR2RGBA4444 = 0x10,
  kPVR2RGB5A1 = 0x11,
  kPVR2RGBA8888 = 0x12,
  kPVR2RGB565 = 0x13,
  kPVR2RGB888 = 0x15,
  kPVR2I8 = 0x16,
  kPVR2AI88 = 0x17,
  kPVR2PVRTC2A = 0x18,
  kPVR2PVRTC4A = 0x19,
  kPVR2BGRA8888 = 0x1A,
  kPVR2A8 = 0x1B,
};

const std::map<uint32_t, PixelFormat> pvr2Formats = {
    {kPVR2RGBA4444, PixelFormat::RGBA4444},
    {kPVR2RGB5A1, PixelFormat::RGB5A1},
    {kPVR2RGBA8888, PixelFormat::RGBA8888},
    {kPVR2RGB565, PixelFormat::RGB565},
    {kPVR2RGB888, PixelFormat::RGB888},
    {kPVR2I8, PixelFormat::I8},
    {kPVR2AI88, PixelFormat::AI88},
    {kPVR2PVRTC2A, PixelFormat::PVRTC2A},
    {kPVR2PVRTC4A, PixelFormat::PVRTC4A},
    {kPVR2BGRA8888, PixelFormat::BGRA8888},
    {kPVR2A8, PixelFormat::A8},
};

// PVR version 3 pixel format codes: small numbers name compressed formats;
// otherwise the low four bytes spell the channels and the high four give
// their bits.
constexpr uint64_t kPVR3PVRTC2 = 0;
constexpr uint64_t kPVR3PVRTC2A = 1;
constexpr uint64_t kPVR3PVRTC4 = 2;
constexpr uint64_t kPVR3PVRTC4A = 3;
constexpr uint64_t kPVR3ETC1 = 6;
constexpr uint64_t kPVR3BGRA8888 = 0x0808080861726762ULL;

const std::map<uint64_t, PixelFormat> pvr3Formats = {
    {kPVR3PVRTC2, PixelFormat::PVRTC2},
    {kPVR3PVRTC2A, PixelFormat::PVRTC2A},
    {kPVR3PVRTC4, PixelFormat::PVRTC4},
    {kPVR3PVRTC4A, PixelFormat::PVRTC4A},
    {kPVR3ETC1, PixelFormat::ETC},
    {kPVR3BGRA8888, PixelFormat::BGRA8888},
    {0x0808080861626772ULL, PixelFormat::RGBA8888},
    {0x0404040461626772ULL, PixelFormat::RGBA4444},
    {0x0105050561626772ULL, PixelFormat::RGB5A1},
    {0x0005060500626772ULL, PixelFormat::RGB565},
    {0x0008080800626772ULL, PixelFormat::RGB888},
    {0x0000000800000061ULL, PixelFormat::A8},
    {0x000000080000006CULL, PixelFormat::I8},
    {0x000008080000616CULL, PixelFormat::AI88},
};

// The format data of a file's format becomes on this device.
PixelFormat deviceFormat(PixelFormat format) {
  Configuration* config = Configuration::getInstance();
  switch (format) {
    case PixelFormat::ETC:
      return config->supportsETC() ? format : PixelFormat::RGB888;
    case PixelFormat::PVRTC2:
    case PixelFormat::PVRTC2A:
    case PixelFormat::PVRTC4:
    case PixelFormat::PVRTC4A:
      return config->supportsPVRTC() ? format : PixelFormat::RGBA8888;
    default:
      return format;
  }
}

// How the levels of a PVR file are laid out and read.
enum class PVRLevelKind { Plain, BGRA, PVRTC2, PVRTC4, ETC1 };

PVRLevelKind levelKind(PixelFormat fileFormat) {
  switch (fileFormat) {
    case PixelFormat::BGRA8888:
      return PVRLevelKind::BGRA;
    case PixelFormat::PVRTC2:
    case PixelFormat::PVRTC2A:
      return PVRLevelKind::PVRTC2;
    case PixelFormat::PVRTC4:
    case PixelFormat::PVRTC4A:
      return PVRLevelKind::PVRTC4;
    case PixelFormat::ETC:
      return PVRLevelKind::ETC1;
    default:
      return PVRLevelKind::Plain;
  }
}

// Levels read out of a PVR file. Owns the packed copy and any decoded
// level arrays until they are handed to the image.
struct PVRLevels {
  // The levels as the file holds them: the packed copy, or the file's own
  // bytes where every level is decoded in software (no copy to wait for).
  const unsigned char* source = nullptr;
  unsigned char* packed = nullptr;
  size_t packedLength = 0;

  // Points `source` at the `length` bytes of `data`, copied when the
  // levels are kept as they are. False when the copy fails.
  bool take(const unsigned char* data, size_t length, PVRLevelKind kind) {
    packedLength = length;
    Configuration* config = Configuration::getInstance();
    // As walkPVRLevels decides.
    bool decoded = false;
    if (kind == PVRLevelKind::ETC1) decoded = !config->supportsETC();
    if (kind == PVRLevelKind::PVRTC2 || kind == PVRLevelKind::PVRTC4) decoded = !config->supportsPVRTC();
    if (decoded) {
      source = data;
      return true;
    }
    packed = static_cast<unsigned char*>(malloc(length ? length : 1));
    if (!packed) return false;
    memcpy(packed, data, length);
    source = packed;
    return true;
  }
  bool unpack = false;
  std::vector<MipmapInfo> levels;

  ~PVRLevels() {
    free(packed);
    if (unpack) {
      for (MipmapInfo& level : levels) free(level.address);
    }
  }
};

// Walks the levels of packed PVR data. `maxLevels` < 0 means: as many as
// the data up to `limit` holds (version 2); otherwise that many (version 3).
// Levels decoded in software ask `pause` between their rows of blocks.
bool walkPVRLevels(PVRLevels* out, PVRLevelKind kind, uint32_t width, uint32_t height, int bitsPerPixel, size_t limit,
                   int maxLevels, image_detail::LoopPause* pause) {
  Configuration* config = Configuration::getInstance();
  const bool decodePVRTC = !config->supportsPVRTC();
  const bool decodeETC = !config->supportsETC();
  size_t offset = 0;
  while (maxLevels < 0 ? offset < limit : int(out->levels.size()) < maxLevels) {
    if (out->levels.size() >= size_t(Image::MIPMAP_MAX)) return false;
    uint64_t blockSize = 1, widthBlocks = width, heightBlocks = height;
    int bpp = bitsPerPixel;
    // Bytes the level must really hold for whoever reads it.
    uint64_t needed;
    bool decode = false;
    switch (kind) {
      case PVRLevelKind::PVRTC2:
      case PVRLevelKind::PVRTC4: {
        const bool is2bpp = kind == PVRLevelKind::PVRTC2;
        blockSize = is2bpp ? 32 : 16;
        widthBlocks = width / (is2bpp ? 8 : 4);
        heightBlocks = height / 4;
        decode = decodePVRTC;
        if (decode) bpp = is2bpp ? 2 : 4;
        needed = pvrtcGetEncodedDataSize(width, height, is2bpp);
        // Decoded blocks are addressed in twiddled order, defined only for
        // powers of two.
        if (decode && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) return false;
        break;
      }
      case PVRLevelKind::ETC1:
        blockSize = 16;
        widthBlocks = width / 4;
        heightBlocks = height / 4;
        decode = decodeETC;
        if (decode) bpp = 4;
        needed = etc1GetEncodedDataSize(width, height);
        break;
      case PVRLevelKind::BGRA:
        if (!config->supportsBGRA8888()) return false;
        needed = uint64_t(width) * height * uint64_t(bpp) / 8;
        break;
      default:
        needed = uint64_t(width) * height * uint64_t(bpp) / 8;
        break;
    }
    if (widthBlocks < 2) widthBlocks = 2;
    if (heightBlocks < 2) heightBlocks = 2;
    const uint64_t size = widthBlocks * heightBlocks * (blockSize * uint64_t(bpp) / 8);
    const uint64_t left = offset < limit ? limit - offset : 0;
    const uint64_t packet = size < left ? size : left;
    if (packet < needed || packet > uint64_t(INT_MAX)) return false;

    MipmapInfo level;
    if (decode) {
      const uint64_t pixelBytes = kind == PVRLevelKind::ETC1 ? 3 : 4;
      const uint64_t length = uint64_t(width) * height * pixelBytes;
      if (length > kMaxDecodedBytes) return false;
      level.address = static_cast<unsigned char*>(malloc(length ? size_t(length) : 1));
      if (!level.address) return false;
      level.len = int(length);
      out->unpack = true;
      out->levels.push_back(level);
      const bool decoded =
          kind == PVRLevelKind::ETC1
              ? etc1DecodeImage(out->source + offset, level.address, width, height, 3, width * 3, pause) == 0
              : pvrtcDecompress(out->source + offset, width, height, level.address, kind == PVRLevelKind::PVRTC2,
                                pause);
      if (!decoded) return false;
    } else {
      level.address = out->packed + offset;
      level.len = int(packet);
      out->levels.push_back(level);
    }
    offset += size_t(packet);
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return true;
}

// Level geometry of DDS and KTX files, checked against the data before any
// pixel is written.
struct BlockLevel {
  uint32_t width;
  uint32_t height;
  size_t offset;  // of the compressed bytes
  size_t size;
};

uint64_t blockLevelSize(uint32_t width, uint32_t height, uint64_t blockSize) {
  return ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4) * blockSize;
}

// Decodes block levels in software into one RGBA8888 block laid level after
// level; records point into it. False when `pause` ends the decode.
using BlockDecoder = bool (*)(const unsigned char* encoded, unsigned char* decoded, int width, int height, int flag,
                              image_detail::LoopPause* pause);

bool s3tcDecoder(const unsigned char* encoded, unsigned char* decoded, int width, int height, int flag,
                 image_detail::LoopPause* pause) {
  return s3tcDecode(encoded, decoded, width, height, static_cast<S3TCDecodeFlag>(flag), pause);
}

bool atitcDecoder(const unsigned char* encoded, unsigned char* decoded, int width, int height, int flag,
                  image_detail::LoopPause* pause) {
  return atitcDecode(encoded, decoded, width, height, static_cast<ATITCDecodeFlag>(flag), pause);
}

bool decodeBlockLevels(const unsigned char* data, const std::vector<BlockLevel>& levels, BlockDecoder decoder, int flag,
                       image_detail::LoopPause* pause, unsigned char** pixels, size_t* pixelLength,
                       MipmapInfo* records) {
  uint64_t total = 0;
  for (const BlockLevel& level : levels) total += uint64_t(level.width) * level.height * 4;
  if (total > kMaxDecodedBytes) return false;
  *pixelLength = size_t(total);
  *pixels = nullptr;
  if (total == 0) return true;
  // Zero-filled: levels under 4 pixels on a side are left as they are.
  *pixels = static_cast<unsigned char*>(calloc(size_t(total), 1));
  if (!*pixels) return false;
  size_t offset = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const BlockLevel& level = levels[i];
    const size_t length = size_t(level.width) * level.height * 4;
    if (!decoder(data + level.offset, *pixels + offset, int(level.width), int(level.height), flag, pause)) {
      free(*pixels);
      *pixels = nullptr;
      return false;
    }
    records[i].address = *pixels + offset;
    records[i].len = int(length);
    offset += length;
  }
  return true;
}

// Keeps block levels as they are for a device that draws the format
// (one copy of the bytes from firstOffset on, records pointing into it), or
// decodes them in software.
bool loadBlockLevels(const unsigned char* data, const std::vector<BlockLevel>& levels, size_t firstOffset,
                     size_t copyLength, bool hardware, BlockDecoder decoder, int flag, image_detail::LoopPause* pause,
                     unsigned char** pixels, size_t* pixelLength, MipmapInfo* records) {
  if (!hardware) return decodeBlockLevels(data, levels, decoder, flag, pause, pixels, pixelLength, records);
  auto* copy = static_cast<unsigned char*>(malloc(copyLength ? copyLength : 1));
  if (!copy) return false;
  memcpy(copy, data + firstOffset, copyLength);
  for (size_t i = 0; i < levels.size(); ++i) {
    records[i].address = copy + (levels[i].offset - firstOffset);
    records[i].len = int(levels[i].size);
  }
  *pixels = copy;
  *pixelLength = copyLength;
  return true;
}

}  // namespace image_compressed_detail

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen) {
  return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
}

void Image::adoptPVRLevels(image_compressed_detail::PVRLevels* levels, uint32_t width, uint32_t height,
                           Texture2D::PixelFormat renderFormat) {
  releaseData();
  _width = int(width);
  _height = int(height);
  _renderFormat = renderFormat;
  _numberOfMipmaps = int(levels->levels.size());
  for (int i = 0; i < _numberOfMipmaps; ++i) _mipmaps[i] = levels->levels[size_t(i)];
  _unpack = levels->unpack;
  if (_unpack) {
    // The levels now belong to the image; the packed copy goes with `levels`.
    _data = _mipmaps[0].address;
    _dataLen = _mipmaps[0].len;
    levels->levels.clear();
  } else {
    // Levels meant to be decoded in software left no copy of the file's
    // bytes; when none was decoded (no level held), the image keeps a copy
    // all the same, so that its data is never a length without bytes.
    if (levels->packed == nullptr && levels->packedLength > 0 && levels->source != nullptr) {
      levels->packed = static_cast<unsigned char*>(malloc(levels->packedLength));
      if (levels->packed != nullptr) memcpy(levels->packed, levels->source, levels->packedLength);
    }
    _data = levels->packed;
    _dataLen = levels->packed != nullptr ? ssize_t(levels->packedLength) : 0;
    levels->packed = nullptr;
  }
}

void Image::adoptBlockLevels(unsigned char* pixels, size_t length, const MipmapInfo* records, size_t count,
                             uint32_t width, uint32_t height, Texture2D::PixelFormat renderFormat) {
  setPixels(pixels, ssize_t(length));
  for (size_t i = 0; i < count; ++i) _mipmaps[i] = records[i];
  _renderFormat = renderFormat;
  _numberOfMipmaps = int(count);
  _width = int(width);
  _height = int(height);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen) {
  using namespace image_compressed_detail;
  if (dataLen < ssize_t(kPVRHeaderSize) || memcmp(data + 44, "PVR!", 4) != 0) return false;
  _hasPremultipliedAlpha = getPVRImagesHavePremultipliedAlpha();

  const uint32_t height = readLE32(data + 4);
  const uint32_t width = readLE32(data + 8);
  const uint32_t code = readLE32(data + 16) & 0xFF;
  const uint32_t declaredLength = readLE32(data + 20);
  if (!admitsSize(width, height)) return false;
  Configuration* config = Configuration::getInstance();
  if (!config->supportsNPOT() && (width != ktNextPOT(width) || height != ktNextPOT(height))) return false;

  auto format = pvr2Formats.find(code);
  if (format == pvr2Formats.end()) return false;
  const PixelFormat renderFormat = deviceFormat(format->second);
  const auto& infoMap = Texture2D::getPixelFormatInfoMap();
  auto info = infoMap.find(renderFormat);
  if (info == infoMap.end()) return false;

  PVRLevels levels;
  if (!levels.take(data + kPVRHeaderSize, size_t(dataLen) - kPVRHeaderSize, levelKind(format->second))) return false;
  // The header's data length may claim more than the file holds.
  const size_t limit = declaredLength < levels.packedLength ? declaredLength : levels.packedLength;
  image_detail::LoopPause pause(_stop);
  if (!walkPVRLevels(&levels, levelKind(format->second), width, height, info->second.bpp, limit, -1, &pause)) {
    return false;
  }

  adoptPVRLevels(&levels, width, height, renderFormat);
  return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen) {
  using namespace image_compressed_detail;
  static const unsigned char kVersion[4] = {0x50, 0x56, 0x52, 0x03};
  if (dataLen < ssize_t(kPVRHeaderSize) || memcmp(data, kVersion, 4) != 0) return false;

  const uint32_t flags = readLE32(data + 4);
  const uint64_t code = readLE64(data + 8);
  const uint32_t height = readLE32(data + 24);
  const uint32_t width = readLE32(data + 28);
  const uint32_t mipmapCount = readLE32(data + 44);
  const uint32_t metadataLength = readLE32(data + 48);
  if (!admitsSize(width, height) || mipmapCount > uint32_t(MIPMAP_MAX)) return false;
  if (metadataLength > size_t(dataLen) - kPVRHeaderSize) return false;

  auto format = pvr3Formats.find(code);
  if (format == pvr3Formats.end()) return false;
  Configuration* config = Configuration::getInstance();
  if (code == kPVR3BGRA8888 && !config->supportsBGRA8888()) return false;
  const PixelFormat renderFormat = deviceFormat(format->second);
  const auto& infoMap = Texture2D::getPixelFormatInfoMap();
  auto info = infoMap.find(renderFormat);
  if (info == infoMap.end()) return false;

  if (flags & 2) _hasPremultipliedAlpha = true;

  PVRLevels levels;
  const size_t start = kPVRHeaderSize + metadataLength;
  if (!levels.take(data + start, size_t(dataLen) - start, levelKind(format->second))) return false;
  image_detail::LoopPause pause(_stop);
  if (!walkPVRLevels(&levels, levelKind(format->second), width, height, info->second.bpp, levels.packedLength,
                     int(mipmapCount), &pause)) {
    return false;
  }

  adoptPVRLevels(&levels, width, height, renderFormat);
  return true;
}

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen) {
  if (dataLen < kPKMHeaderSize || !etc1PkmIsValid(data)) return false;
  const uint32_t width = etc1PkmGetWidth(data);
  const uint32_t height = etc1PkmGetHeight(data);
  if (width == 0 || height == 0 || !admitsSize(width, height)) return false;
  // Hardware ETC1 data would have no entry in the pixel-format table.
  if (Configuration::getInstance()->supportsETC()) return false;
  if (uint64_t(dataLen) - kPKMHeaderSize < etc1GetEncodedDataSize(width, height)) return false;

  const size_t length = size_t(width) * height * 3;
  auto* pixels = static_cast<unsigned char*>(malloc(length));
  if (!pixels) return false;
  image_detail::LoopPause pause(_stop);
  if (etc1DecodeImage(data + kPKMHeaderSize, pixels, width, height, 3, width * 3, &pause) != 0) {
    free(pixels);
    return false;
  }
  setPixels(pixels, ssize_t(length));
  _width = int(width);
  _height = int(height);
  _renderFormat = Texture2D::PixelFormat::RGB888;
  return true;
}

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen) {
  using namespace image_compressed_detail;
  if (dataLen < ssize_t(kDDSHeaderSize)) return false;
  const uint32_t height = readLE32(data + 12);
  const uint32_t width = readLE32(data + 16);
  uint32_t mipmapCount = readLE32(data + 28);
  if (mipmapCount == 0) mipmapCount = 1;
  if (mipmapCount > uint32_t(MIPMAP_MAX)) return false;

  PixelFormat hardwareFormat;
  S3TCDecodeFlag flag;
  if (memcmp(data + 84, "DXT1", 4) == 0) {
    hardwareFormat = PixelFormat::S3TC_DXT1;
    flag = S3TCDecodeFlag::DXT1;
  } else if (memcmp(data + 84, "DXT3", 4) == 0) {
    hardwareFormat = PixelFormat::S3TC_DXT3;
    flag = S3TCDecodeFlag::DXT3;
  } else if (memcmp(data + 84, "DXT5", 4) == 0) {
    hardwareFormat = PixelFormat::S3TC_DXT5;
    flag = S3TCDecodeFlag::DXT5;
  } else {
    return false;
  }

  const size_t compressedLength = size_t(dataLen) - kDDSHeaderSize;
  std::vector<BlockLevel> levels;
  uint32_t w = width, h = height;
  size_t offset = 0;
  for (uint32_t i = 0; i < mipmapCount && (w || h); ++i) {
    if (w == 0) w = 1;
    if (h == 0) h = 1;
    const uint64_t size = blockLevelSize(w, h, uint64_t(s3tcBlockSize(flag)));
    if (size > compressedLength - offset || size > uint64_t(INT_MAX)) return false;
    levels.push_back({w, h, kDDSHeaderSize + offset, size_t(size)});
    offset += size_t(size);
    w >>= 1;
    h >>= 1;
  }
  if (!admitsSize(width, height)) return false;

  const bool hardware = Configuration::getInstance()->supportsS3TC();
  unsigned char* pixels = nullptr;
  size_t length = 0;
  MipmapInfo records[MIPMAP_MAX];
  image_detail::LoopPause pause(_stop);
  if (!loadBlockLevels(data, levels, kDDSHeaderSize, compressedLength, hardware, s3tcDecoder, int(flag), &pause,
                       &pixels, &length, records)) {
    return false;
  }
  adoptBlockLevels(pixels, length, records, levels.size(), width, height,
                   hardware ? hardwareFormat : PixelFormat::RGBA8888);
  return true;
}

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen) {
  using namespace image_compressed_detail;
  if (dataLen < ssize_t(kKTXHeaderSize) + 4) return false;
  const uint32_t internalFormat = readLE32(data + 28);
  const uint32_t width = readLE32(data + 36);
  const uint32_t height = readLE32(data + 40);
  const uint32_t mipmapCount = readLE32(data + 56);
  const uint32_t keyValueBytes = readLE32(data + 60);
  if (mipmapCount > uint32_t(MIPMAP_MAX) || !admitsSize(width, height)) return false;

  PixelFormat hardwareFormat;
  ATITCDecodeFlag flag;
  switch (internalFormat) {
    case 0x87EE:
      hardwareFormat = PixelFormat::ATC_INTERPOLATED_ALPHA;
      flag = ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA;
      break;
    case 0x8C93:
      hardwareFormat = PixelFormat::ATC_EXPLICIT_ALPHA;
      flag = ATITCDecodeFlag::ATC_EXPLICIT_ALPHA;
      break;
    case 0x8C92:
      hardwareFormat = PixelFormat::ATC_RGB;
      flag = ATITCDecodeFlag::ATC_RGB;
      break;
    default:
      return false;
  }

  // Each level: its 4-byte image size, then its blocks.
  const size_t length = size_t(dataLen);
  if (keyValueBytes > length - kKTXHeaderSize - 4) return false;
  const size_t firstLevel = kKTXHeaderSize + keyValueBytes + 4;
  std::vector<BlockLevel> levels;
  uint32_t w = width, h = height;
  size_t offset = firstLevel;
  for (uint32_t i = 0; i < mipmapCount && (w || h); ++i) {
    if (w == 0) w = 1;
    if (h == 0) h = 1;
    const uint64_t size = blockLevelSize(w, h, uint64_t(atitcBlockSize(flag)));
    if (offset > length || size > length - offset || size > uint64_t(INT_MAX)) return false;
    levels.push_back({w, h, offset, size_t(size)});
    offset += size_t(size) + 4;
    w >>= 1;
    h >>= 1;
  }

  const bool hardware = Configuration::getInstance()->supportsATITC();
  unsigned char* pixels = nullptr;
  size_t pixelLength = 0;
  MipmapInfo records[MIPMAP_MAX];
  image_detail::LoopPause pause(_stop);
  if (!loadBlockLevels(data, levels, firstLevel, length - firstLevel, hardware, atitcDecoder, int(flag), &pause,
                       &pixels, &pixelLength, records)) {
    return false;
  }
  adoptBlockLevels(pixels, pixelLength, records, levels.size(), width, height,
                   hardware ? hardwareFormat : PixelFormat::RGBA8888);
  return true;
}

bool Image::initWithTGAData(const unsigned char* data, ssize_t dataLen) {
  // The size is drawn from the header before the reader allocates the
  // pixels; a header the reader refuses draws nothing.
  if (dataLen >= 18 && (data[2] == 2 || data[2] == 3 || data[2] == 10)) {
    // The reader allocates depth / 8 bytes a pixel for any depth up to 255
    // bits, and a run-length file of a few megabytes fills them all: a depth
    // no render format takes fails before that.
    const unsigned depth = data[16];
    if (data[2] == 3 ? depth != 8 : depth != 16 && depth != 24 && depth != 32) {
      logDecoderRefusal("is a TGA of " + std::to_string(depth) + " bits a pixel, which no render format takes");
      return false;
    }
    const int16_t width = int16_t(data[12] | data[13] << 8);
    const int16_t height = int16_t(data[14] | data[15] << 8);
    if (width > 0 && height > 0 && !admitsSize(uint64_t(width), uint64_t(height))) return false;
  }
  image_detail::LoopPause pause(_stop);
  tImageTGA* tga = tgaLoadBuffer(data, size_t(dataLen), &pause);
  if (!tga) return false;
  bool ok = tga->status == TGA_OK;
  Texture2D::PixelFormat format = Texture2D::PixelFormat::NONE;
  if (ok) {
    if (tga->type == 2 || tga->type == 10) {
      if (tga->pixelDepth == 32) {
        format = Texture2D::PixelFormat::RGBA8888;
      } else if (tga->pixelDepth == 24) {
        format = Texture2D::PixelFormat::RGB888;
      } else if (tga->pixelDepth == 16) {
        format = Texture2D::PixelFormat::RGB5A1;
      }
    } else if (tga->type == 3 && tga->pixelDepth == 8) {
      format = Texture2D::PixelFormat::I8;
    }
    ok = format != Texture2D::PixelFormat::NONE;
  }
  if (ok) {
    setPixels(tga->imageData, ssize_t(tga->width) * tga->height * tga->pixelDepth / 8);
    tga->imageData = nullptr;
    _width = tga->width;
    _height = tga->height;
    _renderFormat = format;
    _fileType = Format::TGA;
    _hasPremultipliedAlpha = false;
  }
  tgaDestroy(tga);
  return ok;
}

}  // namespace kite

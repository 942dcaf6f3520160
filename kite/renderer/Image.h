#pragma once
// A decoded image file: plain pixels, or the compressed levels of a texture
// format the device can sample directly.
//
// Images are filled once by one of the initialisers and read afterwards.
// Decoding touches no shared state apart from file access and the device
// capabilities, so the texture cache's loader thread may decode images while
// the main thread runs.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "renderer/Texture2D.h"

namespace kite {

class FileUtils;

namespace image_compressed_detail {
struct PVRLevels;
}

// One level of a mipmap chain: its bytes and their count.
struct MipmapInfo {
  unsigned char* address = nullptr;
  int len = 0;
};

class Image : public Ref {
 public:
  // The most levels an image holds; files declaring more are rejected.
  static constexpr int MIPMAP_MAX = 16;

  enum class Format {
    JPG = 0,
    PNG = 1,
    TIFF = 2,
    WEBP = 3,
    PVR = 4,
    ETC = 5,
    S3TC = 6,
    ATITC = 7,
    TGA = 8,
    UNKNOWN = 10,
  };

  Image();
  ~Image() override;

  // Resolves the path through file access and decodes the file.
  bool initWithImageFile(const std::string& path);
  // The same for a full path, without touching the file-access lookup.
  bool initWithImageFileThreadSafe(const std::string& fullPath);
  // Unwraps KTZ or gzip, detects the format and decodes.
  bool initWithImageData(const unsigned char* data, ssize_t dataLen);
  // Copies width × height RGBA8888 pixels; false when `dataLen` is shorter.
  bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                       bool preMulti = false);

  // Writes the pixels as PNG or JPEG, chosen by the extension (".png",
  // ".jpg", ".jpeg", any case). Only RGBA8888 and RGB888 images can be
  // saved; alpha is kept only in a PNG with `isToRGB` false. True only when
  // the whole file is in place.
  bool saveToFile(const std::string& filename, bool isToRGB = true);

  static Format detectFormat(const unsigned char* data, ssize_t dataLen);

  // The largest width or height a decoded image may have: the largest
  // texture the GL context takes once the device is known (Configuration
  // sets it), kMaxTextureSideBeforeContext before. Every decoder refuses a
  // larger image before allocating its pixels, whatever the file claims.
  static constexpr int kMaxTextureSideBeforeContext = 16384;
  static void setMaxTextureSide(int side);
  static int getMaxTextureSide();
  static bool exceedsMaxTextureSide(uint64_t width, uint64_t height);
  // The most pixels a decoded image may have, whatever its shape: 4096 x
  // 4096, 64 MiB as RGBA8888. The side limit alone lets a header of a few
  // bytes claim 16,384 x 16,384 (1 GiB and seconds of decoding); the largest
  // image the game ships is 1280 x 720, eighteen times smaller.
  static constexpr uint64_t kMaxDecodedPixels = 4096ull * 4096ull;
  // The most bytes a KTZ or gzip wrapper may unpack to: kMaxDecodedPixels at
  // the most bytes per pixel a format gives (4, RGBA8888), 64 MiB. A wrapper
  // of a few megabytes can claim gigabytes; it is refused as soon as it
  // passes this, or the less that the header of a PNG or TGA inside allows.
  static constexpr ssize_t kMaxUnpackedBytes = static_cast<ssize_t>(kMaxDecodedPixels * 4);
  // The check every decoder makes before allocating pixels: true, with a
  // log line, when a side passes the largest texture or the image passes
  // kMaxDecodedPixels.
  static bool refusesSize(uint64_t width, uint64_t height);

  // What a decode and its upload hold at their peak, the four bytes a pixel
  // the driver keeps (what PIXELS draws) included. Measured in the
  // sanitized build, 4096 x 4096 pictures decoded and uploaded through the
  // cache: RGB JPEG 11 bytes a pixel at the peak (3 decoded, 4 converted, 4
  // in the driver; 176 MiB), grey PNG 9, RGBA PNG, WebP and TIFF 8, each
  // keeping 4. The largest is counted, before the pixels are drawn, so that
  // both the estimate and the measured heap hold the whole peak.
  static constexpr uint64_t kDecodePeakBytesPerPixel = 11;
  // The most bytes a pixel any decoder writes its pixels in (RGBA8888):
  // what the decoded pixels hold beside a library's own buffer.
  static constexpr uint64_t kDecodedBytesPerPixel = 4;
  // The most bytes any one working buffer of a decoding library may take,
  // whatever the program sets its load totals to: twice the largest picture
  // as RGBA8888, a 4096 x 4096 picture of four 16-bit samples in one TIFF
  // strip. Set as libtiff's limit on a single allocation and libjpeg's
  // max_memory_to_use, so that what the header checks below miss is still
  // refused by the library itself.
  static constexpr uint64_t kMaxDecoderBufferBytes = uint64_t{128} << 20;
  // A progressive JPEG walks its whole coefficient buffer once per scan.
  // Files written by encoders have about ten; a file of a megabyte can hold
  // thousands, each costing milliseconds on a large picture. Refused past
  // kMaxJpegScans scans, or once its scans together have walked more blocks
  // than kMaxJpegScanBlocks: 32 walks of one 4096 x 4096 component, twice
  // what the usual ten-scan progression walks on a 4096 x 4096 colour
  // picture.
  static constexpr int kMaxJpegScans = 100;
  // An arithmetic-coded JPEG costs its decoder about sixteen times what a
  // Huffman-coded one does a byte (measured on 4096 x 4096 noise: 220 ns
  // against 13), whatever it shows: 140 to 210 ns a byte over photographs
  // and noise alike. Its bytes count kJpegArithmeticByteWeight times
  // against the load's decode work (LoadAllowance::Kind::DECODE_WORK), a
  // budget of its own, in files and in memory alike: at the default, about
  // 16 MiB of arithmetic-coded data a load, two honest 4096 x 4096
  // pictures.
  static constexpr uint64_t kJpegArithmeticByteWeight = 8;
  static constexpr uint64_t kMaxJpegScanBlocks = 32 * (kMaxDecodedPixels / 64);
  // libtiff keeps a copy of every tag value of the directory it opens, with
  // no cap on their sum. A TIFF's out-of-line tag values may take a fixed
  // allowance (colour maps) and kTiffTagBytesPerPixel for each pixel (strip
  // tables and whatever else a picture carries), or the file's own size,
  // whichever is more: values laid side by side (a colour profile of
  // megabytes) fit in their file, and only tags that name the same bytes
  // again pass it. Past that it is refused before libtiff opens it.
  // Counted in the decode's peak too.
  static constexpr uint64_t kTiffTagBytesAllowance = uint64_t{1} << 20;
  static constexpr uint64_t kTiffTagBytesPerPixel = 2;
  // libwebp builds the tables of every prefix-code group a lossless stream
  // names at once, up to kWebpPrefixGroupBytes each, with no limit to set:
  // 65,536 groups take gigabytes and seconds. Its own encoder names at most
  // 2,600 (the cells it allows its entropy image). The groups are counted
  // before the decode, refused past kMaxWebpPrefixGroups, and their tables
  // count in the decode's peak.
  static constexpr uint64_t kMaxWebpPrefixGroups = 4096;
  static constexpr uint64_t kWebpPrefixGroupBytes = 20 * 1024;
  // Peaks below this are not checked on their own: they are within what a
  // load draws between two measures of its heap, and a measure can take
  // longer than a small decode (glibc's count walks its free lists: 91 ms
  // over a million free blocks).
  static constexpr uint64_t kCheckedPeakBytes = uint64_t{1} << 20;

  // Every image decoded inside a load draws its pixels from it
  // (LoadAllowance PIXELS) as soon as the decoder has read the size from the
  // header, before the pixels are allocated, whoever decodes it: an image
  // is the largest thing a few bytes of a file can make. An image without a
  // path names the innermost file of the load in a refusal. On by default;
  // only code that draws the pixels itself turns it off. Either way, the
  // load must hold a large decode's peak (kDecodePeakBytesPerPixel) for a
  // moment.
  void setDrawsPixelsFromLoad(bool draws) { _drawsPixelsFromLoad = draws; }
  // Whether the decoder drew this image's pixels from the open load, so
  // that whoever makes a texture of it does not draw them again.
  bool hasDrawnPixels() const { return _pixelsDrawn; }

  // A flag that stops this image's decodes once set, from any thread: the
  // decoding library's progress or read callback looks at it (JPEG at each
  // scan and row, PNG at each read of compressed data, TIFF at each strip),
  // and the decode fails without a line. The flag must outlive the image's
  // decodes; null (the default) never stops them.
  void setStopFlag(const std::atomic<bool>* stop) { _stop = stop; }

  unsigned char* getData() const { return _data; }
  ssize_t getDataLen() const { return _dataLen; }
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  Format getFileType() const { return _fileType; }
  Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
  int getNumberOfMipmaps() const { return _numberOfMipmaps; }
  const MipmapInfo* getMipmaps() const { return _mipmaps; }
  bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
  const std::string& getFilePath() const { return _filePath; }

  // A colour key, as tile-map editors draw one: every pixel whose colour is
  // exactly (red, green, blue), as the file gives it, becomes fully
  // transparent. A picture without alpha becomes RGBA8888 first. False,
  // with the image unchanged, for a compressed or multi-level image and
  // for formats of other than 8-bit channels.
  bool keyOutColour(uint8_t red, uint8_t green, uint8_t blue);

  // Facts of the render format from the pixel-format table; 0 and false
  // for formats without an entry there.
  int getBitPerPixel() const;
  bool hasAlpha() const;
  bool isCompressed() const;

  // Whether PVR version 2 files carry premultiplied alpha (default false).
  static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
  static bool getPVRImagesHavePremultipliedAlpha();

 private:
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Reads and decodes the file at _filePath; a file that held no bytes is
  // refused here, in one line (the read named every other it did not read).
  bool initWithFile(FileUtils& files);
  // Unpacks a KTZ or gzip wrapper into `*out` (malloc'd), held to what the
  // picture its head starts may unpack to; the unpacked length, or 0 with
  // the refusal told.
  ssize_t unwrap(const unsigned char* data, ssize_t dataLen, unsigned char** out);
  bool initWithPngData(const unsigned char* data, ssize_t dataLen);
  bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
  bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
  bool initWithWebpData(const unsigned char* data, ssize_t dataLen);
  bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
  bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
  bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
  bool initWithETCData(const unsigned char* data, ssize_t dataLen);
  bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
  bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
  bool initWithTGAData(const unsigned char* data, ssize_t dataLen);

  // refusesSize, then the draw from the open load when this image draws.
  // `workingBytes` is what the decoding library will hold besides the
  // decoded pixels, read from the header (a TIFF strip): the decode's peak
  // with it is held to the load's total, or outside any load to the
  // engine's (LoadAllowance::maxTotalBytes).
  bool admitsSize(uint64_t width, uint64_t height, uint64_t workingBytes = 0);
  // Its two halves: the sides (refusesSize, with this image's name), and
  // the peak and the pixels' draw.
  bool admitsSides(uint64_t width, uint64_t height);
  bool admitsPeakAndPixels(uint64_t pixels, uint64_t workingBytes);
  // Bytes whose decode costs `weight` times what reading a byte does (an
  // arithmetic-coded JPEG's): inside a load they draw `weight` times their
  // number from its decode work (LoadAllowance::Kind::DECODE_WORK), in a
  // file or in memory alike, so that the pictures of a load are held
  // together; outside any load they are compared with the budget. Past it,
  // refused with one line naming the file, `what` (how the picture is
  // coded) and the budget.
  bool admitsWeightedBytes(uint64_t bytes, uint64_t weight, const std::string& what);
  // How this image is named in log lines: its path, or "data in memory".
  const char* logName() const;
  // One line for a decoder's own limit; inside a load it refuses the load.
  void logDecoderRefusal(const std::string& why);
  // What a decoding library said when it failed, for the one line that
  // initWithImageData logs when no limit has said why.
  void noteLibraryFailure(const std::string& what);

  bool saveImageToPNG(const std::string& filePath, bool isToRGB);
  bool saveImageToJPG(const std::string& filePath);

  // Frees the pixels (and unpacked levels) and forgets the levels.
  void releaseData();
  // Takes over a malloc'd block of plain pixels as the only level.
  void setPixels(unsigned char* pixels, ssize_t length);
  // Takes over the walked levels of a PVR file (either version).
  void adoptPVRLevels(image_compressed_detail::PVRLevels* levels, uint32_t width, uint32_t height,
                      Texture2D::PixelFormat renderFormat);
  // Takes over the block levels loadBlockLevels kept or decoded (S3TC, ATITC).
  void adoptBlockLevels(unsigned char* pixels, size_t length, const MipmapInfo* records, size_t count,
                        uint32_t width, uint32_t height, Texture2D::PixelFormat renderFormat);

  unsigned char* _data = nullptr;
  ssize_t _dataLen = 0;
  int _width = 0;
  int _height = 0;
  // True when every level is an array of its own (decoded PVR levels).
  bool _unpack = false;
  Format _fileType = Format::UNKNOWN;
  Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
  MipmapInfo _mipmaps[MIPMAP_MAX];
  int _numberOfMipmaps = 0;
  bool _hasPremultipliedAlpha = true;
  std::string _filePath;
  bool _drawsPixelsFromLoad = true;
  bool _pixelsDrawn = false;
  const std::atomic<bool>* _stop = nullptr;
  // Set once a refusal of this decode has been told (by a limit, a budget
  // or the open load), so that a refused picture logs one line.
  bool _refusalTold = false;
  // The library's own words on the failure, when it gave any.
  std::string _libraryFailure;
};

}  // namespace kite

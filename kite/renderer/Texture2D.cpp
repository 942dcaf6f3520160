/*
 * Creates and updates GL textures from raw pixels, mipmap chains, decoded images and rasterised
 * text, converting plain pixel formats on the CPU where a converter exists. Each upload path first
 * calls startTexture, which replaces any old GL name and sets filtering and wrapping, and ends
 * with setUploaded, which records size and format and picks the position-texture program.
 * initWithImagePart can spread one image over several calls through an UploadCursor and a byte
 * budget; the same image, format and cursor must come back until the cursor reports whole. Image
 * and text uploads share one process-wide default alpha format.
 */
#include "renderer/Texture2D.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Configuration.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "base/ktUtils.h"
#include "platform/TextRasterizer.h"
#include "renderer/FontDefinition.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"

namespace kite {
namespace texture2d_detail {

// Process-wide target format used by initWithImage without a format and by initWithString; AUTO
// keeps the source format.
Texture2D::PixelFormat defaultAlphaPixelFormat = Texture2D::PixelFormat::AUTO;

constexpr GLenum kBGRA = 0x80E1;
constexpr GLenum kCompressedRGBPVRTC4 = 0x8C00;
constexpr GLenum kCompressedRGBPVRTC2 = 0x8C01;
constexpr GLenum kCompressedRGBAPVRTC4 = 0x8C02;
constexpr GLenum kCompressedRGBAPVRTC2 = 0x8C03;
constexpr GLenum kNoFormat = 0xFFFFFFFF;

using PF = Texture2D::PixelFormat;
// Entries give internal format, upload format, upload type, bits per pixel and whether the data is
// compressed, in that order. Compressed entries go up through CompressedTexImage2D, which takes
// only the internal format.
const Texture2D::PixelFormatInfoMap pixelFormatInfoMap = {
    {PF::BGRA8888, {kBGRA, kBGRA, GL_UNSIGNED_BYTE, 32, false, true}},
    {PF::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
    {PF::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
    {PF::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
    {PF::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
    {PF::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
    {PF::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
    {PF::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
    {PF::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
    {PF::PVRTC2, {kCompressedRGBPVRTC2, kNoFormat, kNoFormat, 2, true, false}},
    {PF::PVRTC2A, {kCompressedRGBAPVRTC2, kNoFormat, kNoFormat, 2, true, true}},
    {PF::PVRTC4, {kCompressedRGBPVRTC4, kNoFormat, kNoFormat, 4, true, false}},
    {PF::PVRTC4A, {kCompressedRGBAPVRTC4, kNoFormat, kNoFormat, 4, true, true}},
};

// Falls back to 1 when no Director exists, so sizes stay in pixels before the Director is created.
float contentScaleFactor() {
  Director* director = Director::getInstanceIfExists();
  return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

// Bytes one pixel of a converter's source or target takes; 0 for formats the
// converters do not handle.
int converterBytesPerPixel(PF format) {
  switch (format) {
    case PF::RGBA8888:
      return 4;
    case PF::RGB888:
      return 3;
    case PF::RGB565:
    case PF::RGBA4444:
    case PF::RGB5A1:
    case PF::AI88:
      return 2;
    case PF::A8:
    case PF::I8:
      return 1;
    default:
      return 0;
  }
}

// Sources are limited to RGBA8888, RGB888, I8 and AI88, and targets must have a byte size above.
// For example, RGB888 to RGBA4444 is allowed, while BGRA8888 has no converter in either direction.
bool hasConverter(PF from, PF to) {
  if (converterBytesPerPixel(from) == 0 || converterBytesPerPixel(to) == 0) return false;
  if (from != PF::RGBA8888 && from != PF::RGB888 && from != PF::I8 && from != PF::AI88) return false;
  // Sources without alpha have no A8 form.
  return to != PF::A8 || from == PF::RGBA8888 || from == PF::AI88;
}

// Stores the packed word in host byte order, which is how GL reads its packed unsigned-short
// types.
void put16(unsigned char* out, uint16_t word) { std::memcpy(out, &word, sizeof(word)); }

// One source pixel as RGBA plus its luminance.
struct Pixel {
  unsigned r, g, b, a, luminance;
};

// RGB sources get a rounded luminance: white (255, 255, 255) gives (255000 + 500) / 1000 = 255.
// Grey sources return early because their value already is the luminance. Unknown formats read as
// all zero.
Pixel readPixel(PF from, const unsigned char* in) {
  Pixel p{};
  switch (from) {
    case PF::RGBA8888:
      p = {in[0], in[1], in[2], in[3], 0};
      break;
    case PF::RGB888:
      p = {in[0], in[1], in[2], 255, 0};
      break;
    case PF::I8:
      p = {in[0], in[0], in[0], 255, in[0]};
      return p;
    case PF::AI88:
      p = {in[0], in[0], in[0], in[1], in[0]};
      return p;
    default:
      break;
  }
  p.luminance = (299 * p.r + 587 * p.g + 114 * p.b + 500) / 1000;
  return p;
}

// Narrow formats keep the top bits of each channel. RGB565 of (255, 128, 0) is (31 << 11) | (32 <<
// 5) | 0 = 0xFC00. RGB5A1 keeps only alpha's top bit, so alpha 127 becomes 0. Unknown targets
// write nothing.
void writePixel(PF to, const Pixel& p, unsigned char* out) {
  switch (to) {
    case PF::RGBA8888:
      out[0] = static_cast<unsigned char>(p.r);
      out[1] = static_cast<unsigned char>(p.g);
      out[2] = static_cast<unsigned char>(p.b);
      out[3] = static_cast<unsigned char>(p.a);
      break;
    case PF::RGB888:
      out[0] = static_cast<unsigned char>(p.r);
      out[1] = static_cast<unsigned char>(p.g);
      out[2] = static_cast<unsigned char>(p.b);
      break;
    case PF::RGB565:
      put16(out, static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3)));
      break;
    case PF::RGBA4444:
      put16(out, static_cast<uint16_t>(((p.r >> 4) << 12) | ((p.g >> 4) << 8) | ((p.b >> 4) << 4) | (p.a >> 4)));
      break;
    case PF::RGB5A1:
      put16(out, static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 3) << 6) | ((p.b >> 3) << 1) | (p.a >> 7)));
      break;
    case PF::A8:
      out[0] = static_cast<unsigned char>(p.a);
      break;
    case PF::I8:
      out[0] = static_cast<unsigned char>(p.luminance);
      break;
    case PF::AI88:
      out[0] = static_cast<unsigned char>(p.luminance);
      out[1] = static_cast<unsigned char>(p.a);
      break;
    default:
      break;
  }
}

// Bytes per row the largest unpack alignment divides.
GLint unpackAlignmentFor(int bytesPerRow) {
  // Example: a 10-pixel RGB888 row is 30 bytes, which is not a multiple of 8 or 4, so it is read
  // at 2-byte alignment.
  if (bytesPerRow % 8 == 0) return 8;
  if (bytesPerRow % 4 == 0) return 4;
  if (bytesPerRow % 2 == 0) return 2;
  return 1;
}

// The rasteriser's alignment code of a text box; 0 for an unknown alignment.
int textAlignmentCode(TextHAlignment horizontal, TextVAlignment vertical) {
  // An unknown vertical alignment returns 0, which definitionInPixels treats as a refusal. Any
  // horizontal value other than LEFT or RIGHT takes 0x3.
  int verticalCode;
  switch (vertical) {
    case TextVAlignment::TOP:
      verticalCode = 0x10;
      break;
    case TextVAlignment::CENTER:
      verticalCode = 0x30;
      break;
    case TextVAlignment::BOTTOM:
      verticalCode = 0x20;
      break;
    default:
      return 0;
  }
  switch (horizontal) {
    case TextHAlignment::LEFT:
      return verticalCode | 0x1;
    case TextHAlignment::RIGHT:
      return verticalCode | 0x2;
    default:
      return verticalCode | 0x3;
  }
}

}  // namespace texture2d_detail

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() {
  return texture2d_detail::pixelFormatInfoMap;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
  texture2d_detail::defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
  return texture2d_detail::defaultAlphaPixelFormat;
}

Texture2D::Texture2D() = default;

// Releases the program retained through setGLProgram, and deletes the GL name only if one was
// generated.
Texture2D::~Texture2D() {
  KT_SAFE_RELEASE(_shaderProgram);
  if (_name != 0) GL::deleteTexture(_name);
}

std::string Texture2D::getDescription() const {
  char text[160];
  // snprintf truncates the text to fit the 160-byte buffer.
  std::snprintf(text, sizeof(text), "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
                _name, static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), _maxS, _maxT);
  return text;
}

// Uploads a single level. The content size argument is ignored because setUploaded derives it from
// the pixel size, and dataLen is narrowed to int.
bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/) {
  MipmapInfo level;
  level.address = static_cast<unsigned char*>(const_cast<void*>(data));
  level.len = static_cast<int>(dataLen);
  return initWithMipmaps(&level, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh) {
  // A null or empty level list, or a format missing from the map, is refused before any GL call,
  // so the old texture stays in place.
  if (mipmaps == nullptr || mipmapsNum < 1) return false;
  const auto found = getPixelFormatInfoMap().find(pixelFormat);
  if (found == getPixelFormatInfoMap().end()) return false;
  const PixelFormatInfo& info = found->second;
  if (!startTexture(info, mipmapsNum)) return false;

  // Only a single uncompressed level gets an alignment matched to its row length; mipmap chains
  // and compressed data use 1, which suits any row.
  GLint alignment = 1;
  if (mipmapsNum == 1 && !info.compressed) {
    alignment = texture2d_detail::unpackAlignmentFor(pixelsWide * info.bpp / 8);
  }
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);

  int width = pixelsWide;
  int height = pixelsHigh;
  for (int i = 0; i < mipmapsNum; ++i) {
    const MipmapInfo& level = mipmaps[i];
    if (info.compressed) {
      gl.CompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, level.len, level.address);
    } else {
      gl.TexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info.internalFormat), width, height, 0, info.format,
                    info.type, level.address);
    }
    // A GL error ends the upload at that level and returns false before setUploaded runs.
    if (gl.GetError() != GL_NO_ERROR) return false;
    // Each level is half the previous one, floored at 1: a 5×3 base goes to 2×1, then 1×1.
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  setUploaded(pixelFormat, pixelsWide, pixelsHigh, mipmapsNum);
  return true;
}

bool Texture2D::startTexture(const PixelFormatInfo& info, int mipmapsNum) {
  // Compressed formats need at least one of the compressed-texture capabilities that Configuration
  // reports.
  if (info.compressed) {
    const Configuration* conf = Configuration::getInstance();
    if (!conf->supportsPVRTC() && !conf->supportsETC() && !conf->supportsS3TC() && !conf->supportsATITC()) {
      return false;
    }
  }
  // Any previous texture is deleted first so re-initialising does not keep an old GL name. The new
  // name stays bound for the uploads that follow.
  if (_name != 0) {
    GL::deleteTexture(_name);
    _name = 0;
  }
  gl.GenTextures(1, &_name);
  GL::bindTexture2D(_name);

  GLint minFilter;
  // Mipmap filters are used only with more than one level; a single-level texture with a mipmap
  // min filter would be incomplete in GL.
  if (mipmapsNum == 1) {
    minFilter = _antialiasEnabled ? GL_LINEAR : GL_NEAREST;
  } else {
    minFilter = _antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  }
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
  // Clamping on both axes is also what GL ES 2 requires for non-power-of-two sizes.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // An earlier error is reported here so that it does not fail the upload.
  const GLenum pending = gl.GetError();
  // GetError clears the flag it reports, so the checks after the upload see the upload's own
  // errors.
  if (pending != GL_NO_ERROR) {
    log("OpenGL error 0x%04X in %s %s %d\n", pending, __FILE__, __FUNCTION__, __LINE__);
  }
  return true;
}

void Texture2D::setUploaded(PixelFormat pixelFormat, int pixelsWide, int pixelsHigh, int mipmapsNum) {
  // Content size is kept in pixels; getContentSize scales it to points.
  _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
  _pixelsWide = pixelsWide;
  _pixelsHigh = pixelsHigh;
  _pixelFormat = pixelFormat;
  _maxS = 1.0f;
  _maxT = 1.0f;
  // Reset on every upload; callers that know the data is premultiplied set it after this call.
  _hasPremultipliedAlpha = false;
  _hasMipmaps = mipmapsNum > 1;

  GLProgramCache* programs = GLProgramCache::getInstance();
  // The old program is released either way. Without a program cache, the texture is left with no
  // program.
  setGLProgram(programs != nullptr ? programs->getGLProgram("ShaderPositionTexture") : nullptr);
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, getDefaultAlphaPixelFormat()); }

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
  // The budget is unlimited, so each level goes up whole and success means the cursor reached the
  // end.
  UploadCursor cursor;
  return initWithImagePart(image, format, &cursor, UINT64_MAX) && cursor.whole;
}

bool Texture2D::initWithImagePart(Image* image, PixelFormat format, UploadCursor* cursor, uint64_t maxBytes) {
  // A cursor already marked whole is refused, so a finished upload cannot restart on it.
  if (image == nullptr || cursor->whole) return false;
  const int width = image->getWidth();
  const int height = image->getHeight();
  const PixelFormat renderFormat = image->getRenderFormat();
  const int levels = std::max(image->getNumberOfMipmaps(), 1);
  // Only plain pixels of one level are converted (AUTO or NONE keep the
  // image's format); compressed and multi-level data go up as they are, and
  // their upload result decides, so an image that leaves no level on the
  // texture fails.
  const PixelFormat uploadFormat =
      levels == 1 && texture2d_detail::hasConverter(renderFormat, format) ? format : renderFormat;
  const auto source = getPixelFormatInfoMap().find(renderFormat);
  const auto upload = getPixelFormatInfoMap().find(uploadFormat);
  if (source == getPixelFormatInfoMap().end() || upload == getPixelFormatInfoMap().end()) return false;
  const PixelFormatInfo& info = upload->second;

  // Only the first call checks the maximum texture size and creates the texture. Later calls
  // rebind the stored name before uploading more rows.
  const bool first = cursor->level == 0 && cursor->row == 0;
  if (first) {
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    if (width > maxTextureSize || height > maxTextureSize) return false;
    if (!startTexture(info, levels)) return false;
  } else {
    GL::bindTexture2D(_name);
  }

  uint64_t left = maxBytes;
  bool moved = false;
  while (cursor->level < levels) {
    // Level sizes halve by shifting, floored at 1: level 2 of a 100×40 image is 25×10.
    const int levelWidth = std::max(width >> cursor->level, 1);
    const int levelHeight = std::max(height >> cursor->level, 1);
    const unsigned char* bytes = image->getData();
    auto length = static_cast<uint64_t>(std::max<ssize_t>(image->getDataLen(), 0));
    // Multi-level images are read from their mipmap table and single-level ones from the image
    // data. Negative lengths count as 0.
    if (levels > 1) {
      bytes = image->getMipmaps()[cursor->level].address;
      length = static_cast<uint64_t>(std::max(image->getMipmaps()[cursor->level].len, 0));
    }
    if (info.compressed) {
      // A compressed level goes up whole.
      if (moved && length > left) break;
      gl.CompressedTexImage2D(GL_TEXTURE_2D, cursor->level, info.internalFormat, levelWidth, levelHeight, 0,
                              static_cast<GLsizei>(length), bytes);
      if (gl.GetError() != GL_NO_ERROR) return false;
      left -= std::min(left, length);
      moved = true;
      ++cursor->level;
      continue;
    }
    // Row sizes before and after conversion. The source must hold at least inRow × levelHeight
    // bytes, or the call fails.
    const uint64_t inRow = uint64_t(levelWidth) * uint64_t(source->second.bpp) / 8;
    const uint64_t outRow = uint64_t(levelWidth) * uint64_t(info.bpp) / 8;
    if (bytes == nullptr || length < inRow * uint64_t(levelHeight)) return false;
    // What a row costs: the bytes read, converted and handed to the driver.
    const uint64_t rowBytes = std::max(inRow, outRow);
    uint64_t rows = uint64_t(levelHeight - cursor->row);
    // Rows that fit the budget, with at least one when nothing has moved yet in this call.
    // Example: a 256-pixel-wide RGBA8888 to RGBA4444 upload has inRow 1024, outRow 512 and
    // rowBytes 1024. A 10000-byte budget sends 9 rows and leaves 784, so the next pass gets 0 rows
    // and stops.
    if (rows * rowBytes > left) rows = std::max<uint64_t>(left / rowBytes, moved ? 0 : 1);
    if (rows == 0) break;

    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const unsigned char* in = bytes + inRow * uint64_t(cursor->row);
    // Only this band's rows are converted. Without a converter the band passes through unchanged
    // and converted equals in.
    convertDataToFormat(in, static_cast<ssize_t>(inRow * rows), renderFormat, uploadFormat, &converted, &convertedLen);
    // Alignment follows the converted row length, since that is the data GL reads.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, texture2d_detail::unpackAlignmentFor(static_cast<int>(outRow)));
    const auto bandHeight = static_cast<GLsizei>(rows);
    // A band that covers the entire level goes up in a single TexImage2D with its data.
    if (cursor->row == 0 && bandHeight == levelHeight) {
      gl.TexImage2D(GL_TEXTURE_2D, cursor->level, static_cast<GLint>(info.internalFormat), levelWidth, levelHeight,
                    0, info.format, info.type, converted);
    } else {
      // The level's storage first, then its rows a band at a time.
      if (cursor->row == 0) {
        gl.TexImage2D(GL_TEXTURE_2D, cursor->level, static_cast<GLint>(info.internalFormat), levelWidth,
                      levelHeight, 0, info.format, info.type, nullptr);
      }
      gl.TexSubImage2D(GL_TEXTURE_2D, cursor->level, 0, cursor->row, levelWidth, bandHeight, info.format, info.type,
                       converted);
    }
    // Frees only a buffer the conversion allocated; pass-through data belongs to the image.
    if (converted != in) free(converted);
    if (gl.GetError() != GL_NO_ERROR) return false;
    left -= std::min(left, rows * rowBytes);
    moved = true;
    cursor->row += bandHeight;
    // Once a level's last row is in, the cursor moves to row 0 of the next level.
    if (cursor->row == levelHeight) {
      ++cursor->level;
      cursor->row = 0;
    }
  }
  // The budget ran out before the last level. Success is reported with whole still false, so the
  // caller calls again with the same cursor.
  if (cursor->level < levels) return true;

  cursor->whole = true;
  // Records the upload format, which differs from the image's format after a conversion.
  setUploaded(uploadFormat, width, height, levels);
  // Plain pixels of one level carry the image's premultiplication.
  if (levels == 1 && !info.compressed) _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
  return true;
}

namespace texture2d_detail {

// The definition in pixels, false where no texture can be made of the text.
bool definitionInPixels(const char* text, const FontDefinition& fontDefinition, FontDefinition* scaled) {
  // Null or empty text, or an alignment with no rasteriser code, yields no texture.
  if (text == nullptr || text[0] == '\0') return false;
  if (textAlignmentCode(fontDefinition._alignment, fontDefinition._vertAlignment) == 0) return false;
  const float scale = contentScaleFactor();
  *scaled = fontDefinition;
  // Font size, box and stroke are scaled from points to pixels; at a factor of 2, a 12-point font
  // becomes 24. Shadows are turned off for the bitmap.
  scaled->_fontSize = utils::toIntSaturated(static_cast<float>(scaled->_fontSize) * scale);
  scaled->_dimensions.width *= scale;
  scaled->_dimensions.height *= scale;
  scaled->_stroke._strokeSize *= scale;
  scaled->_shadow._shadowEnabled = false;
  return true;
}

}  // namespace texture2d_detail

// Measures with the same pixel-scaled definition that initWithString rasterises with.
bool Texture2D::measureString(const char* text, const FontDefinition& fontDefinition, int* pixelsWide,
                              int* pixelsHigh) {
  FontDefinition scaled;
  return texture2d_detail::definitionInPixels(text, fontDefinition, &scaled) &&
         measureText(text, scaled, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithString(const char* text, const FontDefinition& fontDefinition,
                               const std::function<bool(int, int)>& admit) {
  FontDefinition scaled;
  if (!texture2d_detail::definitionInPixels(text, fontDefinition, &scaled)) return false;

  // Text rendered inside a load is a texture the load makes, drawn before
  // it is rasterised.
  const auto drawFromLoad = [](int width, int height) {
    // Outside a load, every bitmap size is admitted. Inside one, width × height pixels are asked
    // of LoadAllowance and its answer decides.
    return !LoadAllowance::active() ||
           LoadAllowance::draw(LoadAllowance::Kind::PIXELS, static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
  };
  TextBitmap bitmap;
  // A caller-supplied admit replaces the load check entirely.
  if (!rasterizeText(text, scaled, &bitmap, admit ? admit : drawFromLoad) || bitmap.rgba.empty() ||
      bitmap.width <= 0 || bitmap.height <= 0) {
    return false;
  }

  const ssize_t length = static_cast<ssize_t>(bitmap.width) * bitmap.height * 4;
  const unsigned char* pixels = bitmap.rgba.data();
  PixelFormat format = PixelFormat::RGBA8888;
  unsigned char* converted = const_cast<unsigned char*>(pixels);
  ssize_t convertedLen = length;
  const PixelFormat target = getDefaultAlphaPixelFormat();
  // Conversion is tried only for a default format other than AUTO or RGBA8888. A target with no
  // converter leaves the bitmap as RGBA8888, because convertDataToFormat returns the format it
  // actually produced.
  if (target != PixelFormat::AUTO && target != PixelFormat::RGBA8888) {
    format = convertDataToFormat(pixels, length, PixelFormat::RGBA8888, target, &converted, &convertedLen);
  }
  const bool uploaded = initWithData(converted, convertedLen, format, bitmap.width, bitmap.height,
                                     Size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)));
  if (converted != pixels) free(converted);
  // Set after initWithData because setUploaded resets it to false; it is set even when the upload
  // failed.
  _hasPremultipliedAlpha = bitmap.premultiplied;
  return uploaded;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
  // Writes into level 0 in the recorded format, using the current unpack alignment. The data must
  // already be in that format's upload type.
  if (_name == 0) return false;
  const auto info = getPixelFormatInfoMap().find(_pixelFormat);
  if (info == getPixelFormatInfoMap().end()) return false;
  GL::bindTexture2D(_name);
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, info->second.format, info->second.type, data);
  return true;
}

void Texture2D::setTexParameters(const TexParams& texParams) {
  GL::bindTexture2D(_name);
  // Overrides the filters chosen by the antialias flag; the flag itself is left unchanged.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
}

void Texture2D::setAntiAliasTexParameters() {
  if (_antialiasEnabled) return;
  _antialiasEnabled = true;
  // The flag is still recorded with no texture, and startTexture applies it at the next upload.
  if (_name == 0) return;
  GL::bindTexture2D(_name);
  // Mipmap filtering is kept when the texture has levels; otherwise plain linear filtering is
  // used.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture2D::setAliasTexParameters() {
  if (!_antialiasEnabled) return;
  _antialiasEnabled = false;
  if (_name == 0) return;
  GL::bindTexture2D(_name);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Size Texture2D::getContentSize() const {
  // Pixel size divided by the content scale: 512 pixels at a factor of 2 is 256.
  const float scale = texture2d_detail::contentScaleFactor();
  return Size(_contentSize.width / scale, _contentSize.height / scale);
}

void Texture2D::setGLProgram(GLProgram* program) {
  // Retaining before releasing keeps a program alive when the same one is set again.
  KT_SAFE_RETAIN(program);
  KT_SAFE_RELEASE(_shaderProgram);
  _shaderProgram = program;
}

unsigned int Texture2D::getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) const {
  const auto found = getPixelFormatInfoMap().find(format);
  // Formats missing from the info map report 0.
  return found == getPixelFormatInfoMap().end() ? 0u : static_cast<unsigned int>(found->second.bpp);
}

Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                                      PixelFormat originFormat, PixelFormat format,
                                                      unsigned char** outData, ssize_t* outDataLen) {
  using texture2d_detail::converterBytesPerPixel;
  // When nothing is converted, the output aliases the input and the source format is returned.
  // Callers therefore free outData only when it differs from data.
  if (format == originFormat || format == PixelFormat::AUTO ||
      !texture2d_detail::hasConverter(originFormat, format)) {
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    return originFormat;
  }

  const int inBytes = converterBytesPerPixel(originFormat);
  const int outBytes = converterBytesPerPixel(format);
  // Trailing bytes that do not fill a pixel are dropped: 10 bytes of RGB888 make 3 pixels, or 6
  // bytes as RGBA4444.
  const ssize_t pixels = dataLen / inBytes;
  const ssize_t length = pixels * outBytes;
  auto* out = static_cast<unsigned char*>(malloc(length > 0 ? static_cast<size_t>(length) : 1));
  // On allocation failure the input passes through unchanged, as in the no-conversion case.
  if (out == nullptr) {
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    return originFormat;
  }
  for (ssize_t i = 0; i < pixels; ++i) {
    const texture2d_detail::Pixel pixel = texture2d_detail::readPixel(originFormat, data + i * inBytes);
    texture2d_detail::writePixel(format, pixel, out + i * outBytes);
  }
  *outData = out;
  *outDataLen = length;
  return format;
}

void Texture2D::addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets) {
  // Created on first use. A null frame sets the default insets, and adding a frame already present
  // overwrites its insets.
  if (_ninePatchInfo == nullptr) _ninePatchInfo = std::make_unique<NinePatchInfo>();
  if (spriteFrame == nullptr) {
    _ninePatchInfo->capInsetSize = capInsets;
  } else {
    _ninePatchInfo->capInsetMap[spriteFrame] = capInsets;
  }
}

const Rect& Texture2D::getSpriteFrameCapInset(SpriteFrame* spriteFrame) const {
  // Insets must have been added first. A null frame, or one without its own entry, gets the
  // default insets.
  KTASSERT(_ninePatchInfo != nullptr, "the texture holds no nine-patch information");
  if (spriteFrame != nullptr) {
    const auto found = _ninePatchInfo->capInsetMap.find(spriteFrame);
    if (found != _ninePatchInfo->capInsetMap.end()) return found->second;
  }
  return _ninePatchInfo->capInsetSize;
}

}  // namespace kite

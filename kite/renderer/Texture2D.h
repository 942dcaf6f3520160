#pragma once
// A GL texture with its pixel format and size, shared by reference counting
// between everything that draws it. Made from decoded images, raw pixels or
// text rendered by the platform. Main thread only: every operation may touch
// GL.
#include <GLES2/gl2.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/Ref.h"
#include "math/Geometry.h"

namespace kite {

class GLProgram;
class Image;
class SpriteFrame;
struct FontDefinition;
struct MipmapInfo;

class Texture2D : public Ref {
 public:
  enum class PixelFormat {
    AUTO = 0,
    BGRA8888 = 1,
    RGBA8888 = 2,
    RGB888 = 3,
    RGB565 = 4,
    A8 = 5,
    I8 = 6,
    AI88 = 7,
    RGBA4444 = 8,
    RGB5A1 = 9,
    PVRTC4 = 10,
    PVRTC4A = 11,
    PVRTC2 = 12,
    PVRTC2A = 13,
    ETC = 14,
    S3TC_DXT1 = 15,
    S3TC_DXT3 = 16,
    S3TC_DXT5 = 17,
    ATC_RGB = 18,
    ATC_EXPLICIT_ALPHA = 19,
    ATC_INTERPOLATED_ALPHA = 20,
    DEFAULT = AUTO,
    NONE = -1,
  };

  // How a pixel format reaches GL, and what it holds.
  struct PixelFormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    int bpp;
    bool compressed;
    bool alpha;
  };
  // Formats GL can take here; ETC, S3TC and ATC have no entry.
  using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;
  static const PixelFormatInfoMap& getPixelFormatInfoMap();

  // Min filter, mag filter, wrap S, wrap T.
  struct TexParams {
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
  };

  Texture2D();
  ~Texture2D() override;

  virtual std::string getDescription() const;

  // One level of raw pixels; the content size always equals the pixel size,
  // so `contentSize` is not read.
  bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                    const Size& contentSize);
  // Uploads every level; false when any level fails.
  bool initWithMipmaps(const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                       int pixelsHigh);
  // With the default alpha pixel format.
  bool initWithImage(Image* image);
  // Plain pixels are converted to `format` (AUTO or NONE keep the image's);
  // compressed and multi-level images keep their own format.
  bool initWithImage(Image* image, PixelFormat format);
  // How far an upload in parts has come: the level and row it goes on at.
  struct UploadCursor {
    int level = 0;
    int row = 0;
    bool whole = false;
  };
  // initWithImage in parts, for a picture too large to convert and upload
  // in one frame: each call converts and uploads the next rows, level after
  // level, at most `maxBytes` of them (a row costs the larger of its bytes
  // in the image and as uploaded) and one row at least; a compressed level
  // goes up whole. The first call makes the texture, each level's storage
  // before its first band. The texture is whole, and may be used, once the
  // cursor says so. False when the upload fails.
  bool initWithImagePart(Image* image, PixelFormat format, UploadCursor* cursor, uint64_t maxBytes);
  // Renders the text through the platform text rasteriser. `admit`, when
  // given, is asked with the texture's size in pixels before the text is
  // rasterised, and no texture is made when it answers false. Without it,
  // text rendered inside a load draws its pixels from the load then, so a
  // texture past the budget is refused before it is drawn.
  bool initWithString(const char* text, const FontDefinition& fontDefinition,
                      const std::function<bool(int pixelsWide, int pixelsHigh)>& admit = {});
  // The size in pixels of the texture initWithString would make of the
  // text, measured without rasterising it; false where it would make none.
  static bool measureString(const char* text, const FontDefinition& fontDefinition, int* pixelsWide,
                            int* pixelsHigh);

  // Replaces a rectangle of level 0; false without a GL texture.
  bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

  void setTexParameters(const TexParams& texParams);
  // Linear filtering (the default) or nearest; GL is touched only on a change.
  void setAntiAliasTexParameters();
  void setAliasTexParameters();

  PixelFormat getPixelFormat() const { return _pixelFormat; }
  int getPixelsWide() const { return _pixelsWide; }
  int getPixelsHigh() const { return _pixelsHigh; }
  // The GL texture name; 0 until something is uploaded.
  GLuint getName() const { return _name; }
  float getMaxS() const { return _maxS; }
  float getMaxT() const { return _maxT; }
  const Size& getContentSizeInPixels() const { return _contentSize; }
  // In points: the pixel size over the director's content scale factor.
  Size getContentSize() const;
  bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
  bool hasMipmaps() const { return _hasMipmaps; }
  bool isAntiAliasEnabled() const { return _antialiasEnabled; }

  // Retains the new program, then releases the old one.
  void setGLProgram(GLProgram* program);
  GLProgram* getGLProgram() const { return _shaderProgram; }

  // 0 for AUTO and NONE.
  unsigned int getBitsPerPixelForFormat() const;
  unsigned int getBitsPerPixelForFormat(PixelFormat format) const;

  // Format used for images whose own format carries alpha.
  static void setDefaultAlphaPixelFormat(PixelFormat format);
  static PixelFormat getDefaultAlphaPixelFormat();

  // Converts pixels between formats. The output is either a new malloc'd
  // block the caller frees, or `data` itself when no converter applies; the
  // result is the format the output holds.
  static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                         PixelFormat format, unsigned char** outData, ssize_t* outDataLen);

  // Cap insets of nine-patch images: a null frame means the texture's own.
  void addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets);
  bool isContain9PatchInfo() const { return _ninePatchInfo != nullptr; }
  // Only after isContain9PatchInfo answered true.
  const Rect& getSpriteFrameCapInset(SpriteFrame* spriteFrame) const;

 private:
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  struct NinePatchInfo {
    Rect capInsetSize;
    std::unordered_map<SpriteFrame*, Rect> capInsetMap;
  };

  // A new GL texture bound, with the filters for `mipmapsNum` levels; false
  // for a compressed format when the device takes none.
  bool startTexture(const PixelFormatInfo& info, int mipmapsNum);
  // What a texture whose every level is up knows of itself.
  void setUploaded(PixelFormat pixelFormat, int pixelsWide, int pixelsHigh, int mipmapsNum);

 protected:
  PixelFormat _pixelFormat = PixelFormat::AUTO;
  int _pixelsWide = 0;
  int _pixelsHigh = 0;
  GLuint _name = 0;
  float _maxS = 0.0f;
  float _maxT = 0.0f;
  Size _contentSize;
  bool _hasPremultipliedAlpha = false;
  bool _hasMipmaps = false;
  GLProgram* _shaderProgram = nullptr;  // one reference
  bool _antialiasEnabled = true;
  std::unique_ptr<NinePatchInfo> _ninePatchInfo;
};

}  // namespace kite

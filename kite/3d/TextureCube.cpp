#include "3d/TextureCube.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"

namespace kite {

namespace texture_cube_detail {

constexpr int kFaceCount = 6;

// A decoded face, or null when its path does not resolve or it does not
// decode into plain pixels.
Image* loadFace(const std::string& path) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  if (fullPath.empty()) return nullptr;
  auto* image = new (std::nothrow) Image();
  if (image == nullptr) return nullptr;
  if (!image->initWithImageFile(fullPath) || image->getData() == nullptr || image->isCompressed() ||
      image->getWidth() <= 0 ||
      (!image->hasDrawnPixels() && LoadAllowance::active() &&
       !LoadAllowance::draw(LoadAllowance::Kind::PIXELS,
                            static_cast<uint64_t>(image->getWidth()) * static_cast<uint64_t>(image->getHeight()),
                            fullPath))) {
    image->release();
    return nullptr;
  }
  return image;
}

// Pixels of one face in the layout GL is told: RGBA bytes with alpha, RGB
// bytes without, 16-bit RGB for images of under 8 bits per pixel.
struct FacePixels {
  Texture2D::PixelFormat pixelFormat;
  GLenum format;
  GLenum type;
  int bytesPerPixel;
};

FacePixels uploadLayoutFor(const Image* image) {
  if (image->hasAlpha()) return {Texture2D::PixelFormat::RGBA8888, GL_RGBA, GL_UNSIGNED_BYTE, 4};
  if (image->getBitPerPixel() >= 8) return {Texture2D::PixelFormat::RGB888, GL_RGB, GL_UNSIGNED_BYTE, 3};
  return {Texture2D::PixelFormat::RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
}

// Converts the face to its upload layout (decoders may give grey or packed
// pixels) and uploads it; false when no conversion reaches that layout.
bool uploadFace(GLenum target, const Image* image) {
  const FacePixels layout = uploadLayoutFor(image);
  unsigned char* pixels = nullptr;
  ssize_t length = 0;
  const Texture2D::PixelFormat converted = Texture2D::convertDataToFormat(
      image->getData(), image->getDataLen(), image->getRenderFormat(), layout.pixelFormat, &pixels, &length);
  const ssize_t needed = static_cast<ssize_t>(image->getWidth()) * image->getHeight() * layout.bytesPerPixel;
  const bool usable = converted == layout.pixelFormat && length >= needed;
  if (usable) {
    gl.TexImage2D(target, 0, static_cast<GLint>(layout.format), image->getWidth(), image->getHeight(), 0,
                  layout.format, layout.type, pixels);
  }
  if (pixels != image->getData()) std::free(pixels);
  return usable;
}

void releaseFaces(Image* (&faces)[kFaceCount]) {
  for (Image*& face : faces) {
    if (face != nullptr) face->release();
    face = nullptr;
  }
}

}  // namespace texture_cube_detail

TextureCube* TextureCube::create(const std::string& positiveX, const std::string& negativeX,
                                 const std::string& positiveY, const std::string& negativeY,
                                 const std::string& positiveZ, const std::string& negativeZ) {
  auto* texture = new (std::nothrow) TextureCube();
  if (texture != nullptr && texture->init(positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ)) {
    texture->autorelease();
    return texture;
  }
  delete texture;
  return nullptr;
}

bool TextureCube::init(const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
                       const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ) {
  using namespace texture_cube_detail;
  _imgPath = {positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ};

  // A cube made on its own is one load: its six faces, all held at once,
  // add up against one pixel budget, not each against it alone.
  std::optional<LoadAllowance::Scope> scope;
  if (!LoadAllowance::active()) scope.emplace(FileUtils::getInstance()->fullPathForFilename(positiveX));

  // Every face is checked before GL sees any: GL takes only square faces of
  // one size.
  Image* faces[kFaceCount] = {};
  for (int i = 0; i < kFaceCount; ++i) {
    faces[i] = loadFace(_imgPath[static_cast<size_t>(i)]);
    const bool fits = faces[i] != nullptr && faces[i]->getWidth() == faces[i]->getHeight() &&
                      faces[i]->getWidth() == faces[0]->getWidth();
    if (!fits) {
      // A refused load has said why in its one line.
      if (!LoadAllowance::refused()) {
        log("TextureCube: face %d (%s) is missing, broken or not a square of the first face's size", i,
            _imgPath[static_cast<size_t>(i)].c_str());
      }
      releaseFaces(faces);
      return false;
    }
  }
  // The heap is measured with every face held.
  if (scope && !scope->prepareNodes()) {
    releaseFaces(faces);
    return false;
  }

  GLuint handle = 0;
  gl.GenTextures(1, &handle);
  GL::bindTextureN(0, handle, GL_TEXTURE_CUBE_MAP);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool uploaded = true;
  for (int i = 0; i < kFaceCount && uploaded; ++i) {
    uploaded = uploadFace(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), faces[i]);
  }
  releaseFaces(faces);
  if (!uploaded) {
    log("TextureCube: a face could not be converted for upload");
    GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
    GL::deleteTexture(handle);
    return false;
  }

  gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  if (_name != 0) GL::deleteTexture(_name);
  _name = handle;
  GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
  return true;
}

std::string TextureCube::getDescription() const {
  return "<TextureCube | Name = " + std::to_string(_name) + ">";
}

}  // namespace kite

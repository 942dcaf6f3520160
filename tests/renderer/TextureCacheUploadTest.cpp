// A queued picture's texture goes up over frames: each frame converts and
// uploads at most the cache's bytes a frame, and the callback comes once,
// in the frame the texture is whole, with every pixel in it. Bytes are
// counted at the GL table, as the driver receives them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/ImageFixtures.h"
#include "renderer/OwnTextureCacheTest.h"
#include "renderer/SchedulerFrames.h"
#include "renderer/Texture2D.h"

namespace texture_cache_upload_test {

using image_fixtures::Bytes;
using kite::gl;
using kite::Texture2D;

constexpr uint64_t kBytesPerFrame = 64 * 1024;

// Bytes of pixels handed to the driver, by plain uploads and band uploads.
uint64_t uploaded = 0;
PFNGLTEXIMAGE2DPROC realTexImage2D = nullptr;
PFNGLTEXSUBIMAGE2DPROC realTexSubImage2D = nullptr;

uint64_t bytesOf(GLsizei width, GLsizei height, GLenum format, GLenum type) {
  const uint64_t channels = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
  const uint64_t perPixel = type == GL_UNSIGNED_BYTE ? channels : 2;
  return uint64_t(width) * uint64_t(height) * perPixel;
}

void countTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                     GLenum format, GLenum type, const void* pixels) {
  if (pixels != nullptr) uploaded += bytesOf(width, height, format, type);
  realTexImage2D(target, level, internal, width, height, border, format, type, pixels);
}

void countTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                        GLenum type, const void* pixels) {
  uploaded += bytesOf(width, height, format, type);
  realTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

// Level 0 of a texture as RGBA rows, top row first.
Bytes readBack(Texture2D* texture) {
  const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
  GLint previous = 0;
  gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  gl.GenFramebuffers(1, &framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
  EXPECT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  Bytes pixels(size_t(width) * size_t(height) * 4);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  gl.DeleteFramebuffers(1, &framebuffer);
  return pixels;
}

// What the texture must hold: the file decoded at once, as RGBA.
Bytes expectedRgba(const std::string& path) {
  auto* image = new kite::Image();
  EXPECT_TRUE(image->initWithImageFile(path));
  const int levels = std::max(image->getNumberOfMipmaps(), 1);
  const unsigned char* data = levels > 1 ? image->getMipmaps()[0].address : image->getData();
  const size_t pixels = size_t(image->getWidth()) * size_t(image->getHeight());
  Bytes rgba;
  const bool rgb = image->getRenderFormat() == Texture2D::PixelFormat::RGB888;
  for (size_t i = 0; i < pixels; ++i) {
    const unsigned char* p = data + i * (rgb ? 3 : 4);
    rgba.insert(rgba.end(), {p[0], p[1], p[2], rgb ? uint8_t(255) : p[3]});
  }
  image->release();
  return rgba;
}

class TextureCacheUpload : public kite_test::OwnTextureCacheTest {
 protected:
  void SetUp() override {
    OwnTextureCacheTest::SetUp();
    _savedFormat = Texture2D::getDefaultAlphaPixelFormat();
    // As the director sets it: RGB pictures are converted as they go up.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    realTexImage2D = gl.TexImage2D;
    realTexSubImage2D = gl.TexSubImage2D;
    gl.TexImage2D = countTexImage2D;
    gl.TexSubImage2D = countTexSubImage2D;
    _cache->setUploadBytesPerFrame(kBytesPerFrame);
  }
  void TearDown() override {
    gl.TexImage2D = realTexImage2D;
    gl.TexSubImage2D = realTexSubImage2D;
    Texture2D::setDefaultAlphaPixelFormat(_savedFormat);
    OwnTextureCacheTest::TearDown();
  }

 private:
  Texture2D::PixelFormat _savedFormat = Texture2D::PixelFormat::AUTO;
};

struct Case {
  const char* name;
  const char* file;
  Bytes bytes;
};

TEST_F(TextureCacheUpload, ALargePictureGoesUpOverFramesAndArrivesOnceWhole) {
  constexpr int kWidth = 256, kHeight = 200;
  const size_t pixels = size_t(kWidth) * kHeight;
  // PVRTC levels, where the device lacks the format, are decoded in software
  // into RGBA levels, each of which goes up in bands.
  size_t pvrtcBytes = 0;
  for (int side = 256; side >= 1; side /= 2) pvrtcBytes += size_t(std::max(side / 4, 2) * std::max(side / 4, 2) * 8);
  const std::vector<Case> cases = {
      {"rgba png", "rgba.png",
       image_fixtures::encodePng(kWidth, kHeight, PNG_COLOR_TYPE_RGBA, 8, image_fixtures::noiseBytes(pixels * 4))},
      {"rgb png, converted", "rgb.png",
       image_fixtures::encodePng(kWidth, kHeight, PNG_COLOR_TYPE_RGB, 8, image_fixtures::noiseBytes(pixels * 3))},
      {"pvrtc levels", "levels.pvr",
       image_fixtures::pvr3File(256, 256, 2, 9, 0, {}, image_fixtures::noiseBytes(pvrtcBytes))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = _dir.write(c.file, std::string(c.bytes.begin(), c.bytes.end()));
    int calls = 0;
    Texture2D* received = nullptr;
    uint64_t uploadedAtCallback = 0;
    _cache->addImageAsync(path, [&](Texture2D* texture) {
      ++calls;
      received = texture;
      uploadedAtCallback = uploaded;
    });
    uploaded = 0;
    uint64_t before = 0, mostInAFrame = 0;
    int framesUploading = 0;
    ASSERT_TRUE(kite_test::framesUntil([&] { return calls > 0; },
                                       [&] {
                                         mostInAFrame = std::max(mostInAFrame, uploaded - before);
                                         if (uploaded != before) ++framesUploading;
                                         before = uploaded;
                                       }));
    mostInAFrame = std::max(mostInAFrame, uploaded - before);
    if (uploaded != before) ++framesUploading;
    EXPECT_LE(mostInAFrame, kBytesPerFrame);
    EXPECT_GE(framesUploading, 3);

    // Once, with every byte up, and never again.
    for (int i = 0; i < 5; ++i) kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(uploadedAtCallback, uploaded);
    EXPECT_EQ(_cache->getTextureForKey(path), received);
    EXPECT_EQ(_cache->getDecodedPixelCount(), 0u);
    const Bytes expected = expectedRgba(path);
    EXPECT_TRUE(readBack(received) == expected) << "the texture's pixels differ from the picture's";
  }
}

}  // namespace texture_cache_upload_test

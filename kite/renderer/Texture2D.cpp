#include "renderer/Texture2D.h"

namespace kite {
namespace texture2d_detail {
Texture2D::PixelFormat defaultAlphaPixelFormat = Texture2D::PixelFormat::RGBA8888;

constexpr GLenum kBGRA = 0x80E1;
constexpr GLenum kCompressedRGBPVRTC4 = 0x8C00;
constexpr GLenum kCompressedRGBPVRTC2 = 0x8C01;
constexpr GLenum kCompressedRGBAPVRTC4 = 0x8C02;
constexpr GLenum kCompressedRGBAPVRTC2 = 0x8C03;
constexpr GLenum kNoFormat = 0xFFFFFFFF;

using PF = Texture2D::PixelFormat;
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

}  // namespace kite

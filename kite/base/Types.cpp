/*
 * Defines the named colour and blend constants declared in the header and the conversions from
 * float colours to bytes. Every float-to-byte path, both byte constructors and the mixed
 * comparison, goes through scaledChannel, which scales by 255 and truncates. A conversion and a
 * comparison of the same float therefore agree whenever the scaled value fits in a byte.
 */
#include "base/Types.h"

#include <cstdint>

namespace kite {

namespace types_detail {

// Float channel to byte: times 255, truncated toward zero to 32 bits; the
// byte keeps the low 8 bits (1.5 gives 382, stored as 126). NaN and values
// outside the 32-bit range, whose plain cast is undefined, give INT32_MIN
// (byte 0), the value x86's truncating conversion produces.
inline int32_t scaledChannel(float value) {
  float scaled = value * 255.0f;
  // Written as a negated range test so that NaN, which fails every comparison, takes the early
  // return along with the infinities. 2147483648 is exactly representable as a float, so the upper
  // bound is exact.
  if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

}  // namespace types_detail

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

// ORANGE and GRAY are not conversions of their byte forms: 0.5 and 0.65.
const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

const BlendFunc BlendFunc::DISABLE = {GL_ONE, GL_ZERO};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE = {GL_SRC_ALPHA, GL_ONE};

const std::string STD_STRING_EMPTY("");

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

// Channels outside 0 to 1 wrap rather than clamp: -0.5 scales to -127.5, truncates to -127 and is
// stored as 129.
Color3B::Color3B(const Color4F& color)
    : r(static_cast<GLubyte>(types_detail::scaledChannel(color.r))),
      g(static_cast<GLubyte>(types_detail::scaledChannel(color.g))),
      b(static_cast<GLubyte>(types_detail::scaledChannel(color.b))) {}

Color4B::Color4B(const Color4F& color)
    : r(static_cast<GLubyte>(types_detail::scaledChannel(color.r))),
      g(static_cast<GLubyte>(types_detail::scaledChannel(color.g))),
      b(static_cast<GLubyte>(types_detail::scaledChannel(color.b))),
      a(static_cast<GLubyte>(types_detail::scaledChannel(color.a))) {}

// Compares each byte, widened to int, with the full 32-bit scaled value and not with its low 8
// bits. A channel of 1.5 scales to 382, so it equals no byte, although Color4B(Color4F) would
// store 126.
bool Color4B::operator==(const Color4F& right) const {
  return r == types_detail::scaledChannel(right.r) && g == types_detail::scaledChannel(right.g) &&
         b == types_detail::scaledChannel(right.b) && a == types_detail::scaledChannel(right.a);
}

}  // namespace kite

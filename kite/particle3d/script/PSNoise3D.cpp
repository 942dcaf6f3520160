/*
 * Fractal noise built from improved gradient noise. `initialise` copies the fixed permutation into
 * both halves of the 512-entry table, and `noise` sums octaves as the frequency doubles and the
 * amplitude is multiplied by the persistence. `absoluteNoise` hashes the eight corners of the
 * point's lattice cell through the table, blends their gradient contributions and returns the
 * magnitude.
 */
#include "particle3d/script/PSNoise3D.h"

#include <cmath>

namespace kite {

namespace ps_noise_3d {

// The reference permutation of improved noise.
constexpr uint8_t PERMUTATION[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Quintic 6t⁵ − 15t⁴ + 10t³: it gives 0 at 0, 1 at 1 and 0.5 at 0.5, with zero slope and curvature
// at both ends so neighbouring cells join smoothly.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double lerp(double t, double a, double b) { return a + t * (b - a); }

// The low four bits pick the gradient: hash 5 takes u = x and v = z and negates only u, giving −x
// + z.
double grad(uint32_t hash, double x, double y, double z) {
  const uint32_t h = hash & 15u;
  const double u = h < 8u ? x : y;
  const double v = h < 4u ? y : (h == 12u || h == 14u ? x : z);
  return ((h & 1u) == 0u ? u : -u) + ((h & 2u) == 0u ? v : -v);
}

// The lattice cell of a coordinate, wrapped to 0..255. Taken modulo 256 in
// floating point first, so far-out coordinates wrap instead of overflowing
// the integer conversion.
uint32_t cellOf(double floored) { return static_cast<uint32_t>(static_cast<int>(std::fmod(floored, 256.0)) & 255); }

}  // namespace ps_noise_3d

void PSNoise3D::initialise(uint16_t octaves, double frequency, double amplitude, double persistence) {
  _octaves = octaves;
  _frequency = frequency;
  _amplitude = amplitude;
  _persistence = persistence;
  // Both halves hold the same values, so a hashed index up to 511 reads the same entry as that
  // index minus 256.
  for (int i = 0; i < 256; ++i) {
    _p[i] = ps_noise_3d::PERMUTATION[i];
    _p[256 + i] = ps_noise_3d::PERMUTATION[i];
  }
}

double PSNoise3D::noise(double x, double y, double z) const {
  double sum = 0.0;
  double frequency = _frequency;
  double amplitude = _amplitude;
  // With frequency 1, amplitude 1 and persistence 0.5, three octaves sample at 1, 2 and 4 with
  // weights 1, 0.5 and 0.25.
  for (uint16_t octave = 0; octave < _octaves; ++octave) {
    sum += amplitude * absoluteNoise(frequency * x, frequency * y, frequency * z);
    frequency *= 2.0;
    amplitude *= _persistence;
  }
  return sum;
}

double PSNoise3D::absoluteNoise(double x, double y, double z) const {
  using namespace ps_noise_3d;
  // Rejected first because an infinite or NaN coordinate would make the conversion to an integer
  // in `cellOf` undefined.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0.0;
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const double fz = std::floor(z);
  // A floored coordinate of −1 wraps to cell 255: `fmod` gives −1, and the mask keeps its low
  // eight bits.
  const uint32_t X = cellOf(fx);
  const uint32_t Y = cellOf(fy);
  const uint32_t Z = cellOf(fz);
  // From here `x`, `y` and `z` are offsets inside the cell, from 0 up to but not including 1.
  x -= fx;
  y -= fy;
  z -= fz;
  const double u = fade(x);
  const double v = fade(y);
  const double w = fade(z);
  // Every index stays inside the table: a table entry and a cell are each at most 255, so `A` and
  // `AA` are at most 510 and `A + 1` and `AA + 1` at most 511.
  const uint32_t A = _p[X] + Y;
  const uint32_t AA = _p[A] + Z;
  const uint32_t AB = _p[A + 1] + Z;
  const uint32_t B = _p[X + 1] + Y;
  const uint32_t BA = _p[B] + Z;
  const uint32_t BB = _p[B + 1] + Z;
  // Blends the four corners of the cell's lower z face along x, then y; the next statement does
  // the upper face, and `w` blends the two faces.
  const double nearZ = lerp(v, lerp(u, grad(_p[AA], x, y, z), grad(_p[BA], x - 1, y, z)),
                            lerp(u, grad(_p[AB], x, y - 1, z), grad(_p[BB], x - 1, y - 1, z)));
  const double farZ = lerp(v, lerp(u, grad(_p[AA + 1], x, y, z - 1), grad(_p[BA + 1], x - 1, y, z - 1)),
                           lerp(u, grad(_p[AB + 1], x, y - 1, z - 1), grad(_p[BB + 1], x - 1, y - 1, z - 1)));
  return std::fabs(lerp(w, nearZ, farZ));
}

}  // namespace kite

#pragma once
// The game's wall clock and random numbers. Both come from replaceable
// sources, so tests and scripted runs can fix them; by default the clock is
// gettimeofday and the random source is the C library's unseeded rand.
#include <cstdint>
#include <functional>

// Wall-clock seconds since 1970, cut to 32 bits.
int32_t getTime();
// A whole number from lo to hi, both included.
int randomInt(int lo, int hi);
// A number from lo to hi.
float randomFloat(float lo, float hi);

// The sources behind getTime and the random functions. An empty function
// stands for the default.
struct ZQClockAndRandom {
  // Seconds since 1970.
  std::function<int32_t()> clock;
  // Like rand: 0 to RAND_MAX.
  std::function<int()> random;
};

// Installs both sources and answers the ones they replace.
ZQClockAndRandom replaceClockAndRandom(ZQClockAndRandom sources);

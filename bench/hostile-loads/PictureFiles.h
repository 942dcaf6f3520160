#pragma once
// Pictures that weigh little and cost much to decode, written with the
// system's own codecs. Each is encoded once per process and copied after
// that: the encodes take seconds.
#include <string>

namespace hostile_loads {

// A side² RGB TIFF with `extraSamples` more samples a pixel, every sample
// 16 bits, all zero, in one deflate strip: 4096² with 13 extra samples
// decodes to 512 MiB from about half a megabyte.
std::string writeDeepTiff(const std::string& path, int side, int extraSamples);

// A side² progressive JPEG (three components) whose script sends each
// coefficient of each component one bit at a time: for each of the 11 bit
// positions, one DC scan of all components and one scan per AC
// coefficient and component, 11 × (1 + 3 × 63) = 2,090 scans. A decoder
// passes over every block once per scan.
std::string writeBitByBitJpeg(const std::string& path, int side);

// A side² RGB JPEG of noise at quality 100, colour at half resolution:
// 4096² weighs about 33 MB.
std::string writeNoiseJpeg(const std::string& path, int side);

// A side² animated PNG of one frame (the default image), RGB noise of five
// bits a sample: 4096² weighs about 33 MB.
std::string writeNoiseApng(const std::string& path, int side);

}  // namespace hostile_loads

#pragma once
// The two music tracks: short synthesised loops stored as WAV data (16-bit
// mono PCM) under the names the game asks for; the audio player opens files
// by their content, not by their extension.
#include <cstdint>
#include <vector>

namespace respack {

class Manifest;
class StagingFolder;

constexpr int kMusicSampleRate = 22050;

// A whole WAV file of the notes (MIDI numbers), each played for `noteSeconds`
// with a soft attack and release, so the loop joins without a click.
std::vector<uint8_t> synthesiseLoop(const std::vector<int>& notes, double noteSeconds);

void writeMusic(StagingFolder& folder, Manifest& manifest);

}  // namespace respack

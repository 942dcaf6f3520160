/*
 * Builds the two music loops as in-memory WAV files and writes them to the staging folder, adding
 * each to the manifest. synthesiseLoop turns MIDI note numbers into 16-bit samples and then puts a
 * RIFF header in front of them with the two byte helpers. writeMusic calls it once per track.
 */
#include "MusicWriter.h"

#include <cmath>
#include <string>

#include "Manifest.h"
#include "PackPaths.h"
#include "StagingFolder.h"

namespace respack {

namespace music_writer_detail {

// Appends the low `size` bytes of value, least significant first, as WAV fields require.
void putLE(std::vector<uint8_t>& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<uint8_t>& bytes, const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }

}  // namespace music_writer_detail

std::vector<uint8_t> synthesiseLoop(const std::vector<int>& notes, double noteSeconds) {
  using namespace music_writer_detail;
  // Truncated to whole samples: 0.25 s at 22050 Hz gives 5512, so 16 notes give 88192 samples.
  const int perNote = static_cast<int>(noteSeconds * kMusicSampleRate);
  const int ramp = kMusicSampleRate / 100;  // 10 ms in and out
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(perNote) * notes.size());
  const double kPi = 3.14159265358979323846;
  for (int note : notes) {
    // Equal temperament from MIDI 69 at 440 Hz: note 60 gives 440 × 2^(-9/12) ≈ 261.6 Hz.
    const double frequency = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    for (int i = 0; i < perNote; ++i) {
      // Linear 220-sample ramp at each end; the first and last samples of every note are zero.
      const double envelope = std::min(1.0, std::min(i, perNote - 1 - i) / static_cast<double>(ramp));
      const double t = static_cast<double>(i) / kMusicSampleRate;
      // A sine with a little of its octave: soft, but not a bare test tone.
      const double wave = 0.8 * std::sin(2 * kPi * frequency * t) + 0.2 * std::sin(4 * kPi * frequency * t);
      // The wave peaks at 1.0, so scaling by 0.35 keeps samples within about ±11468.
      samples.push_back(static_cast<int16_t>(std::lround(wave * envelope * 0.35 * 32767.0)));
    }
  }
  // Two bytes per sample; the RIFF size adds the 36 header bytes that follow it.
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> wav;
  putTag(wav, "RIFF");
  putLE(wav, 36 + dataSize, 4);
  putTag(wav, "WAVE");
  putTag(wav, "fmt ");
  putLE(wav, 16, 4);
  putLE(wav, 1, 2);  // PCM
  putLE(wav, 1, 2);  // mono
  putLE(wav, kMusicSampleRate, 4);
  putLE(wav, kMusicSampleRate * 2, 4);
  putLE(wav, 2, 2);
  putLE(wav, 16, 2);
  putTag(wav, "data");
  putLE(wav, dataSize, 4);
  // The unsigned cast keeps the two's-complement bits of negative samples.
  for (int16_t sample : samples) putLE(wav, static_cast<uint16_t>(sample), 2);
  return wav;
}

void writeMusic(StagingFolder& folder, Manifest& manifest) {
  // The town in C major, the forest in A minor: four seconds each.
  const std::vector<uint8_t> town = synthesiseLoop({60, 64, 67, 72, 67, 64, 62, 65, 69, 74, 69, 65, 64, 67, 72, 60}, 0.25);
  const std::vector<uint8_t> forest =
      synthesiseLoop({57, 60, 64, 69, 64, 60, 55, 59, 62, 67, 62, 59, 57, 64, 60, 57}, 0.25);
  folder.writeBytes(kTownMusic, town.data(), town.size());
  manifest.addFile("music", kTownMusic);
  folder.writeBytes(kForestMusic, forest.data(), forest.size());
  manifest.addFile("music", kForestMusic);
}

}  // namespace respack

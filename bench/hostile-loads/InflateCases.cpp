// Compressed streams padded with empty deflate blocks, which cost an
// inflater its code tables each and give nothing: a gzip or KTZ wrapper
// whose stream gives a small picture, then 60 MiB of them, and a particle
// list whose embedded picture opens with 30 MiB of them.
#include "CaseFiles.h"
#include "CaseWriters.h"
#include "renderer/LibraryLimitFixtures.h"

namespace hostile_loads {
namespace {

constexpr size_t kWrapperPadding = size_t{60} << 20;
constexpr size_t kEmbeddedPadding = size_t{30} << 20;

std::string writeBytes(const std::string& path, const image_fixtures::Bytes& bytes) {
  return write(path, std::string(bytes.begin(), bytes.end()));
}

image_fixtures::Bytes picture(const std::string& kind) {
  const image_fixtures::Bytes noise = image_fixtures::noiseBytes(64 * 64 * 4);
  if (kind == "tif") return image_fixtures::encodeTiff(64, 64, 4, PHOTOMETRIC_RGB, noise);
  if (kind == "webp") return image_fixtures::encodeWebpLossy(64, noise);
  return image_fixtures::encodeJpeg(64, 64, 3, image_fixtures::Bytes(noise.begin(), noise.begin() + 64 * 64 * 3));
}

// The 64² picture in the wrapper's first blocks, then the padding.
std::string writePadded(const std::string& folder, const std::string& kind, bool ktz) {
  const image_fixtures::Bytes raw = picture(kind);
  return writeBytes(folder + "/padded." + kind + (ktz ? ".ccz" : ".gz"),
                    image_fixtures::wrapWithEmptyBlocks(raw, raw.size(), kWrapperPadding, ktz));
}

std::string layoutOf(const std::string& folder, const std::string& file) {
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(sprite(file, 64));
  return writeKsb(folder + "/picture.ksb", root);
}

std::string queueOf(const std::string& folder, const std::string& file) {
  return write(folder + "/queue.txt", file + "\n");
}

}  // namespace

std::string paddedGzipJpegLayout(const std::string& folder) {
  return layoutOf(folder, writePadded(folder, "jpg", false));
}
std::string paddedGzipJpegAlone(const std::string& folder) { return writePadded(folder, "jpg", false); }
std::string paddedGzipJpegQueued(const std::string& folder) {
  return queueOf(folder, writePadded(folder, "jpg", false));
}
std::string paddedGzipTiffLayout(const std::string& folder) {
  return layoutOf(folder, writePadded(folder, "tif", false));
}
std::string paddedGzipWebpLayout(const std::string& folder) {
  return layoutOf(folder, writePadded(folder, "webp", false));
}
std::string paddedKtzJpegLayout(const std::string& folder) { return layoutOf(folder, writePadded(folder, "jpg", true)); }
std::string paddedKtzJpegQueued(const std::string& folder) {
  return queueOf(folder, writePadded(folder, "jpg", true));
}

// A 2D particle system in a .ksb whose list embeds a 64² PNG, its gzip
// stream opening with the padding.
std::string paddedEmbeddedPictureLayout(const std::string& folder) {
  const image_fixtures::Bytes png = image_fixtures::encodePng(64, 64, PNG_COLOR_TYPE_GRAY, 8,
                                                              image_fixtures::noiseBytes(64 * 64));
  const image_fixtures::Bytes packed = image_fixtures::wrapWithEmptyBlocks(png, 0, kEmbeddedPadding, false);
  const std::string list = write(
      folder + "/sparks.plist",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      " <key>maxParticles</key><integer>100</integer>\n <key>duration</key><real>-1</real>\n"
      " <key>particleLifespan</key><real>1</real>\n <key>emitterType</key><integer>0</integer>\n"
      " <key>textureFileName</key><string>spark.png</string>\n <key>textureImageData</key><string>" +
          base64(std::string(packed.begin(), packed.end())) + "</string>\n</dict>\n</plist>\n");
  ksbwriter::TreeNode particle = node("Particle", "sparks");
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{list, "", 0};
  particle.classTable = ksbwriter::particleTable(table);
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(particle);
  return writeKsb(folder + "/particles.ksb", root);
}

}  // namespace hostile_loads

/*
 * Writes the input files that the hostile-load cases feed the engine: raw bytes, PNG pictures made
 * through the engine's Image or directly through libpng, and .ksb node trees saved through
 * ksbwriter. Each writer answers the path it wrote and throws std::runtime_error on failure, so a
 * case can build a file inside one expression. The node helpers build TreeNode values that callers
 * nest under one root before writeKsb. writePng keeps a process-wide cache, and liftLoadLimits
 * changes LoadAllowance state that every later load in the process sees.
 */
#include "CaseFiles.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/LoadAllowance.h"
#include "renderer/Image.h"

namespace hostile_loads {

std::string write(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  // Counts as written only when every byte went out. The file is still closed below before the
  // throw, whichever check failed.
  const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file == nullptr || std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path);
  return path;
}

// Encoding 4096² takes a while, so each size is encoded once and copied
// after that.
std::string writePng(const std::string& path, int width, int height) {
  // Maps a size to the first path encoded at that size. The map lives for the whole process and is
  // shared by every caller.
  static std::map<std::pair<int, int>, std::string> encoded;
  const auto found = encoded.find({width, height});
  // A cached file that has since been deleted is encoded again, and the map then points at the new
  // path.
  if (found != encoded.end() && std::filesystem::exists(found->second)) {
    std::filesystem::copy_file(found->second, path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  // Every byte of every RGBA channel is 128, so the picture is one flat colour. At 4096 × 4096
  // this buffer holds 64 MiB.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 128);
  auto* image = new kite::Image();
  const bool saved = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8) &&
                     image->saveToFile(path, false);
  image->release();
  if (!saved) throw std::runtime_error("cannot write " + path);
  encoded[{width, height}] = path;
  return path;
}

std::string writeOneBitPng(const std::string& path, int width, int height) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports a failure in any later png_ call by jumping back here. The cleanup and throw
  // therefore also cover errors from png_write_row and the calls after it.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::runtime_error("cannot write " + path);
  }
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // At bit depth 1 a row packs eight pixels to a byte, rounded up: width 4096 needs 512 bytes, and
  // width 10 needs 2. All bits are zero, which is black in grey.
  std::vector<png_byte> row(static_cast<size_t>((width + 7) / 8), 0);
  // The same zero row is written for every line, and compression level 9 shrinks the repeats to a
  // small file.
  for (int y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string writeKsb(const std::string& path, const ksbwriter::Document& document) {
  if (!ksbwriter::writeFile(document, path)) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string writeKsb(const std::string& path, const ksbwriter::TreeNode& root) {
  ksbwriter::Document document;
  document.root = root;
  return writeKsb(path, document);
}

ksbwriter::TreeNode node(const std::string& className, const std::string& name) {
  ksbwriter::TreeNode result;
  result.className = className;
  result.options.name = name;
  return result;
}

ksbwriter::TreeNode sprite(const std::string& picture) {
  ksbwriter::TreeNode result = node("Sprite", "picture");
  ksbwriter::SpriteTable table;
  table.fileNameData = ksbwriter::Resource{picture, "", 0};
  result.classTable = ksbwriter::spriteTable(table);
  return result;
}

ksbwriter::TreeNode sprite(const std::string& picture, int side) {
  ksbwriter::TreeNode result = sprite(picture);
  result.options.size = flatbuffers::SizeData(static_cast<float>(side), static_cast<float>(side));
  return result;
}

ksbwriter::TreeNode projectNode(const std::string& file) {
  ksbwriter::TreeNode result = node("ProjectNode", "nested");
  ksbwriter::ProjectNodeTable table;
  table.fileName = file;
  result.classTable = ksbwriter::projectNodeTable(table);
  return result;
}

ksbwriter::Node3DTable seenNode3D() {
  ksbwriter::Node3DTable table;
  table.cameraFlagMode = 1;
  return table;
}

ksbwriter::TreeNode particle3D(const std::string& script) {
  ksbwriter::TreeNode result = node("Particle3D", "effect");
  ksbwriter::Particle3DTable table;
  table.node3D = seenNode3D();
  table.fileData = ksbwriter::Resource{script, "", 0};
  result.classTable = ksbwriter::particle3DTable(table);
  return result;
}

ksbwriter::TreeNode userCamera() {
  ksbwriter::TreeNode camera = node("UserCamera", "camera");
  ksbwriter::UserCameraTable table;
  table.cameraFlag = 1;
  camera.classTable = ksbwriter::userCameraTable(table);
  return camera;
}

std::string n(int value) { return std::to_string(value); }

void liftLoadLimits() {
  // Two to the 62nd: far above any real budget, yet still inside uint64_t.
  constexpr uint64_t kUnlimited = uint64_t{1} << 62;
  // Walks the integers from 0 up to COUNT, so each kind below COUNT gets the same budget.
  for (int kind = 0; kind < static_cast<int>(kite::LoadAllowance::Kind::COUNT); ++kind) {
    kite::LoadAllowance::setBudget(static_cast<kite::LoadAllowance::Kind>(kind), kUnlimited);
  }
  kite::LoadAllowance::setMaxTotalBytes(kUnlimited);
}

}  // namespace hostile_loads

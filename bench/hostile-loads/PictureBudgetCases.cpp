// What pictures draw from a load together: arithmetic-coded JPEGs, each
// within its weight, in one layout or given from memory inside one load;
// and the honest pictures at their largest that a layout must hold as it
// holds them alone.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "CaseFiles.h"
#include "CaseWriters.h"
#include "base/LoadAllowance.h"
#include "renderer/HonestPictureFixtures.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

namespace hostile_loads {
namespace {

std::string writeBytes(const std::string& path, const image_fixtures::Bytes& bytes) {
  return write(path, std::string(bytes.begin(), bytes.end()));
}

// A side² arithmetic-coded JPEG of noise at quality 100, colour halved:
// 2100² weighs about 6.5 MB, 2400² about 8.5 MB. Encoded once per side.
std::string writeArithmeticJpeg(const std::string& path, int side) {
  static std::map<int, image_fixtures::Bytes> written;
  image_fixtures::Bytes& bytes = written[side];
  if (bytes.empty()) bytes = image_fixtures::encodeNoiseJpeg(side, 100, false, 0, true);
  return writeBytes(path, bytes);
}

std::string layoutOf(const std::string& folder, const std::vector<std::string>& pictures, int side) {
  ksbwriter::TreeNode root = node("Node", "root");
  for (const std::string& picture : pictures) root.children.push_back(sprite(picture, side));
  return writeKsb(folder + "/pictures.ksb", root);
}

// The honest picture of the fixtures named `name`, written once.
std::string writeHonest(const std::string& folder, const std::string& name) {
  for (const image_fixtures::HonestPicture& picture : image_fixtures::honestPicturesAtTheirLargest()) {
    if (name == picture.name) return writeBytes(folder + "/" + name, picture.write());
  }
  return std::string();
}

}  // namespace

std::string fourArithmeticJpegsLayout(const std::string& folder) {
  std::vector<std::string> pictures;
  for (int i = 0; i < 4; ++i) pictures.push_back(writeArithmeticJpeg(folder + "/arith" + n(i) + ".jpg", 2100));
  return layoutOf(folder, pictures, 2100);
}

std::string fiveArithmeticJpegsInMemory(const std::string& folder) {
  std::string list;
  for (int i = 0; i < 5; ++i) list += writeArithmeticJpeg(folder + "/arith" + n(i) + ".jpg", 2400) + "\n";
  return write(folder + "/memory.txt", list);
}

kite::Node* decodePicturesInMemory(const std::string& list) {
  // The program's own data, read before its load opens.
  std::vector<std::string> pictures;
  std::ifstream names(list);
  for (std::string line; std::getline(names, line);) {
    if (line.empty()) continue;
    std::ifstream file(line, std::ios::binary);
    pictures.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  kite::LoadAllowance::Scope load(list);
  kite::Node* shelf = kite::Node::create();
  for (const std::string& bytes : pictures) {
    auto* image = new kite::Image();
    const bool decoded =
        image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size()));
    auto* texture = decoded ? new kite::Texture2D() : nullptr;
    if (texture != nullptr && texture->initWithImage(image)) shelf->addChild(kite::Sprite::createWithTexture(texture));
    if (texture != nullptr) texture->release();
    image->release();
    if (!decoded) break;
  }
  return load.prepareNodes() ? shelf : nullptr;
}

std::string honestPngLayout(const std::string& folder) {
  return layoutOf(folder, {writeHonest(folder, "rgb-noise.png")}, 4096);
}

std::string honestJpegLayout(const std::string& folder) {
  return layoutOf(folder, {writeHonest(folder, "q95-full-colour.jpg")}, 4096);
}

std::string honestWrappedPngLayout(const std::string& folder) {
  return layoutOf(folder, {writeHonest(folder, "rgb-noise.png.gz")}, 4096);
}

std::string largestTgaLayout(const std::string& folder) {
  return layoutOf(folder, {writeHonest(folder, "rgba-32.tga")}, 4096);
}

std::string largestTgaAlone(const std::string& folder) { return writeHonest(folder, "rgba-32.tga"); }

std::string profileTiffAlone(const std::string& folder) { return writeHonest(folder, "profile-3mb.tif"); }

}  // namespace hostile_loads

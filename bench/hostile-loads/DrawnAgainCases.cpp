// What a frame draws more than once from one thing a load holds: a model
// shared by many 3D sprites, each drawing its lists, and a text whose
// outline and shadow draw its letters again, under many cameras.
#include <string>

#include "3d/K3bWriter.h"
#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

// A grid of 100 x 100 squares, 20,000 triangles over 10,201 vertices, 200
// units a side around the origin.
std::string writeGridModel(const std::string& folder) {
  constexpr int kSide = 100;
  k3b_fixture::Mesh mesh;
  mesh.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"}};
  for (int y = 0; y <= kSide; ++y) {
    for (int x = 0; x <= kSide; ++x) {
      mesh.vertices.insert(mesh.vertices.end(), {2.0f * x - kSide, 2.0f * y - kSide, 0.0f});
    }
  }
  k3b_fixture::Part part{"grid", {}, {-kSide, -kSide, 0, kSide, kSide, 0}};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const auto corner = static_cast<uint16_t>(y * (kSide + 1) + x);
      const auto above = static_cast<uint16_t>(corner + kSide + 1);
      part.indices.insert(part.indices.end(), {corner, static_cast<uint16_t>(corner + 1), above, above,
                                               static_cast<uint16_t>(corner + 1), static_cast<uint16_t>(above + 1)});
    }
  }
  mesh.parts = {part};
  k3b_fixture::Model model;
  model.meshes = {mesh};
  model.materials = {{"m", {}}};
  model.nodes = {{"grid", false, k3b_fixture::identityMatrix(), {{"grid", "m", {}}}, {}}};
  return write(folder + "/grid.k3b", k3b_fixture::K3bWriter::write(model));
}

// `sprites` Sprite3Ds of the grid, then `cameras` cameras.
std::string gridSprites(const std::string& folder, int sprites, int cameras) {
  const std::string model = writeGridModel(folder);
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < sprites; ++i) {
    ksbwriter::TreeNode sprite3D = node("Sprite3D", "grid");
    ksbwriter::Sprite3DTable table;
    table.node3D = seenNode3D();
    table.fileData = ksbwriter::Resource{model, "", 0};
    sprite3D.classTable = ksbwriter::sprite3DTable(table);
    root.children.push_back(sprite3D);
  }
  for (int i = 0; i < cameras; ++i) root.children.push_back(userCamera());
  return writeKsb(folder + "/grids.ksb", root);
}

}  // namespace

std::string sharedModelSprites(const std::string& folder) { return gridSprites(folder, 300, 0); }

std::string sharedModelUnderCameras(const std::string& folder) { return gridSprites(folder, 100, 10); }

std::string camerasOverOutlinedText(const std::string& folder) {
  ksbwriter::TextTable table;
  table.fontResource = ksbwriter::Resource{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "", 0};
  table.fontSize = 12;
  table.text = std::string(1000, 'a');
  table.outlineEnabled = true;
  table.outlineColor = flatbuffers::Color(255, 0, 0, 0);
  table.outlineSize = 2;
  table.shadowEnabled = true;
  ksbwriter::TreeNode text = node("Text", "text");
  text.classTable = ksbwriter::textTable(table);
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(text);
  for (int i = 0; i < 250; ++i) root.children.push_back(userCamera());
  return writeKsb(folder + "/cameras.ksb", root);
}

}  // namespace hostile_loads

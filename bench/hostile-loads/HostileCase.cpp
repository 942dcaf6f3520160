/*
 * Writes the files of the first ten hostile cases and keeps the table of every case. Each entry
 * pairs a name and description with the Loader that opens the case, a flag, the writer that makes
 * its files and the counts of its flat counterpart. Each writer takes an existing folder, fills it
 * through the CaseFiles helpers and returns the path of the top file it wrote, which is what the
 * loader then opens. hostileCases builds the table once, on its first call. findHostileCase
 * searches that table by name, and flatCase gives the writerless entry that the caller sizes for
 * each case through flatLayout.
 */
#include "HostileCase.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "3d/K3bWriter.h"
#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

// A single triangle: one mesh, one part, one material, one node.
k3b_fixture::Model triangleModel() {
  k3b_fixture::Mesh mesh;
  // One attribute of three GL_FLOAT components, so the nine floats below are three vertices:
  // (0,0,0), (1,0,0) and (0,1,0).
  mesh.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"}};
  mesh.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Part p draws those three vertices once; its six numbers run from (0,0,0) to (1,1,0), a box
  // around the triangle, laid out as the grid model's bounds are.
  mesh.parts = {{"p", {0, 1, 2}, {0, 0, 0, 1, 1, 0}}};
  k3b_fixture::Model model;
  model.meshes = {mesh};
  model.materials = {{"m", {}}};
  // Node t shows part p in material m, naming both by the ids given above; animationTracks clears
  // these nodes and builds its own, so only the mesh and material carry over there.
  model.nodes = {{"t", false, k3b_fixture::identityMatrix(), {{"p", "m", {}}}, {}}};
  return model;
}

// --- the cases ---------------------------------------------------------------

// Each label is rendered at the widget's size, 4096 × 4096.
std::string textWidgets(const std::string& folder) {
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < 16; ++i) {
    ksbwriter::TreeNode text = node("Text", "text");
    // 4096 × 4096 is 16,777,216 pixels a label, so the 16 Texts ask for 2^28 pixels between them,
    // all to show the single letter A.
    text.options.size = flatbuffers::SizeData(4096, 4096);
    ksbwriter::TextTable table;
    table.text = std::string("A");
    // Custom size is what ties the label's rendering to the 4096 × 4096 node size set above rather
    // than to its one letter.
    table.isCustomSize = true;
    text.classTable = ksbwriter::textTable(table);
    root.children.push_back(text);
  }
  // The .ksb holds the root and its 16 Texts, 17 nodes in all.
  return writeKsb(folder + "/texts.ksb", root);
}

// Every model renderer loads its quota of models at its first draw.
std::string entityQuotas(const std::string& folder) {
  write(folder + "/model.k3b", k3b_fixture::K3bWriter::write(triangleModel()));
  const std::string mesh = folder + "/model.mesh";
  // repeat joins 15 techniques, each named by the index repeat passes, with a visual quota of
  // 16,000, its own Point emitter and an Entity renderer naming the same mesh path: 15 × 16,000 =
  // 240,000 model instances asked for by a script of a few kilobytes.
  const std::string script = write(folder + "/models.pu", "system models {\n" + repeat(15, [&mesh](int t) {
    return " technique t" + n(t) + " {\n  visual_particle_quota 16000\n  renderer Entity { mesh_name " + mesh +
           " }\n  emitter Point e" + n(t) + " { emission_rate 1000 }\n }\n";
  }) + "}\n");
  ksbwriter::TreeNode root = node("Node", "root");
  // All 15 techniques sit in one Particle3D, so the whole cost hangs on a single node of the .ksb.
  root.children.push_back(particle3D(script));
  return writeKsb(folder + "/models.ksb", root);
}

// The same through emitted techniques: each clone carries a model renderer
// that loads its own quota.
std::string entityEmitted(const std::string& folder) {
  write(folder + "/model.k3b", k3b_fixture::K3bWriter::write(triangleModel()));
  // The launcher's Point emitter emits technique particles of carried, and its
  // emitted_technique_quota caps the clones of carried at 15; each clone brings its own Entity
  // renderer of quota 16,000, the same 240,000 as entityQuotas, reached through clones rather than
  // declared techniques.
  const std::string script = write(
      folder + "/emitted.pu",
      "system emitted {\n technique launcher {\n  visual_particle_quota 15\n  emitted_technique_quota 15\n"
      "  emitter Point e {\n   emission_rate 1000\n   emits technique_particle carried\n  }\n }\n"
      " technique carried {\n  visual_particle_quota 16000\n  renderer Entity { mesh_name " +
          folder + "/model.mesh }\n  emitter Point c { emission_rate 1000 }\n }\n}\n");
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(particle3D(script));
  return writeKsb(folder + "/emitted.ksb", root);
}

// 40 systems, each building 1,000 clones of a technique of 100 affectors.
std::string cloneAffectors(const std::string& folder) {
  // The launcher may hold 1,000 emitted clones of carried, and carried declares 100 Scale
  // affectors, so one system asks for 100,000 affectors; carried's visual quota of 1 keeps its
  // particles few beside them.
  const std::string script = write(
      folder + "/clones.pu",
      "system clones {\n technique launcher {\n  visual_particle_quota 10\n  emitted_technique_quota 1000\n"
      "  emitter Point e {\n   emission_rate 10\n   emits technique_particle carried\n  }\n }\n"
      " technique carried {\n  visual_particle_quota 1\n" +
          repeat(100, [](int a) { return "  affector Scale s" + n(a) + " { xyz_scale 1 }\n"; }) + " }\n}\n");
  ksbwriter::TreeNode root = node("Node", "root");
  // The script is written once and named by 40 Particle3D nodes: 40 × 100,000 = 4,000,000
  // affectors across the .ksb.
  for (int i = 0; i < 40; ++i) root.children.push_back(particle3D(script));
  return writeKsb(folder + "/clones.ksb", root);
}

// A model of 16,000 nodes (250 groups of 64) playing an animation of
// 100,000 tracks, none naming a bone: the first 16,000 name the nodes. Its
// frames animate every node, so its flat layout has as many nodes.
std::string animationTracks(const std::string& folder) {
  constexpr int kNodes = 16000;
  constexpr int kTracks = 100000;
  k3b_fixture::Model model = triangleModel();
  // Drop triangleModel's single node t; its mesh and material stay for the first group below to
  // draw.
  model.nodes.clear();
  // made counts nodes as their ids are taken, so ids run n0 to n15999: each pass takes one group
  // id, then up to 63 leaf ids, 64 nodes a group, and 16,000 / 64 = 250 groups.
  for (int made = 0; made < kNodes;) {
    k3b_fixture::Node group;
    group.id = "n" + n(made++);
    // made is 1 only right after the first group's id is taken, so n0 alone carries the triangle
    // and the other 15,999 nodes draw nothing.
    if (made == 1) group.parts = {{"p", "m", {}}};
    // The made < kNodes test cuts the last group short when kNodes is not a multiple of 64; at
    // 16,000 every group is full.
    for (int i = 0; i < 63 && made < kNodes; ++i) {
      k3b_fixture::Node leaf;
      leaf.id = "n" + n(made++);
      group.children.push_back(leaf);
    }
    model.nodes.push_back(group);
  }
  k3b_fixture::Animation animation;
  animation.id = "take";
  animation.totalTime = 1.0f;
  // Every track holds one key at time 0 with the same values, so all 100,000 tracks cost alike.
  for (int t = 0; t < kTracks; ++t) {
    k3b_fixture::Key key{0.0f, 4, {0, 0, 0, 1}, {1, 1, 1}, {1, 0, 0}};
    // Track t names node n<t>: tracks n0 to n15999 find their nodes, and the 84,000 after them
    // name nothing in the model.
    animation.tracks.push_back({"n" + n(t), {key}});
  }
  model.animations = {animation};
  // write answers the path it wrote, which the Sprite3D's fileData names below.
  const std::string file = write(folder + "/tracks.k3b", k3b_fixture::K3bWriter::write(model));
  ksbwriter::TreeNode root = node("Node", "root");
  ksbwriter::TreeNode sprite3D = node("Sprite3D", "model");
  ksbwriter::Sprite3DTable table;
  table.node3D = seenNode3D();
  table.fileData = ksbwriter::Resource{file, "", 0};
  // The Sprite3D plays the model's animation, so the 100,000 tracks are run on its frames and not
  // only read.
  table.runAction3D = true;
  sprite3D.classTable = ksbwriter::sprite3DTable(table);
  root.children.push_back(sprite3D);
  return writeKsb(folder + "/tracks.ksb", root);
}

// Splices options and children in as raw JSON text: options must be an object and children nodes
// already joined by commas with none trailing, or the layout is not valid JSON.
std::string jsonNode(const std::string& className, const std::string& options, const std::string& children = "") {
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": [)" + children + "]}";
}

// Wraps a tree as the nodeTree of a JSON layout with an empty kiteVersion, ending in a newline.
std::string jsonLayout(const std::string& nodeTree) {
  return R"({"kiteVersion": "", "nodeTree": )" + nodeTree + "}\n";
}

// A bitmap font of the printable ASCII letters, 16 × 16 cells on a 256²
// page.
std::string bitmapFont() {
  // The page line names page.png by a bare file name; bitmapFontLayouts writes that picture beside
  // the font.
  std::string font =
      "info face=\"box\" size=16 padding=0,0,0,0 spacing=1,1\n"
      "common lineHeight=16 base=13 scaleW=256 scaleH=256 pages=1 packed=0\n"
      "page id=0 file=\"page.png\"\nchars count=95\n";
  for (int i = 0; i < 95; ++i) {
    // Character ids 32 to 126 fill a 16-wide grid row by row: A (id 65) is i = 33, at x = 16, y =
    // 32; the 95 cells take rows 0 to 5, well inside the 256² page, each a 15² glyph in a 16-pixel
    // cell.
    font += "char id=" + n(32 + i) + " x=" + n(i % 16 * 16) + " y=" + n(i / 16 * 16) +
            " width=15 height=15 xoffset=0 yoffset=0 xadvance=16 page=0 chnl=15\n";
  }
  return font;
}

// 10 references to a layout of 2,180 bitmap-font texts, then one picture
// of 4096².
std::string bitmapFontLayouts(const std::string& folder) {
  // The font and its page are written into the same folder as top.json, and the text nodes name
  // f.fnt by that bare name.
  writePng(folder + "/page.png", 256, 256);
  write(folder + "/f.fnt", bitmapFont());
  writePng(folder + "/big.png", 4096, 4096);
  // One TextBMFont node, its options naming f.fnt and its text, repeated 2,180 times below.
  const std::string text =
      jsonNode("TextBMFont", R"({"classname": "TextBMFont", "fileNameData": {"path": "f.fnt", "resourceType": 0},)"
                             R"( "text": "Fnt Text Label"})");
  std::string texts;
  // The separator goes before every text but the first, keeping the children list valid JSON.
  for (int i = 0; i < 2180; ++i) texts += (i == 0 ? "" : ", ") + text;
  // The leaf layout is written once; write answers its full path, which each SubGraph names.
  const std::string leaf = write(folder + "/texts.json", jsonLayout(jsonNode("Node", "{}", texts)));
  std::string children;
  // Ten SubGraphs of the leaf make 10 × 2,180 = 21,800 TextBMFonts; each takes a trailing comma
  // because the Sprite always follows, last in the tree, so the 4096² picture comes after every
  // text.
  for (int i = 0; i < 10; ++i) children += jsonNode("SubGraph", R"({"fileName": ")" + leaf + "\"}") + ", ";
  children += jsonNode("Sprite", R"({"fileName": "big.png"})");
  return write(folder + "/top.json", jsonLayout(jsonNode("Node", "{}", children)));
}

// 128 references to a layout of 128 text fields.
std::string textFields(const std::string& folder) {
  // The leaf's root is a Node of its own, holding 128 TextFields of 100 × 30 with default tables.
  ksbwriter::TreeNode fields = node("Node", "fields");
  for (int i = 0; i < 128; ++i) {
    ksbwriter::TreeNode field = node("TextField", "field");
    field.options.size = flatbuffers::SizeData(100, 30);
    field.classTable = ksbwriter::textFieldTable({});
    fields.children.push_back(field);
  }
  // Written once, then named by 128 project nodes: 128 × 128 = 16,384 TextFields from two small
  // files.
  const std::string leaf = writeKsb(folder + "/fields.ksb", fields);
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < 128; ++i) root.children.push_back(projectNode(leaf));
  return writeKsb(folder + "/top.ksb", root);
}

// Two pictures of 4096² fill the pixel budget (2^25); 256² and 4² more
// pass it by 65,552 pixels.
std::string pixelsPastBudget(const std::string& folder) {
  // a.png and b.png are each 4096² = 16,777,216 pixels, 2^25 together, filling the budget exactly;
  // c.png (65,536) and d.png (16) are what pass it.
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(sprite(writePng(folder + "/a.png", 4096, 4096)));
  root.children.push_back(sprite(writePng(folder + "/b.png", 4096, 4096)));
  root.children.push_back(sprite(writePng(folder + "/c.png", 256, 256)));
  root.children.push_back(sprite(writePng(folder + "/d.png", 4, 4)));
  return writeKsb(folder + "/pictures.ksb", root);
}

// A skeleton of 16 slots, each showing a region of its own page of 4096².
std::string rigAtlas(const std::string& folder) {
  std::string atlas;
  std::string slots;
  std::string skin;
  // One pass builds the three texts together: page p<i>.png with its one region r<i> in the atlas,
  // slot s<i> on the root bone showing r<i>, and the default skin's entry giving r<i> its 64 × 64
  // size; 16 pages of 4096² are 2^28 pixels behind a 64 × 64 skeleton.
  for (int i = 0; i < 16; ++i) {
    writePng(folder + "/p" + n(i) + ".png", 4096, 4096);
    // Each page opens with a blank line, which sets it apart from the page before in the atlas
    // text; its region uses only the 64² corner at 0, 0.
    atlas += "\np" + n(i) + ".png\nsize: 4096,4096\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr" + n(i) +
             "\n  rotate: false\n  xy: 0, 0\n  size: 64, 64\n  orig: 64, 64\n  offset: 0, 0\n  index: -1\n";
    // Only the first slot and the first skin entry go without a leading comma, keeping both JSON
    // lists valid.
    slots += std::string(i == 0 ? "" : ",\n") + R"(  { "name": "s)" + n(i) + R"(", "bone": "root", "attachment": "r)" +
             n(i) + "\" }";
    skin += std::string(i == 0 ? "" : ",\n") + R"(    "s)" + n(i) + R"(": { "r)" + n(i) +
            R"(": { "width": 64, "height": 64 } })";
  }
  write(folder + "/rig.atlas", atlas);
  // The answer is the skeleton JSON; rig.atlas lies beside it under the same base name.
  return write(folder + "/rig.json", "{\n\"skeleton\": { \"width\": 64, \"height\": 64 },\n"
                                     "\"bones\": [ { \"name\": \"root\" } ],\n\"slots\": [\n" +
                                         slots + "\n],\n\"skins\": {\n  \"default\": {\n" + skin + "\n  }\n}\n}\n");
}

// A small picture, then two of 4096²: the second passes the pixel budget.
std::string secondBigPicture(const std::string& folder) {
  // 16² = 256 pixels, then first.png's 16,777,216 make 16,777,472, and second.png brings
  // 33,554,688, 256 past the 2^25 budget: the small picture is what tips the second big one over.
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(sprite(writePng(folder + "/small.png", 16, 16)));
  root.children.push_back(sprite(writePng(folder + "/first.png", 4096, 4096)));
  root.children.push_back(sprite(writePng(folder + "/second.png", 4096, 4096)));
  return writeKsb(folder + "/pictures.ksb", root);
}

}  // namespace

const std::vector<HostileCase>& hostileCases() {
  // A function-local static, so the table is built on the first call only and, under C++11, once
  // even when threads race; the first ten writers are in this file, the rest are declared in
  // CaseWriters.h. The braces after each writer give the case's flat counterpart; entries opened
  // with Loader::QUEUED_PICTURES, TMX_MAP or MAP_TEXT_IN_LOAD add one more number equal to the
  // count of pictures or layers their description gives, such as 16 for the 16 queued PNGs or
  // 1,024 for the map of 1,024 layers.
  static const std::vector<HostileCase> cases = {
      {"text-4096", "16 Text widgets of custom size 4096 x 4096 (system font, \"A\") in a .ksb", Loader::SCENE, false,
       &textWidgets, {0, 17}},
      {"entity-quota", "one Particle3D: 15 techniques, each an Entity renderer of quota 16,000 naming a tiny model",
       Loader::SCENE, false, &entityQuotas, {0, 2}},
      {"entity-emitted", "one Particle3D: 15 emitted clones of a technique with an Entity renderer of quota 16,000",
       Loader::SCENE, false, &entityEmitted, {0, 2}},
      {"clone-affectors", "40 Particle3D nodes whose technique emits 1,000 clones of one with 100 affectors",
       Loader::SCENE, false, &cloneAffectors, {0, 41}},
      {"anim-tracks", "one Sprite3D playing 100,000 tracks naming no bone on a model of 16,000 nodes", Loader::SCENE,
       false, &animationTracks, {0, 16002}},
      {"bmfont-json", "21,800 TextBMFonts over nested JSON layouts, then one 4096^2 picture", Loader::SCENE, false,
       &bitmapFontLayouts, {1, 21811}},
      {"textfields", "16,384 TextFields (128 .ksb references to 128 each)", Loader::SCENE, false, &textFields,
       {0, 16513}},
      {"pixels-65552", "a layout whose pictures pass the pixel budget by 65,552 pixels", Loader::SCENE, true,
       &pixelsPastBudget, {4, 1}},
      {"rig-atlas", "a rig whose atlas names 16 pictures of 4096^2", Loader::RIG, true, &rigAtlas, {16, 1, 64}},
      {"second-4096", "a layout past the pixel budget by a second 4096^2 picture", Loader::SCENE, true,
       &secondBigPicture, {3, 1}},
      {"tiff-deep", "a 4096^2 TIFF, RGB + 13 extra 16-bit samples in one deflate strip, in a .ksb", Loader::SCENE,
       true, &deepTiffLayout, {1, 1, 4096}},
      {"tiff-wide", "a 2048^2 TIFF, RGB + 61 extra 16-bit samples in one deflate strip, in a .ksb", Loader::SCENE,
       true, &wideTiffLayout, {1, 1, 2048}},
      {"tiff-sprite", "the 4096^2 TIFF of 16 samples opened on its own with Sprite::create", Loader::PICTURE, true,
       &deepTiffAlone, {1, 1, 4096}},
      {"jpeg-scans", "a 4096^2 progressive JPEG of 2,090 scans (one bit of one coefficient each), in a .ksb",
       Loader::SCENE, true, &scannedJpegLayout, {1, 1, 4096}},
      {"jpeg-scans-2", "two such JPEGs in one .ksb", Loader::SCENE, true, &twoScannedJpegsLayout, {2, 1, 4096}},
      {"png-queued", "16 one-bit 4096^2 PNGs queued with TextureCache::addImageAsync", Loader::QUEUED_PICTURES, true,
       &queuedOneBitPngs, {16, 1, 4096}, 16},
      {"tiff-tags", "a 64^2 TIFF with 2,000 private tags of 1 MiB, all naming the same megabyte, in a .ksb",
       Loader::SCENE, true, &sharedTagsTiffLayout, {1, 1, 64}},
      {"png-trailing", "a 64^2 PNG whose image stream goes on with 1 GiB of zeros after its last row, in a .ksb",
       Loader::SCENE, true, &trailingZerosPngLayout, {1, 1, 64}},
      {"png-blocks", "a 64^2 PNG whose image stream opens with 60 MiB of empty deflate blocks, in a .ksb",
       Loader::SCENE, true, &emptyBlocksPngLayout, {1, 1, 64}},
      {"png-blocks-sprite", "that PNG opened on its own with Sprite::create", Loader::PICTURE, true,
       &emptyBlocksPngAlone, {1, 1, 64}},
      {"png-blocks-queued", "that PNG queued with TextureCache::addImageAsync", Loader::QUEUED_PICTURES, true,
       &emptyBlocksPngQueued, {1, 1, 64}, 1},
      {"png-blocks-gz", "that PNG gzip-wrapped, in a .ksb", Loader::SCENE, true, &wrappedEmptyBlocksPngLayout,
       {1, 1, 64}},
      {"png-blocks-gz-sprite", "the gzip-wrapped PNG opened on its own with Sprite::create", Loader::PICTURE, true,
       &wrappedEmptyBlocksPngAlone, {1, 1, 64}},
      {"png-blocks-gz-queued", "the gzip-wrapped PNG queued with TextureCache::addImageAsync",
       Loader::QUEUED_PICTURES, true, &wrappedEmptyBlocksPngQueued, {1, 1, 64}, 1},
      {"png-chunks", "a 64^2 PNG of 2,000,000 empty IDAT chunks before its rows, in a .ksb", Loader::SCENE, true,
       &idatChunksPngLayout, {1, 1, 64}},
      {"png-chunks-sprite", "that PNG opened on its own with Sprite::create", Loader::PICTURE, true,
       &idatChunksPngAlone, {1, 1, 64}},
      {"png-chunks-queued", "that PNG queued with TextureCache::addImageAsync", Loader::QUEUED_PICTURES, true,
       &idatChunksPngQueued, {1, 1, 64}, 1},
      {"webp-groups", "a lossless 4096^2 WebP whose entropy image names 65,536 prefix-code groups, in a .ksb",
       Loader::SCENE, true, &prefixGroupsWebpLayout, {1, 1, 4096}},
      {"webp-groups-1024", "the same at 1024^2", Loader::SCENE, true, &smallPrefixGroupsWebpLayout, {1, 1, 1024}},
      {"tiff-deflate", "a 64^2 TIFF whose 64 strips all name one zlib stream opening with 1 MiB of empty deflate "
       "blocks, in a .ksb", Loader::SCENE, true, &deflateStripsTiffLayout, {1, 1, 64}},
      {"tiff-deflate-alone", "that TIFF opened with Sprite::create", Loader::PICTURE, true, &deflateStripsTiffAlone,
       {1, 1, 64}},
      {"tiff-deflate-queued", "that TIFF queued", Loader::QUEUED_PICTURES, true, &deflateStripsTiffQueued, {1, 1, 64}, 1},
      {"tiff-tiles", "the same stream named by the 256 tiles of 16^2 of a 256^2 TIFF, in a .ksb", Loader::SCENE, true,
       &deflateTilesTiffLayout, {1, 1, 256}},
      {"tiff-tiles-alone", "that TIFF opened with Sprite::create", Loader::PICTURE, true, &deflateTilesTiffAlone,
       {1, 1, 256}},
      {"tiff-tiles-queued", "that TIFF queued", Loader::QUEUED_PICTURES, true, &deflateTilesTiffQueued, {1, 1, 256}, 1},
      {"tiff-1024", "the same stream named by the 1,024 strips of a 64 x 1024 TIFF, in a .ksb", Loader::SCENE, true,
       &deflate1024TiffLayout, {1, 1, 64}},
      {"tiff-1024-alone", "that TIFF opened with Sprite::create", Loader::PICTURE, true, &deflate1024TiffAlone,
       {1, 1, 64}},
      {"tiff-1024-queued", "that TIFF queued", Loader::QUEUED_PICTURES, true, &deflate1024TiffQueued, {1, 1, 64}, 1},
      {"tiff-lzw", "a 64 x 4096 TIFF whose 4,096 strips name one LZW stream opening with 1 MiB of clear codes, in a "
       ".ksb", Loader::SCENE, true, &lzwClearTiffLayout, {1, 1, 64}},
      {"tiff-lzw-alone", "that TIFF opened with Sprite::create", Loader::PICTURE, true, &lzwClearTiffAlone, {1, 1, 64}},
      {"tiff-lzw-queued", "that TIFF queued", Loader::QUEUED_PICTURES, true, &lzwClearTiffQueued, {1, 1, 64}, 1},
      {"tiff-packbits", "the same with one PackBits stream opening with 1 MiB of no-ops, in a .ksb", Loader::SCENE,
       true, &packBitsNoOpTiffLayout, {1, 1, 64}},
      {"tiff-packbits-alone", "that TIFF opened with Sprite::create", Loader::PICTURE, true, &packBitsNoOpTiffAlone,
       {1, 1, 64}},
      {"tiff-packbits-queued", "that TIFF queued", Loader::QUEUED_PICTURES, true, &packBitsNoOpTiffQueued,
       {1, 1, 64}, 1},
      {"jpeg-noise", "a valid 4096^2 JPEG of noise at quality 100 (33 MB) opened with Sprite::create",
       Loader::PICTURE, true, &noiseJpegAlone, {1, 1, 4096}},
      {"apng-noise", "a valid 4096^2 animated PNG of noise (33 MB) opened with Sprite::create", Loader::PICTURE, true,
       &noiseApngAlone, {1, 1, 4096}},
      {"p3d-spheres", "a Particle3D in a .ksb, its technique emitting 1,000 clones of one with a Sphere renderer of "
       "quota 40", Loader::SCENE, false, &sphereClonesLayout, {0, 1003}},
      {"p3d-script", "that particle script opened on its own into a new system", Loader::PARTICLE3D, false,
       &sphereClonesScript, {0, 1002}},
      {"p3d-spheres-3", "3 such Particle3D nodes in one .ksb", Loader::SCENE, false, &threeSphereClonesLayout,
       {0, 3007}},
      {"p3d-past-100", "a particle script whose eleventh technique asks for 100 emitted techniques when 90 are left",
       Loader::PARTICLE3D, false, &techniquePastEmittedBudget, {0, 923}},
      {"p3d-100x100", "a particle script of 100 emitted techniques each emitting 100 with a Sphere renderer of "
       "quota 40", Loader::PARTICLE3D, false, &nestedSphereClones, {0, 10104}},
      {"p3d-boxes", "a Particle3D in a .ksb, its technique emitting 1,000 clones of one with a Box renderer of quota "
       "200", Loader::SCENE, false, &boxClonesLayout, {0, 1003}},
      {"tmx-4", "a TMX map opened with TMXTiledMap::create: 4 layers, each with its own 4096^2 tileset",
       Loader::TMX_MAP, true, &fourTilesetMap, {1024, 5, 64}, 4},
      {"tmx-8", "the same with 8 layers", Loader::TMX_MAP, true, &eightTilesetMap, {2048, 9, 64}, 8},
      {"tmx-padded-zlib", "a 16 x 16 TMX map whose layer's zlib data opens with 45 MiB of empty deflate blocks",
       Loader::TMX_MAP, false, &paddedZlibMap, {256, 2, 8}, 1},
      {"tmx-padded-gzip", "the same gzip-wrapped", Loader::TMX_MAP, false, &paddedGzipMap, {256, 2, 8}, 1},
      {"gz-jpeg-blocks", "a gzip-wrapped 64^2 JPEG whose stream gives the picture, then 60 MiB of empty deflate "
       "blocks, in a .ksb", Loader::SCENE, true, &paddedGzipJpegLayout, {1, 1, 64}},
      {"gz-jpeg-blocks-alone", "that wrapper opened with Sprite::create", Loader::PICTURE, true,
       &paddedGzipJpegAlone, {1, 1, 64}},
      {"gz-jpeg-blocks-queued", "that wrapper queued", Loader::QUEUED_PICTURES, true, &paddedGzipJpegQueued,
       {1, 1, 64}, 1},
      {"gz-tiff-blocks", "the same of a 64^2 TIFF, in a .ksb", Loader::SCENE, true, &paddedGzipTiffLayout,
       {1, 1, 64}},
      {"gz-webp-blocks", "the same of a 64^2 lossy WebP, in a .ksb", Loader::SCENE, true, &paddedGzipWebpLayout,
       {1, 1, 64}},
      {"ktz-jpeg-blocks", "the JPEG's KTZ form, in a .ksb", Loader::SCENE, true, &paddedKtzJpegLayout, {1, 1, 64}},
      {"ktz-jpeg-blocks-queued", "the KTZ form queued", Loader::QUEUED_PICTURES, true, &paddedKtzJpegQueued,
       {1, 1, 64}, 1},
      {"plist-picture-blocks", "a 2D Particle node in a .ksb whose list's embedded picture opens with 30 MiB of "
       "empty deflate blocks", Loader::SCENE, false, &paddedEmbeddedPictureLayout, {1, 2, 64}},
      {"armature-padded", "a .ksb ArmatureNode naming a 63 MB binary armature export, one bone named by 60 MiB",
       Loader::SCENE_FROM_ITS_FOLDER, false, &paddedArmatureContainerLayout, {0, 3}},
      {"armature-alone-40k", "a 0.7 MB JSON armature export of 40,000 bones read and built outside any load "
       "(addArmatureFileInfo, Armature::create)", Loader::ARMATURE_ALONE, false, &fortyThousandBones, {0, 40001}},
      {"tmx-plain-base64", "a 16 x 16 TMX map whose layer's plain base64 data holds 45 MiB", Loader::TMX_MAP, false,
       &plainBase64Map, {256, 2, 8}, 1},
      {"tmx-plain-base64-ksb", "that map in a .ksb GameMap", Loader::SCENE, false, &plainBase64Layout, {256, 3, 8}},
      {"tmx-plain-base64-text", "that map given as text inside a load (TMXTiledMap::createWithXML)",
       Loader::MAP_TEXT_IN_LOAD, false, &plainBase64MapText, {256, 2, 8}, 1},
      {"plist-picture-data", "the padded particle list given as data inside a load (getValueMapFromData, "
       "initWithDictionary)", Loader::LIST_DATA_IN_LOAD, false, &paddedEmbeddedPictureList, {1, 1, 64}},
      {"plist-honest-data", "a 116 KB particle list embedding a 160^2 picture, given as data inside a load",
       Loader::LIST_DATA_IN_LOAD, false, &honestParticleList, {1, 1, 160}},
      {"armature-scene-30", "30 ArmatureNodes in a .ksb, each its own JSON export of 40 bones and 8 movements "
       "(300-540 KB, 12.6 MB in all)", Loader::SCENE_FROM_ITS_FOLDER, false, &armatureScene, {0, 1231}},
      {"mixed-scene-20", "20 such characters, 100 particle lists of 116 KB (a 160^2 picture embedded) and 40 "
       "nested layouts of 60 nodes in a .ksb", Loader::SCENE_FROM_ITS_FOLDER, false, &mixedScene20, {100, 3261, 160}},
      {"mixed-scene-12", "the same with 12 characters", Loader::SCENE_FROM_ITS_FOLDER, false, &mixedScene12, {100, 2941, 160}},
      {"tmx-1024-layers", "a TMX map of 1,024 layers of 16 x 32 cells of 32^2 tiles, all at one place",
       Loader::TMX_MAP, false, &manyLayersMap, {1024, 2, 512}, 1024},
      {"tmx-1024-layers-ksb", "that map in a .ksb GameMap", Loader::SCENE, false, &manyLayersLayout, {1024, 3, 512}},
      {"tmx-63-layers", "63 such layers, 16 views' fill, against a sprite a cell", Loader::TMX_MAP, false,
       &mostLayersMap, {32256, 2, 32}, 63},
      {"tmx-flat-layer", "the flat map of as many cells: one layer of 512 x 1024 cells of 32^2 tiles",
       Loader::TMX_MAP, false, &flatLayersMap, {1024, 2, 512}, 1},
      {"cameras-map", "200 UserCameras of camera flag 1 over one GameMap of 512 x 512 cells", Loader::SCENE, false,
       &camerasOverMap, {0, 40602}},
      {"cameras-particles", "200 UserCameras over one 2D Particle node of 100,000 particles", Loader::SCENE, false,
       &camerasOverParticles, {0, 40602}},
      {"cameras-letters", "150 UserCameras over one TextAtlas of 200,000 letters", Loader::SCENE, false,
       &camerasOverLetters, {0, 23103}},
      {"model-300", "300 Sprite3Ds of one 20,000-triangle model in a .ksb", Loader::SCENE, false, &sharedModelSprites,
       {300, 2}},
      {"model-cameras", "10 UserCameras over 100 Sprite3Ds of that model", Loader::SCENE, false,
       &sharedModelUnderCameras, {100, 12}},
      {"cameras-outlined", "250 UserCameras over one outlined, shadowed Text of 1,000 letters", Loader::SCENE, false,
       &camerasOverOutlinedText, {1000, 252}},
      {"cameras-100", "100 UserCameras of camera flag 1 over 10,000 sprites (100 references to 100) in a .ksb",
       Loader::SCENE, false, &camerasOver10000Sprites, {10000, 201}},
      {"cameras-400", "400 UserCameras of camera flag 1 over the same 10,000 sprites", Loader::SCENE, false,
       &manyCamerasOver10000Sprites, {10000, 501}},
      {"skeletons-250", "a chain of 250 SkeletonNodes, each nested in the one before, each skinned by 60 sprites",
       Loader::SCENE, false, &skeletonChain, {15000, 500}},
      {"skeletons-1000", "the same chain 1,000 deep", Loader::SCENE, false, &deepSkeletonChain, {60000, 2000}},
      {"node-chain", "a chain of 1,000 nested Nodes, each holding 60 sprites, its timeline tweening every node's alpha",
       Loader::SCENE_WITH_TIMELINE, false, &nodeChainWithAlphaTimeline, {60000, 2000}},
      {"armature-chain", "the same chain of 1,000 ArmatureNodes, each drawing the next",
       Loader::SCENE_WITH_TIMELINE, false, &armatureChainWithAlphaTimeline, {60000, 2000}},
      {"ttf-composite", "a 6 KB TrueType font whose letters are 300 glyphs of 300 of 300 empty ones, a label of 'A'",
       Loader::LABEL, false, &compositeFontAlone, {0, 2}},
      {"ttf-composite-26", "that font in a .ksb Text of the 26 letters", Loader::SCENE, false, &compositeFontLayout,
       {0, 2}},
      {"ttf-composite-sys", "the same Text naming the font by family, its folder among the system's fonts",
       Loader::SCENE_WITH_FONT_FOLDER, false, &compositeFontByName, {0, 2}},
      {"sys-uncovered", "a system-font Text of 100,000 distinct private-use characters no font covers, in a .ksb",
       Loader::SCENE, false, &uncoveredCharactersLayout, {0, 2}},
      {"fnt-pairs", "a 60 MB binary bitmap font of 6,000,000 kerning pairs, a label of 'A'", Loader::LABEL, false,
       &kerningPairsAlone, {0, 2}},
      {"fnt-pairs-ksb", "that font in a .ksb TextBMFont", Loader::SCENE, false, &kerningPairsLayout, {0, 2}},
      {"fnt-chars", "a 60 MB binary bitmap font of 3,000,000 letters, a label of 'A'", Loader::LABEL, false,
       &bitmapCharsAlone, {0, 2}},
      {"fnt-chars-ksb", "that font in a .ksb TextBMFont", Loader::SCENE, false, &bitmapCharsLayout, {0, 2}},
      {"plist-deep", "a .ksb Particle naming a list of dicts nested 100,000 deep", Loader::SCENE, false,
       &deepParticleListLayout, {0, 2}},
      {"jpeg-arith-4", "four arithmetic-coded 2100^2 JPEGs of noise (6.5 MB each), each within its weight, in a .ksb",
       Loader::SCENE, true, &fourArithmeticJpegsLayout, {4, 1, 2100}},
      {"jpeg-arith-mem-5", "five arithmetic-coded 2400^2 JPEGs of noise (8.5 MB each) given from memory in one load",
       Loader::PICTURES_IN_MEMORY, false, &fiveArithmeticJpegsInMemory, {5, 1, 2400}},
      {"honest-png-ksb", "a 4096^2 PNG of RGB noise (50 MB), in a .ksb", Loader::SCENE, true, &honestPngLayout,
       {1, 1, 4096}},
      {"honest-jpeg-ksb", "a 4096^2 JPEG of noise at quality 95, colour at full resolution, in a .ksb", Loader::SCENE,
       true, &honestJpegLayout, {1, 1, 4096}},
      {"honest-png-gz-ksb", "that PNG gzip-wrapped, in a .ksb", Loader::SCENE, true, &honestWrappedPngLayout,
       {1, 1, 4096}},
      {"tga-4096-ksb", "a 4096^2 32-bit TGA with its footer (67,108,908 bytes), in a .ksb", Loader::SCENE, true,
       &largestTgaLayout, {1, 1, 4096}},
      {"tga-4096-sprite", "that TGA opened with Sprite::create", Loader::PICTURE, true, &largestTgaAlone,
       {1, 1, 4096}},
      {"tiff-icc-sprite", "a 512^2 TIFF carrying a 3 MB colour profile, opened with Sprite::create", Loader::PICTURE,
       true, &profileTiffAlone, {1, 1, 512}},
      {"ttf-points", "a .ksb Text of the 2,000 letters of a 20 KB TrueType font, each 255 components of a 120-point "
       "outline", Loader::SCENE, false, &sharedCompositeLayout, {0, 2}},
      {"ttf-points-sys", "the same Text naming the font by family, its folder among the system's fonts",
       Loader::SCENE_WITH_FONT_FOLDER, false, &sharedCompositeByName, {0, 2}},
      {"cff-chain-26", "a .ksb Text of the 26 letters of a 1.2 KB CFF font, each a chain of subroutines 10 deep, "
       "each level calling the next 4 times", Loader::SCENE, false, &cffChainLayout, {0, 2}},
      {"cff-chain-sys", "the same Text naming the font by family, its folder among the system's fonts",
       Loader::SCENE_WITH_FONT_FOLDER, false, &cffChainByName, {0, 2}},
      {"cff-hintmask", "the chain reached through a second hint mask with operands, whose bytes FreeType reads as code",
       Loader::SCENE, false, &cffHintMaskLayout, {0, 2}},
      {"cff-short-table", "the chain in a CFF table longer than the font's table directory gives it", Loader::SCENE,
       false, &cffShortTableLayout, {0, 2}},
      {"cff-cid-ranges", "the chain in a CID-keyed font whose font-dictionary ranges are out of order",
       Loader::SCENE, false, &cffCidRangesLayout, {0, 2}},
      {"cff2-chain", "the chain in a CFF2 font", Loader::SCENE, false, &cff2ChainLayout, {0, 2}},
      {"type1-chain", "the chain in a Type 1 font", Loader::SCENE, false, &type1ChainLayout, {0, 2}},
      {"type1-cut-token", "the chain in a Type 1 font, behind a subroutine that ends in a lone escape byte",
       Loader::SCENE, false, &type1CutTokenLayout, {0, 2}},
      {"cff2-empty-private", "an honest .ksb Text of 26 letters of a CFF2 font whose Private DICT is empty, as font "
       "tools write one without hint values", Loader::SCENE, false, &cff2EmptyPrivateLayout, {0, 2}},
      {"otb-strike", "an honest .ksb Text of 26 letters of a bitmap font file (Terminus, 1-bit strikes)",
       Loader::SCENE, false, &bitmapStrikeLayout, {0, 2}},
      {"cff-points", "a .ksb Text of the 2,000 letters of a 65 MB CFF font, each of 15,600 points", Loader::SCENE,
       false, &cffPointsLayout, {0, 2}},
      {"cff-letters", "a .ksb Text of the 2,000 letters of a 16 MB CFF font, each of 4,000 points", Loader::SCENE,
       false, &cffManyLettersLayout, {0, 2}},
      {"sys-names", "10,000 system-font Texts in a .ksb, each naming a family of its own that no font has",
       Loader::SCENE, false, &manyFamilyNamesLayout, {0, 10001}},
      {"fnt-repeats", "a 160 KB binary bitmap font without pages whose 16,000 kerning keys repeat in 32 bits, "
       "a label of 'A'", Loader::LABEL, false, &repeatedKeysFontAlone, {0, 2}},
      {"fnt-repeats-ksb", "that font in a .ksb TextBMFont", Loader::SCENE, false, &repeatedKeysFontLayout, {0, 2}},
  };
  // A reference to the one static table, so pointers into it, as findHostileCase hands out, stay
  // valid for the program's life.
  return cases;
}

// A linear scan in table order: on a repeated name the first entry wins, and null means no case
// has that name, so callers must check before use.
const HostileCase* findHostileCase(const std::string& name) {
  for (const HostileCase& hostile : hostileCases()) {
    if (name == hostile.name) return &hostile;
  }
  return nullptr;
}

// Kept apart from hostileCases, so findHostileCase never returns it; its null writer and empty
// counterpart leave every count to the caller.
const HostileCase& flatCase() {
  // Written by the caller, sized for each case: see flatLayout.
  static const HostileCase flat = {"flat", "sprites and nodes directly under one root", Loader::SCENE, false, nullptr,
                                   {}, 0};
  return flat;
}

}  // namespace hostile_loads

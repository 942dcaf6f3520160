#pragma once
// Scenes as games ship them, for the honest tests and the load probe
// (bench/hostile-loads): a layout of armature characters, each its own JSON
// export, and one mixing such characters with particle lists that embed
// their picture and with nested layouts. Every file is written into one
// folder and named by its full path.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ArmatureWriter.h"
#include "KsbWriter.h"
#include "base/base64.h"
#include "renderer/ImageFixtures.h"

namespace honest_scenes {

inline std::string writeFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::string();
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written ? path : std::string();
}

inline ksbwriter::TreeNode node(const std::string& className) {
  ksbwriter::TreeNode made;
  made.className = className;
  return made;
}

inline std::string writeLayout(const std::string& path, const std::vector<ksbwriter::TreeNode>& children) {
  ksbwriter::Document layout;
  layout.root = node("Node");
  layout.root->children = children;
  return ksbwriter::writeFile(layout, path) ? path : std::string();
}

constexpr int kCharacterBones = 40;
constexpr int kCharacterMovements = 8;

// A character: 40 bones, each hanging from the one before, and 8
// movements in which every bone has `keys` key frames. Its JSON export is
// about 300 KB at 6 keys and 540 KB at 11.
inline armaturewriter::Export character(const std::string& name, int keys) {
  namespace aw = armaturewriter;
  aw::Armature armature;
  armature.name = name;
  aw::Animation animation;
  animation.name = name;
  for (int b = 0; b < kCharacterBones; ++b) {
    aw::Bone bone;
    bone.name = "bone" + std::to_string(b);
    if (b > 0) bone.parent = "bone" + std::to_string(b - 1);
    bone.x = 4.0f;
    bone.skewX = bone.skewY = 0.01f * float(b % 7);
    armature.bones.push_back(bone);
  }
  for (int m = 0; m < kCharacterMovements; ++m) {
    aw::Movement movement;
    movement.name = "move" + std::to_string(m);
    movement.duration = keys * 4;
    movement.durationTween = keys * 4;
    for (int b = 0; b < kCharacterBones; ++b) {
      aw::MovementBone track;
      track.name = "bone" + std::to_string(b);
      for (int k = 0; k < keys; ++k) {
        aw::Frame frame;
        frame.frameIndex = k * 4;
        frame.duration = 4;
        frame.x = 0.5f * float((k + b) % 9);
        frame.y = 0.25f * float((k * 3 + m) % 11);
        frame.skewX = 0.03125f * float((k + m + b) % 13);
        frame.skewY = -frame.skewX;
        frame.scaleX = 1.0f + 0.0625f * float(k % 3);
        track.frames.push_back(frame);
      }
      movement.bones.push_back(track);
    }
    animation.movements.push_back(movement);
  }
  aw::Export data;
  data.armatures.push_back(armature);
  data.animations.push_back(animation);
  return data;
}

// `count` characters, each its own export of 6 to 11 keys a track (300 to
// 540 KB, 420 on average), and an ArmatureNode playing each; `folder` must
// be among the search paths. Adds the exports' bytes to
// `bytes`.
inline std::vector<ksbwriter::TreeNode> characterNodes(const std::string& folder, int count, size_t* bytes) {
  std::vector<ksbwriter::TreeNode> nodes;
  for (int i = 0; i < count; ++i) {
    const std::string name = "character" + std::to_string(i);
    std::string text;
    std::string error;
    if (!armaturewriter::ArmatureWriter::writeJson(character(name, 6 + i % 6), &text, &error)) std::abort();
    *bytes += text.size();
    ksbwriter::TreeNode armatureNode = node("ArmatureNode");
    ksbwriter::ArmatureNodeTable table;
    // By its name, as a game names its resources: the folder is among the
    // search paths.
    writeFile(folder + "/" + name + ".ExportJson", text);
    table.path = name + ".ExportJson";
    table.currentAnimationName = std::string("move0");
    armatureNode.classTable = ksbwriter::armatureNodeTable(table);
    nodes.push_back(armatureNode);
  }
  return nodes;
}

// `count` particle lists, each embedding its own side x side picture of
// opaque noise (a PNG, gzip-wrapped, as base64 text: about 116 KB a list
// at 160), and a Particle node showing each.
inline std::vector<ksbwriter::TreeNode> particleNodes(const std::string& folder, int count, int side,
                                                      size_t* bytes) {
  std::vector<ksbwriter::TreeNode> nodes;
  for (int i = 0; i < count; ++i) {
    // Colours of noise, opaque.
    image_fixtures::Bytes pixels = image_fixtures::noiseBytes(size_t(side) * size_t(side) * 4, uint32_t(i + 1));
    for (size_t at = 3; at < pixels.size(); at += 4) pixels[at] = 255;
    const image_fixtures::Bytes png = image_fixtures::encodePng(side, side, PNG_COLOR_TYPE_RGBA, 8, pixels);
    const image_fixtures::Bytes packed = image_fixtures::gzipWrap(png);
    char* text = nullptr;
    kite::base64Encode(packed.data(), unsigned(packed.size()), &text);
    if (text == nullptr) std::abort();
    const std::string list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        " <key>maxParticles</key><integer>50</integer>\n <key>duration</key><real>-1</real>\n"
        " <key>particleLifespan</key><real>1</real>\n <key>emitterType</key><integer>0</integer>\n"
        " <key>speed</key><real>40</real>\n"
        " <key>textureFileName</key><string>spark" + std::to_string(i) + ".png</string>\n"
        " <key>textureImageData</key><string>" + std::string(text) + "</string>\n</dict>\n</plist>\n";
    std::free(text);
    *bytes += list.size();
    ksbwriter::TreeNode particle = node("Particle");
    ksbwriter::ParticleTable table;
    table.fileNameData = ksbwriter::Resource{writeFile(folder + "/sparks" + std::to_string(i) + ".plist", list), "", 0};
    particle.classTable = ksbwriter::particleTable(table);
    nodes.push_back(particle);
  }
  return nodes;
}

// `count` nested layouts, each of `children` plain nodes, and a
// ProjectNode naming each.
inline std::vector<ksbwriter::TreeNode> nestedLayoutNodes(const std::string& folder, int count, int children,
                                                          size_t* bytes) {
  std::vector<ksbwriter::TreeNode> nodes;
  for (int i = 0; i < count; ++i) {
    std::vector<ksbwriter::TreeNode> plain;
    for (int c = 0; c < children; ++c) {
      ksbwriter::TreeNode child = node("Node");
      child.options.name = "n" + std::to_string(c);
      plain.push_back(child);
    }
    const std::string path = writeLayout(folder + "/part" + std::to_string(i) + ".ksb", plain);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
      std::fseek(file, 0, SEEK_END);
      *bytes += size_t(std::ftell(file));
      std::fclose(file);
    }
    ksbwriter::TreeNode project = node("ProjectNode");
    ksbwriter::ProjectNodeTable table;
    table.fileName = path;
    project.classTable = ksbwriter::projectNodeTable(table);
    nodes.push_back(project);
  }
  return nodes;
}

// The layout of `characters` characters, `lists` particle lists of
// `side`-pixel pictures and `layouts` nested layouts of `children` nodes;
// `bytes` is what its documents weigh in all.
inline std::string mixedScene(const std::string& folder, int characters, int lists, int side, int layouts,
                              int children, size_t* bytes) {
  std::vector<ksbwriter::TreeNode> all = characterNodes(folder, characters, bytes);
  for (const ksbwriter::TreeNode& made : particleNodes(folder, lists, side, bytes)) all.push_back(made);
  for (const ksbwriter::TreeNode& made : nestedLayoutNodes(folder, layouts, children, bytes)) all.push_back(made);
  return writeLayout(folder + "/scene.ksb", all);
}

}  // namespace honest_scenes

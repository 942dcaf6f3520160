/*
 * Renders each reader record as indented text, with floats printed through %g, so tests compare
 * two reads by comparing strings. LoadedBundle ties a bundle's lifetime to a scratch folder that
 * holds one written file. Per-part ids and boxes, and a skin bone's poses and transforms, print
 * only where their lists reach the index, so lists shorter than their parents are not read past
 * their ends.
 */
#pragma once
// A small model with every kind of section, files written from it, and text
// dumps of the records the readers fill, so two results compare as strings.
#include <cstdio>
#include <string>

#include "3d/Bundle3D.h"
#include "3d/K3bSampleModel.h"
#include "platform/TempDir.h"

namespace model_fixtures {

using namespace k3b_fixture;

// A bundle over one file in a scratch folder.
struct LoadedBundle {
  kite::testing_support::TempDir dir;
  // Created when the struct is built and destroyed in the destructor body, which runs before dir,
  // declared first, is torn down.
  kite::Bundle3D* bundle = kite::Bundle3D::createBundle();
  bool loaded = false;

  // loaded records whether the bundle read the file written under name; the default name carries
  // the binary extension.
  LoadedBundle(const std::string& bytes, const std::string& name = "model.k3b") {
    loaded = bundle->load(dir.write(name, bytes));
  }
  ~LoadedBundle() { kite::Bundle3D::destroyBundle(bundle); }
};

// %g prints the short form, e.g. 1 rather than 1.000000 and 0.5 as 0.5, so equal floats give equal
// text; 32 chars leave room for any float.
inline std::string fmt(float v) {
  char text[32];
  snprintf(text, sizeof(text), "%g", v);
  return text;
}

inline std::string dump(const kite::Mat4& m) {
  std::string out = "[";
  // Every entry of m in storage order, each followed by a space.
  for (float v : m.m) out += fmt(v) + " ";
  return out + "]";
}

inline std::string dump(const kite::AABB& box) {
  return "box(" + fmt(box._min.x) + " " + fmt(box._min.y) + " " + fmt(box._min.z) + " / " + fmt(box._max.x) + " " +
         fmt(box._max.y) + " " + fmt(box._max.z) + ")";
}

inline std::string dump(const kite::MeshDatas& meshes) {
  std::string out;
  for (const kite::MeshData* mesh : meshes.meshDatas) {
    out += "mesh attributes=" + std::to_string(mesh->attributeCount) + " floats=" + std::to_string(mesh->vertexFloatCount) +
           " lists=" + std::to_string(mesh->indexListCount) + "\n";
    for (const kite::MeshVertexAttrib& a : mesh->attributes) {
      out += " attrib " + std::to_string(a.size) + " " + std::to_string(a.type) + " " + std::to_string(a.vertexAttrib) +
             " " + std::to_string(a.attribSizeBytes) + "\n";
    }
    out += " vertices";
    for (float v : mesh->vertices) out += " " + fmt(v);
    out += "\n";
    for (size_t p = 0; p < mesh->indexLists.size(); ++p) {
      // A part with no id prints "-", and a box is printed only when the record has one for that
      // index.
      out += " part " + (p < mesh->partIds.size() ? mesh->partIds[p] : std::string("-")) + ":";
      for (uint16_t i : mesh->indexLists[p]) out += " " + std::to_string(i);
      if (p < mesh->partBoxes.size()) out += " " + dump(mesh->partBoxes[p]);
      out += "\n";
    }
  }
  return out;
}

inline std::string dump(const kite::MaterialData& material) {
  std::string out = "material '" + material.id + "'\n";
  for (const kite::TextureData& t : material.textures) {
    out += " texture '" + t.id + "' '" + t.filename + "' " + std::to_string(t.usage) + " " + std::to_string(t.wrapS) + " " +
           std::to_string(t.wrapT) + "\n";
  }
  return out;
}

inline std::string dump(const kite::MaterialDatas& materials) {
  std::string out;
  for (const kite::MaterialData& material : materials.materials) out += dump(material);
  return out;
}

// Children indent one more space per level; each model line prints every bone name followed by the
// inverse bind pose at the same index.
inline std::string dump(const kite::NodeData* node, int depth = 0) {
  std::string out = std::string(depth, ' ') + "node '" + node->id + "' " + dump(node->transform) + "\n";
  for (const kite::ModelData* model : node->models) {
    out += std::string(depth, ' ') + " model '" + model->partId + "' '" + model->materialId + "'";
    for (size_t b = 0; b < model->boneNames.size(); ++b) out += " " + model->boneNames[b] + dump(model->inverseBindPoses[b]);
    out += "\n";
  }
  for (const kite::NodeData* child : node->children) out += dump(child, depth + 1);
  return out;
}

inline std::string dump(const kite::NodeDatas& nodes) {
  std::string out;
  // Skeleton roots come first, tagged "skeleton", then the plain node roots, each with its whole
  // subtree.
  for (const kite::NodeData* node : nodes.skeletonRoots) out += "skeleton " + dump(node);
  for (const kite::NodeData* node : nodes.nodes) out += dump(node);
  return out;
}

inline std::string dump(const kite::SkinData& skin) {
  std::string out = "root " + std::to_string(skin.rootBoneIndex) + "\n";
  for (size_t i = 0; i < skin.skinBoneNames.size(); ++i) {
    // A pose or transform is appended only when that list is long enough for bone i.
    out += " skin " + skin.skinBoneNames[i] + (i < skin.inverseBindPoses.size() ? dump(skin.inverseBindPoses[i]) : "") +
           (i < skin.skinBoneTransforms.size() ? dump(skin.skinBoneTransforms[i]) : "") + "\n";
  }
  for (size_t j = 0; j < skin.nodeBoneNames.size(); ++j) out += " node " + skin.nodeBoneNames[j] + "\n";
  for (const kite::Mat4& m : skin.nodeBoneTransforms) out += " nodeTransform " + dump(m) + "\n";
  // Each parent bone index, followed by its child indices in stored order.
  for (const auto& link : skin.boneChildren) {
    out += " children of " + std::to_string(link.first) + ":";
    for (int32_t c : link.second) out += " " + std::to_string(c);
    out += "\n";
  }
  return out;
}

inline std::string dump(const kite::Animation3DData& animation) {
  std::string out = "total " + fmt(animation.totalTime) + "\n";
  for (const auto& bone : animation.rotationKeys) {
    out += " rotation " + bone.first + ":";
    for (const auto& key : bone.second) {
      out += " " + fmt(key.time) + "=" + fmt(key.value.x) + "," + fmt(key.value.y) + "," + fmt(key.value.z) + "," +
             fmt(key.value.w);
    }
    out += "\n";
  }
  // Scale and translation keys share the three-component form, so one lambda appends both to out;
  // rotation keys above print four components.
  const auto vec3Keys = [&out](const char* kind, const std::map<std::string, std::vector<kite::Animation3DData::Vec3Key>>& keys) {
    for (const auto& bone : keys) {
      out += std::string(" ") + kind + " " + bone.first + ":";
      for (const auto& key : bone.second) {
        out += " " + fmt(key.time) + "=" + fmt(key.value.x) + "," + fmt(key.value.y) + "," + fmt(key.value.z);
      }
      out += "\n";
    }
  };
  vec3Keys("scale", animation.scaleKeys);
  vec3Keys("translation", animation.translationKeys);
  return out;
}

}  // namespace model_fixtures

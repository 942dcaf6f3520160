/*
 * Clears and frees the plain model records that the readers fill. MeshDatas, NodeData and
 * NodeDatas own the objects behind their pointer lists and delete them on reset and in their
 * destructors. Deleting a node recurses through its children. SkinData numbers skin bones first
 * and node bones after them, and keeps one lazily built name index per list; reset clears these
 * indexes along with the lists.
 */
#include "3d/Bundle3DData.h"

namespace kite {

int32_t MeshData::getStrideBytes() const {
  int32_t stride = 0;
  for (const MeshVertexAttrib& attrib : attributes) stride += attrib.attribSizeBytes;
  return stride;
}

void MeshData::resetData() {
  vertices.clear();
  indexLists.clear();
  partBoxes.clear();
  attributes.clear();
  vertexFloatCount = 0;
  indexListCount = 0;
  attributeCount = 0;
}

void MeshDatas::resetData() {
  for (MeshData* mesh : meshDatas) delete mesh;
  meshDatas.clear();
}

void ModelData::resetData() {
  boneNames.clear();
  inverseBindPoses.clear();
}

NodeData::~NodeData() { NodeData::resetData(); }

void NodeData::resetData() {
  id.clear();
  transform.setIdentity();
  // Each child's destructor resets that child in turn, so this frees the whole subtree below the
  // node.
  for (NodeData* child : children) delete child;
  children.clear();
  for (ModelData* model : models) delete model;
  models.clear();
}

NodeDatas::~NodeDatas() { resetData(); }

void NodeDatas::resetData() {
  for (NodeData* node : skeletonRoots) delete node;
  skeletonRoots.clear();
  for (NodeData* node : nodes) delete node;
  nodes.clear();
}

// Only pointers move, and ownership moves with them. Clearing the other's lists keeps its
// destructor from deleting the same nodes a second time.
void NodeDatas::takeFrom(NodeDatas& other) {
  skeletonRoots.insert(skeletonRoots.end(), other.skeletonRoots.begin(), other.skeletonRoots.end());
  nodes.insert(nodes.end(), other.nodes.begin(), other.nodes.end());
  other.skeletonRoots.clear();
  other.nodes.clear();
}

void SkinData::resetData() {
  skinBoneNames.clear();
  nodeBoneNames.clear();
  inverseBindPoses.clear();
  skinBoneTransforms.clear();
  nodeBoneTransforms.clear();
  boneChildren.clear();
  rootBoneIndex = -1;
  // The indexes are cleared with the lists, so the next lookup builds them again from the start.
  _skinBoneIndex = NameIndex();
  _nodeBoneIndex = NameIndex();
}

int32_t SkinData::NameIndex::find(const std::vector<std::string>& names, const std::string& name) {
  // Example: the list was {a, b}, so indexed is 2 and lastIndexed is b. The list is then refilled
  // as {c, d, e}. names[1] is d, not b, so the index is dropped and rebuilt.
  if (indexed > names.size() || (indexed > 0 && names[indexed - 1] != lastIndexed)) *this = NameIndex();
  // emplace keeps an existing key, so in {a, b, a} the name a stays at place 0.
  for (; indexed < names.size(); ++indexed) places.emplace(names[indexed], static_cast<int32_t>(indexed));
  if (indexed > 0) lastIndexed = names[indexed - 1];
  const auto found = places.find(name);
  return found == places.end() ? -1 : found->second;
}

int32_t SkinData::findSkinBoneIndex(const std::string& name) const { return _skinBoneIndex.find(skinBoneNames, name); }

void SkinData::addSkinBoneName(const std::string& name) {
  // A name already present is not added again, so each name appears once in the list.
  if (_skinBoneIndex.find(skinBoneNames, name) < 0) skinBoneNames.push_back(name);
}

void SkinData::addNodeBoneName(const std::string& name) {
  if (_nodeBoneIndex.find(nodeBoneNames, name) < 0) nodeBoneNames.push_back(name);
}

int32_t SkinData::findBoneIndex(const std::string& name) const {
  const int32_t skinIndex = _skinBoneIndex.find(skinBoneNames, name);
  if (skinIndex >= 0) return skinIndex;
  const int32_t nodeIndex = _nodeBoneIndex.find(nodeBoneNames, name);
  // Example: skin bones {hip, leg} and node bones {root}. Looking up root gives 2 + 0 = 2.
  return nodeIndex < 0 ? -1 : static_cast<int32_t>(skinBoneNames.size()) + nodeIndex;
}

void Animation3DData::resetData() {
  totalTime = 0.0f;
  translationKeys.clear();
  rotationKeys.clear();
  scaleKeys.clear();
}

}  // namespace kite

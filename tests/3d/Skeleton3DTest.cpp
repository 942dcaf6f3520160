/*
 * Builds skeletons from node record trees and checks bone order, lookup by name, chained world
 * matrices, the blending of animation states on one bone, lazy world updates, and the skin
 * palettes and refusals of MeshSkin. SkeletonRecords owns only the root records, and build hands
 * their pointers to Skeleton3D::create in insertion order. Children reach the tree only through
 * their parent's children list. After each test the fixture clears the current autorelease pool,
 * which releases everything the create calls made during that test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "3d/Bone3D.h"
#include "3d/MeshSkin.h"
#include "3d/Skeleton3D.h"
#include "base/AutoreleasePool.h"

namespace skeleton3d_test {

using kite::Mat4;
using kite::Quaternion;
using kite::Vec3;

// Owns a node record tree for the skeleton to be built from.
struct SkeletonRecords {
  std::vector<std::unique_ptr<kite::NodeData>> roots;

  // The returned pointer stays valid while the struct lives, because unique_ptr keeps the record's
  // address fixed even when the vector reallocates.
  kite::NodeData* root(const std::string& id, const Mat4& transform = Mat4::IDENTITY) {
    roots.emplace_back(new kite::NodeData());
    roots.back()->id = id;
    roots.back()->transform = transform;
    return roots.back().get();
  }
  // The struct keeps no handle on the new record, so it is reachable only through
  // parent->children.
  static kite::NodeData* child(kite::NodeData* parent, const std::string& id, const Mat4& transform = Mat4::IDENTITY) {
    auto* node = new kite::NodeData();
    node->id = id;
    node->transform = transform;
    parent->children.push_back(node);
    return node;
  }
  // Roots are passed in the order they were added, which is why R's bones come before S in the
  // bone list.
  kite::Skeleton3D* build() const {
    std::vector<kite::NodeData*> list;
    for (const auto& node : roots) list.push_back(node.get());
    return kite::Skeleton3D::create(list);
  }
};

Mat4 translation(float x, float y, float z) {
  Mat4 m;
  Mat4::createTranslation(x, y, z, &m);
  return m;
}

// Compares all 16 elements with a tolerance of 1e-5, and a failure names the element's index.
void expectMatrixNear(const Mat4& seen, const Mat4& want) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(seen.m[i], want.m[i], 1e-5f) << "element " << i;
}

class Skeleton3DTest : public ::testing::Test {
 protected:
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// Children come before their parent: the X under A, then A, then the X under R, then R, then S.
// With two bones named X, getBoneByName returns the earlier one, and the lookup is case sensitive.
TEST_F(Skeleton3DTest, BonesArePostOrderedAndFoundFirstInList) {
  SkeletonRecords records;
  kite::NodeData* r = records.root("R", translation(1, 0, 0));
  kite::NodeData* a = SkeletonRecords::child(r, "A", translation(0, 2, 0));
  SkeletonRecords::child(a, "X", translation(0, 0, 3));
  SkeletonRecords::child(r, "X");
  records.root("S");
  kite::Skeleton3D* skeleton = records.build();

  std::vector<std::string> names;
  for (kite::Bone3D* bone : skeleton->getBones()) names.push_back(bone->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"X", "A", "X", "R", "S"}));
  ASSERT_EQ(skeleton->getRootBones().size(), 2);
  kite::Bone3D* first = skeleton->getBoneByName("X");
  EXPECT_EQ(first, skeleton->getBones().at(0));
  EXPECT_EQ(first->getParentBone()->getName(), "A");
  EXPECT_EQ(skeleton->getBoneByName("x"), nullptr);

  // Rest poses are the local matrices; world matrices chain them.
  skeleton->updateBoneMatrix();
  // The chain multiplies T(1,0,0) · T(0,2,0) · T(0,0,3), which gives T(1,2,3).
  expectMatrixNear(first->getWorldMat(), translation(1, 2, 3));
}

// Traced cases: weights 1 and 3 on x = 0 and x = 4 give (0·1 + 4·3) / 4 = 3. A second value for
// the same tag replaces rotation and scale while its null translation leaves 4 in place. Equal
// weights on identity and a quarter turn give an eighth turn.
TEST_F(Skeleton3DTest, BlendingTheLeftStates) {
  const float zero[3] = {0, 0, 0};
  const float one[3] = {1, 0, 0};
  const float four[3] = {4, 0, 0};
  const float unitScale[3] = {1, 1, 1};
  const float twoScale[3] = {2, 2, 2};
  const float q[4] = {0, 0, 0.70710678f, 0.70710678f};  // 90 degrees about z
  const float minusQ[4] = {0, 0, -0.70710678f, -0.70710678f};
  const float identity[4] = {0, 0, 0, 1};
  struct State {
    const float* translation;
    const float* rotation;
    const float* scale;
    int tag;
    float weight;
  };
  Mat4 quarterTurn;
  Mat4::createRotation(Quaternion(0, 0, 0.70710678f, 0.70710678f), &quarterTurn);
  Mat4 eighthTurn;
  Mat4::createRotation(Vec3(0, 0, 1), 0.78539816f, &eighthTurn);
  Mat4 zeroScale;
  Mat4::createScale(0, 0, 0, &zeroScale);
  struct Case {
    const char* what;
    std::vector<State> states;
    Mat4 local;
  };
  const Case cases[] = {
      {"a single state is taken whole", {{one, nullptr, nullptr, 1, 0.3f}}, translation(1, 0, 0)},
      {"weights 1 and 3", {{zero, nullptr, unitScale, 1, 1}, {four, nullptr, unitScale, 2, 3}}, translation(3, 0, 0)},
      {"q and -q cancel", {{nullptr, q, nullptr, 1, 1}, {nullptr, minusQ, nullptr, 2, 1}}, Mat4::IDENTITY},
      {"halfway rotation", {{nullptr, identity, nullptr, 1, 1}, {nullptr, q, nullptr, 2, 1}}, eighthTurn},
      {"one tag overwrites its state", {{four, nullptr, nullptr, 1, 1}, {nullptr, q, twoScale, 1, 0.5f}},
       translation(4, 0, 0) * quarterTurn * [] { Mat4 s; Mat4::createScale(2, 2, 2, &s); return s; }()},
      {"all weights zero", {{one, q, twoScale, 1, 0}, {one, q, twoScale, 2, 0}}, zeroScale},
  };
  // Only the addresses of these elements matter, since each one serves as a distinct tag. Their
  // values are never read.
  int tags[3];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kite::Bone3D* bone = kite::Bone3D::create("b");
    for (const State& state : c.states) {
      bone->setAnimationValue(state.translation, state.rotation, state.scale, &tags[state.tag], state.weight);
    }
    // Asking for the world matrix is what blends the queued states into the local matrix, and it
    // empties the blend list.
    bone->getWorldMat();
    expectMatrixNear(bone->getLocalMat(), c.local);
    EXPECT_TRUE(bone->getBlendStates().empty());
    // Left without values, the bone keeps its last blend.
    bone->markWorldDirty(true);
    expectMatrixNear(bone->getWorldMat(), c.local);
  }
}

// setAnimationValue does not mark the bone dirty. The world matrix keeps T(2,1,0) until
// updateBoneMatrix, after which it becomes T(0,1,0) · T(5,0,0).
TEST_F(Skeleton3DTest, WorldMatricesAreComputedLazily) {
  SkeletonRecords records;
  SkeletonRecords::child(records.root("root", translation(0, 1, 0)), "leaf", translation(2, 0, 0));
  kite::Skeleton3D* skeleton = records.build();
  kite::Bone3D* leaf = skeleton->getBoneByName("leaf");
  skeleton->updateBoneMatrix();
  const float moved[3] = {5, 0, 0};
  leaf->setAnimationValue(moved, nullptr, nullptr, this, 1.0f);
  expectMatrixNear(leaf->getWorldMat(), translation(2, 1, 0));  // not dirty: the stored matrix
  skeleton->updateBoneMatrix();
  expectMatrixNear(leaf->getWorldMat(), translation(5, 1, 0));
}

TEST_F(Skeleton3DTest, PaletteRowsAndInverseBindPoses) {
  SkeletonRecords records;
  Mat4 scale;
  Mat4::createScale(2, 2, 2, &scale);
  kite::NodeData* root = records.root("root", translation(1, 2, 3));
  SkeletonRecords::child(root, "arm", scale);
  SkeletonRecords::child(root, "other");
  kite::Skeleton3D* skeleton = records.build();
  skeleton->updateBoneMatrix();

  // Names and inverse bind poses are parallel lists, and palette rows follow the order of the
  // names, so arm's rows come first.
  kite::MeshSkin* skin = kite::MeshSkin::create(skeleton, {"arm", "root"}, {translation(-1, 0, 0), Mat4::IDENTITY});
  ASSERT_NE(skin, nullptr);
  // Three rows per bone for two bones gives 6.
  EXPECT_EQ(skin->getMatrixPaletteSize(), 6);
  // arm: T(1,2,3) · S(2) · T(-1,0,0) maps p to 2p + (-1, 2, 3).
  const float want[6][4] = {{2, 0, 0, -1}, {0, 2, 0, 2}, {0, 0, 2, 3}, {1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
  const kite::Vec4* palette = skin->getMatrixPalette();
  EXPECT_EQ(skin->getMatrixPalette(), palette);  // allocated once
  for (int row = 0; row < 6; ++row) {
    EXPECT_NEAR(palette[row].x, want[row][0], 1e-5f) << row;
    EXPECT_NEAR(palette[row].y, want[row][1], 1e-5f) << row;
    EXPECT_NEAR(palette[row].z, want[row][2], 1e-5f) << row;
    EXPECT_NEAR(palette[row].w, want[row][3], 1e-5f) << row;
  }
  // "other" is not in the skin, so it gets the identity.
  expectMatrixNear(skin->getInvBindPose(skeleton->getBoneByName("arm")), translation(-1, 0, 0));
  expectMatrixNear(skin->getInvBindPose(skeleton->getBoneByName("other")), Mat4::IDENTITY);
}

// 60 bones are accepted and 61 are refused. An unknown bone name is refused, and so are fewer
// poses than names. More poses than names are still accepted.
TEST_F(Skeleton3DTest, SkinsThatCannotDrawAreRefused) {
  SkeletonRecords records;
  kite::NodeData* root = records.root("root");
  std::vector<std::string> names;
  for (int i = 0; i < 61; ++i) {
    names.push_back("bone" + std::to_string(i));
    SkeletonRecords::child(root, names.back());
  }
  kite::Skeleton3D* skeleton = records.build();
  const std::vector<Mat4> poses(61);

  const std::vector<std::string> sixty(names.begin(), names.begin() + 60);
  EXPECT_NE(kite::MeshSkin::create(skeleton, sixty, poses), nullptr);
  EXPECT_EQ(kite::MeshSkin::create(skeleton, names, poses), nullptr);  // past the programs' palette
  EXPECT_EQ(kite::MeshSkin::create(skeleton, {"root", "missing"}, poses), nullptr);
  EXPECT_EQ(kite::MeshSkin::create(skeleton, {"root", "bone1"}, {Mat4::IDENTITY}), nullptr);
  EXPECT_EQ(skeleton->getReferenceCount(), 2u);  // the accepted skin, waiting in the pool, and the pool's own
}

}  // namespace skeleton3d_test

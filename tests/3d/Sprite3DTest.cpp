// 3D sprites built from model files written into a scratch folder; a GL
// context is needed for the vertex buffers.
#include "3d/Sprite3D.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "3d/AttachNode.h"
#include "3d/Bone3D.h"
#include "3d/Bundle3D.h"
#include "3d/K3bWriter.h"
#include "3d/Mesh.h"
#include "3d/MeshFixtures.h"
#include "3d/MeshSkin.h"
#include "3d/MeshVertexData.h"
#include "3d/Skeleton3D.h"
#include "platform/TempDir.h"
#include "2d/ActionInterval.h"
#include "base/LoadAllowance.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Material.h"
#include "renderer/RenderState.h"
#include "renderer/GLProgramState.h"
#include "renderer/Light.h"
#include "renderer/PictureTestSupport.h"

namespace sprite3d_test {

using namespace k3b_fixture;

const Attribute kPositionAttribute = {3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"};

// One triangle mesh per part id, positions only.
Mesh triangleMesh(const std::vector<std::string>& partIds) {
  Mesh mesh;
  mesh.attributes = {kPositionAttribute};
  mesh.vertices = {0, 0, 0, 2, 0, 0, 0, 4, 0};
  for (const std::string& id : partIds) mesh.parts.push_back({id, {0, 1, 2}, {0, 0, 0, 2, 4, 0}});
  return mesh;
}

Node modelNode(const std::string& id, const std::string& partId, const Matrix& transform = identityMatrix()) {
  return Node{id, false, transform, {{partId, "plain", {}}}, {}};
}

// Every model part names a material: the binary reader requires one.

// A static model of one node, two nodes, or a plain node with a child.
Model staticModel(const std::vector<Node>& nodes, const std::vector<std::string>& partIds) {
  Model model;
  model.materials = {{"plain", {}}};
  model.meshes = {triangleMesh(partIds)};
  model.nodes = nodes;
  return model;
}

// A skinned body on bones "hip" and "knee", and a model carried by "knee".
Model skinnedModel() {
  Model model;
  model.materials = {{"plain", {}}};
  Mesh mesh = triangleMesh({"body", "boot"});
  model.meshes = {mesh};
  Node knee{"knee", true, translationMatrix(0, 1, 0), {{"boot", "plain", {}}}, {}};
  Node hip{"hip", true, translationMatrix(1, 0, 0), {}, {knee}};
  Node body{"body", false, identityMatrix(), {{"body", "plain", {{"hip", identityMatrix()}, {"knee", identityMatrix()}}}}, {}};
  Node other{"other", false, identityMatrix(), {{"boot", "plain", {}}}, {}};
  model.nodes = {hip, body, other};
  return model;
}

class Sprite3DTest : public kite_test::ScenePictureTest {
 protected:
  Sprite3DTest() : ScenePictureTest(32, 32) {}
  std::string write(const std::string& name, const Model& model) { return files.write(name, K3bWriter::write(model)); }
  kite::testing_support::TempDir files;
};

TEST_F(Sprite3DTest, NodeTreesBecomeMeshesChildSpritesAndNodes) {
  // One node with one bone-less model: the sprite draws it and takes the
  // node's name and transform.
  kite::Sprite3D* single = kite::Sprite3D::create(
      write("single.k3b", staticModel({modelNode("crate", "p", translationMatrix(3, 4, 5))}, {"p"})));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->getName(), "crate");
  EXPECT_EQ(single->getMeshes().size(), 1);
  EXPECT_EQ(single->getPosition3D(), kite::Vec3(3, 4, 5));
  EXPECT_TRUE(single->getChildren().empty());
  EXPECT_EQ(single->getContentSize(), kite::Size(2, 4));

  // Two such nodes: an empty sprite with two child sprites.
  kite::Sprite3D* pair = kite::Sprite3D::create(
      write("pair.k3b", staticModel({modelNode("left", "p"), modelNode("right", "q", translationMatrix(7, 0, 0))},
                                    {"p", "q"})));
  ASSERT_NE(pair, nullptr);
  EXPECT_TRUE(pair->getMeshes().empty());
  ASSERT_EQ(pair->getChildren().size(), 2);
  auto* right = dynamic_cast<kite::Sprite3D*>(pair->getChildByName("right"));
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->getMeshes().size(), 1);
  EXPECT_EQ(right->getPosition3D().x, 7.0f);
  EXPECT_NE(dynamic_cast<kite::Sprite3D*>(pair->getChildByName("left")), nullptr);

  // A node without models: a plain node carrying its transform, its
  // children built under it.
  Node group{"group", false, translationMatrix(0, 0, 9), {}, {modelNode("leaf", "p"), modelNode("twig", "p")}};
  kite::Sprite3D* tree = kite::Sprite3D::create(write("tree.k3b", staticModel({group}, {"p"})));
  ASSERT_NE(tree, nullptr);
  kite::Node* groupNode = tree->getChildByName("group");
  ASSERT_NE(groupNode, nullptr);
  EXPECT_EQ(dynamic_cast<kite::Sprite3D*>(groupNode), nullptr);
  EXPECT_EQ(groupNode->getPositionZ(), 9.0f);
  EXPECT_EQ(groupNode->getChildren().size(), 2);
}

TEST_F(Sprite3DTest, SkinnedModelKeepsItsMeshesAndHangsBoneModelsOnAttachNodes) {
  kite::Sprite3D* sprite = kite::Sprite3D::create(write("skinned.k3b", skinnedModel()));
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->getSkeleton(), nullptr);
  ASSERT_NE(sprite->getSkeleton()->getBoneByName("knee"), nullptr);
  ASSERT_EQ(sprite->getMeshes().size(), 1);
  kite::MeshSkin* skin = sprite->getMeshes().at(0)->getSkin();
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->getBones().size(), 2);
  EXPECT_EQ(skin->getBones().at(0)->getName(), "hip");
  EXPECT_EQ(skin->getBones().at(1)->getName(), "knee");

  kite::AttachNode* knee = sprite->getAttachNode("knee");
  ASSERT_NE(knee, nullptr);
  EXPECT_EQ(sprite->getAttachNode("knee"), knee);
  ASSERT_EQ(knee->getChildren().size(), 1);
  EXPECT_NE(dynamic_cast<kite::Sprite3D*>(knee->getChildren().at(0)), nullptr);
  EXPECT_NE(sprite->getChildByName("other"), nullptr);  // a bone-less model beside the skin

  const size_t children = sprite->getChildren().size();
  EXPECT_EQ(sprite->getAttachNode("elbow"), nullptr);
  EXPECT_EQ(sprite->getChildren().size(), children);
  sprite->removeAllAttachNodes();
  EXPECT_EQ(sprite->getChildren().size(), children - 1);
}

TEST_F(Sprite3DTest, CacheIsKeyedByTheFile) {
  const std::string path = write("cached.k3b", staticModel({modelNode("crate", "p")}, {"p"}));
  kite::Sprite3D* first = kite::Sprite3D::create(path);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(std::remove(path.c_str()), 0);

  // Built from the cache: shared geometry, program states of its own.
  kite::Sprite3D* second = kite::Sprite3D::create(path);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getName(), "crate");
  EXPECT_EQ(second->getVertexDatas().at(0), first->getVertexDatas().at(0));
  kite::GLProgramState* firstState = first->getMeshes().at(0)->getGLProgramState();
  kite::GLProgramState* secondState = second->getMeshes().at(0)->getGLProgramState();
  EXPECT_NE(firstState, secondState);
  EXPECT_EQ(firstState->getGLProgram(), secondState->getGLProgram());
  // A sprite filled from the cache keeps its content size.
  kite::Sprite3D* empty = kite::Sprite3D::create();
  EXPECT_TRUE(empty->initWithFile(path));
  EXPECT_EQ(empty->getContentSize(), kite::Size(0, 0));

  // Every spelling of one file shares its entry.
  const std::string again = write("sub/again.k3b", staticModel({modelNode("crate", "p")}, {"p"}));
  kite::Sprite3D* plain = kite::Sprite3D::create(again);
  ASSERT_NE(plain, nullptr);
  for (const std::string& spelling : {files.path() + "sub/./again.k3b", files.path() + "sub/../sub//again.k3b"}) {
    kite::Sprite3D* spelled = kite::Sprite3D::create(spelling);
    ASSERT_NE(spelled, nullptr) << spelling;
    EXPECT_EQ(plain->getVertexDatas().at(0), spelled->getVertexDatas().at(0)) << spelling;
  }
}

// A model a refused load read leaves the cache: the next load reads the
// file again. The sprites of that load keep what they were built from.
TEST_F(Sprite3DTest, ARefusedLoadLeavesNoModelInTheCache) {
  const std::string path = write("refused.k3b", staticModel({modelNode("crate", "p")}, {"p"}));
  kite::Sprite3D* built = nullptr;
  {
    kite::LoadAllowance::Scope load("layout.json");
    built = kite::Sprite3D::create(path);
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::NODES,
                                           kite::LoadAllowance::budget(kite::LoadAllowance::Kind::NODES) + 1));
  }
  EXPECT_EQ(built->getName(), "crate");
  write("refused.k3b", staticModel({modelNode("barrel", "p")}, {"p"}));
  kite::Sprite3D* again = kite::Sprite3D::create(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getName(), "barrel");
}

TEST_F(Sprite3DTest, BadModelsLoadNothingAndCacheNothing) {
  const Model good = staticModel({modelNode("crate", "p")}, {"p"});
  const std::string capital = write("upper.K3B", good);
  EXPECT_NE(kite::Sprite3D::create(capital), nullptr);

  Model skinRefused = skinnedModel();
  skinRefused.nodes[1].parts[0].bones.push_back({"ankle", identityMatrix()});  // no such bone
  const std::string paths[] = {
      write("missing-part.k3b", staticModel({modelNode("crate", "nowhere")}, {"p"})),
      write("missing-child-part.k3b", staticModel({modelNode("a", "p"), modelNode("b", "nowhere")}, {"p"})),
      write("refused-skin.k3b", skinRefused),
      write("model.png", good),
      files / "absent.k3b",
      "k3b",
  };
  for (const std::string& path : paths) {
    EXPECT_EQ(kite::Sprite3D::create(path), nullptr) << path;
    // Nothing was cached: a good file written there later loads.
    if (path.size() > 4 && path.substr(path.size() - 4) == ".k3b") {
      files.write(path.substr(files.path().size()), K3bWriter::write(good));
      EXPECT_NE(kite::Sprite3D::create(path), nullptr) << path;
    }
  }
}

// The model library opens the path itself; a named pipe there would block
// that open until a writer came.
TEST_F(Sprite3DTest, APipeNamedLikeAModelIsRefusedNeverWaitedOn) {
  const std::string fifo = files / "model.obj";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Sprite3D::create reads .obj models through this reader.
  auto load = std::async(std::launch::async, [&] {
    kite::MeshDatas meshes;
    kite::MaterialDatas materials;
    kite::NodeDatas nodes;
    return kite::Bundle3D::loadObj(meshes, materials, nodes, fifo);
  });
  if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let the blocked open go before failing.
    close(open(fifo.c_str(), O_WRONLY));
    load.wait();
    FAIL() << "loading a named pipe blocked";
  }
  EXPECT_FALSE(load.get());
  EXPECT_EQ(kite::Sprite3D::create(fifo), nullptr);
}

// Attributes of one vertex: position, then what the row adds.
TEST_F(Sprite3DTest, ProgramFollowsAttributesAndMatchingLights) {
  const Attribute normal = {3, "GL_FLOAT", "VERTEX_ATTRIB_NORMAL"};
  const Attribute texCoord = {2, "GL_FLOAT", "VERTEX_ATTRIB_TEX_COORD"};
  const Attribute weight = {4, "GL_FLOAT", "VERTEX_ATTRIB_BLEND_WEIGHT"};
  const Attribute index = {4, "GL_FLOAT", "VERTEX_ATTRIB_BLEND_INDEX"};
  struct Case {
    std::vector<Attribute> extra;
    const char* unlit;
    const char* lit;
  };
  const Case cases[] = {
      {{}, "Shader3DPosition", "Shader3DPosition"},
      {{normal}, "Shader3DPosition", "Shader3DPositionNormal"},
      {{texCoord}, "Shader3DPositionTexture", "Shader3DPositionTexture"},
      {{normal, texCoord}, "Shader3DPositionTexture", "Shader3DPositionNormalTexture"},
      {{texCoord, weight, index}, "Shader3DSkinPositionTexture", "Shader3DSkinPositionTexture"},
      {{normal, texCoord, weight, index}, "Shader3DSkinPositionTexture", "Shader3DSkinPositionNormalTexture"},
      {{normal, weight, index}, "Shader3DPosition", "Shader3DPositionNormal"},  // no skin program without texture
  };
  auto* lightScene = mesh_fixtures::LitScene::create();
  runScene(lightScene);
  renderFrame();
  kite::DirectionLight* light = kite::DirectionLight::create(kite::Color3B::WHITE);
  light->retain();  // frames drain the autorelease pool
  light->setLightFlag(static_cast<uint32_t>(kite::LightFlag::LIGHT1));
  int fileNumber = 0;
  for (const Case& c : cases) {
    Mesh mesh;
    mesh.attributes = {kPositionAttribute};
    mesh.attributes.insert(mesh.attributes.end(), c.extra.begin(), c.extra.end());
    size_t floats = 0;
    for (const Attribute& a : mesh.attributes) floats += a.size;
    mesh.vertices.assign(floats * 3, 0.0f);
    mesh.parts = {{"p", {0, 1, 2}, {0, 0, 0, 1, 1, 1}}};
    Model model;
    model.materials = {{"plain", {}}};
    model.meshes = {mesh};
    model.nodes = {modelNode("n", "p")};
    kite::Sprite3D* sprite = kite::Sprite3D::create(write("program" + std::to_string(++fileNumber) + ".k3b", model));
    ASSERT_NE(sprite, nullptr);
    sprite->setLightMask(static_cast<unsigned int>(kite::LightFlag::LIGHT1));
    lightScene->addChild(sprite);
    const auto program = [sprite]() { return sprite->getMeshes().at(0)->getGLProgramState()->getGLProgram(); };
    kite::GLProgramCache* programs = kite::GLProgramCache::getInstance();
    EXPECT_EQ(program(), programs->getGLProgram(c.unlit)) << c.unlit;
    renderFrame();
    EXPECT_EQ(program(), programs->getGLProgram(c.unlit)) << c.unlit << " with no light";
    lightScene->addLight(light);
    renderFrame();
    EXPECT_EQ(program(), programs->getGLProgram(c.lit)) << c.lit;
    // A light whose flag misses the mask does not count.
    light->setLightFlag(static_cast<uint32_t>(kite::LightFlag::LIGHT2));
    renderFrame();
    EXPECT_EQ(program(), programs->getGLProgram(c.unlit)) << c.unlit << " with another light";
    light->setLightFlag(static_cast<uint32_t>(kite::LightFlag::LIGHT1));
    lightScene->clearLights();
    lightScene->removeChild(sprite);
  }
  light->release();
}

TEST_F(Sprite3DTest, WorldBoxFollowsTheWorldMatrix) {
  kite::Sprite3D* sprite = kite::Sprite3D::create(write("box.k3b", staticModel({modelNode("crate", "p")}, {"p"})));
  ASSERT_NE(sprite, nullptr);
  scene->addChild(sprite);
  EXPECT_EQ(sprite->getAABB()._max, kite::Vec3(2, 4, 0));
  sprite->setPosition3D(kite::Vec3(10, 0, 0));
  EXPECT_EQ(sprite->getAABB()._max, kite::Vec3(12, 4, 0));
  scene->setPosition3D(kite::Vec3(0, 5, 0));  // an ancestor moved
  EXPECT_EQ(sprite->getAABB()._max, kite::Vec3(12, 9, 0));
  EXPECT_EQ(sprite->getBoundingBox(), kite::Rect(10, 5, 2, 4));
}

}  // namespace sprite3d_test

namespace sprite3d_test {

TEST_F(Sprite3DTest, ActionsAndBlendReachTheMeshes) {
  kite::Sprite3D* sprite = kite::Sprite3D::create(write("state.k3b", staticModel({modelNode("crate", "p")}, {"p"})));
  ASSERT_NE(sprite, nullptr);
  scene->addChild(sprite);
  kite::Mesh* mesh = sprite->getMeshes().at(0);

  const kite::BlendFunc additive = {GL_ONE, GL_ONE};
  sprite->setBlendFunc(additive);
  EXPECT_EQ(mesh->getBlendFunc(), additive);

  // A half-transparent mesh leaves depth alone until the sprite runs an action.
  mesh->setTransparent(true);
  sprite->setOpacity(128);
  const auto writesDepth = [&]() {
    renderFrame();
    return mesh->getMaterial()->getStateBlock()->isDepthWrite();
  };
  EXPECT_FALSE(writesDepth());
  sprite->runAction(kite::DelayTime::create(10.0f));
  EXPECT_TRUE(writesDepth());
}

}  // namespace sprite3d_test

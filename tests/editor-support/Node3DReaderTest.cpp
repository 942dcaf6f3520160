// The 3D node, 3D sprite and 3D particle readers: their XML conversion
// (the common part of a 3D element, the three vectors, the file), the apply
// order with the 16-bit camera mask, and the nodes they create from real
// model and script files.
#include <gtest/gtest.h>

#include <string>

#include "2d/ActionInterval.h"
#include "3d/Sprite3D.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/Node3DReader.h"
#include "editor-support/Particle3DReader.h"
#include "editor-support/Sprite3DReader.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace node3d_reader_test {

using widget_reader_test::ConvertedXml;

class Node3DReaderTest : public widget_reader_test::WidgetReaderFixture {};

std::string vec3(const flatbuffers::Vector3* v) {
  if (v == nullptr) return "absent";
  char text[64];
  snprintf(text, sizeof(text), "(%g, %g, %g)", v->x(), v->y(), v->z());
  return text;
}

std::string vec3(const kite::Vec3& v) {
  char text[64];
  snprintf(text, sizeof(text), "(%g, %g, %g)", v.x, v.y, v.z);
  return text;
}

// The first untagged action the node runs, or null.
kite::Action* runningAction(kite::Node* node) { return node->getActionByTag(kite::Action::INVALID_TAG); }

TEST_F(Node3DReaderTest, XmlWritesTheVectorsAndA3DCommonPart) {
  const struct {
    const char* what;
    std::string xml;
    std::string expected;
  } cases[] = {
      {"bare", "<AbstractNodeData />",
       "pos (0, 0, 0) rot (0, 0, 0) scale (0, 0, 0) mask absent; 2D pos (0, 0) scale (1, 1) anchor (0, 0)"},
      {"full",
       R"(<AbstractNodeData Name="n" CameraFlagMode="65537" ZOrder="9"><Position3D X="1" Y="2" Z="3" />
          <Rotation3D X="10" /><Scale3D X="2" Y="3" Z="4" /><Position3D Z="5" /><Position Y="7" /></AbstractNodeData>)",
       // A later "Position3D" replaces the vector; the 2D part keeps the x
       // and y it does not give.
       "pos (0, 0, 5) rot (10, 0, 0) scale (2, 3, 4) mask 65537; 2D pos (1, 2) scale (2, 3) anchor (0, 0)"},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("Node3DReader", c.xml);
    const auto* options = converted.as<flatbuffers::Node3DOptions>();
    const flatbuffers::WidgetOptions* common = options->nodeOptions();
    ASSERT_NE(common, nullptr) << c.what;
    ASSERT_NE(common->layoutComponent(), nullptr) << c.what;
    EXPECT_EQ(common->zOrder(), 0) << c.what;
    char twoD[128];
    snprintf(twoD, sizeof(twoD), "2D pos (%g, %g) scale (%g, %g) anchor (%g, %g)", common->position()->x(),
             common->position()->y(), common->scale()->x(), common->scale()->y(), common->anchorPoint()->x(),
             common->anchorPoint()->y());
    EXPECT_EQ("pos " + vec3(options->position3D()) + " rot " + vec3(options->rotation3D()) + " scale " +
                  vec3(options->scale3D()) + " mask " +
                  widget_reader_test::storedField(options, flatbuffers::Node3DOptions::VT_CAMERAFLAGMODE,
                                                  options->cameraFlagMode()) +
                  "; " + twoD,
              c.expected)
        << c.what;
  }
}

TEST_F(Node3DReaderTest, XmlFileTypeAndRunFlag) {
  const struct {
    const char* xml;
    int type;
    bool run;
  } cases[] = {
      {R"(<A RunAction3D="True"><FileData Type="Normal" Path="m.obj" /></A>)", 1, true},
      {R"(<A RunAction3D="true"><FileData Type="Normal" Path="x" /><FileData Type="Default" Path="m.obj" /></A>)", 0,
       false},
      {R"(<A><FileData Type="Normal" Path="x" /><FileData Type="Other" Path="m.obj" /></A>)", 1, false},
  };
  for (const auto& c : cases) {
    const ConvertedXml sprite("Sprite3DReader", c.xml);
    const auto* options = sprite.as<flatbuffers::Sprite3DOptions>();
    ASSERT_NE(options->fileData(), nullptr) << c.xml;
    EXPECT_EQ(options->fileData()->path()->str(), "m.obj") << c.xml;
    EXPECT_EQ(options->fileData()->plistFile()->str(), "") << c.xml;
    EXPECT_EQ(options->fileData()->resourceType(), c.type) << c.xml;
    EXPECT_EQ(options->runAction3D(), c.run) << c.xml;
    EXPECT_NE(options->node3DOptions(), nullptr) << c.xml;

    const ConvertedXml particle("Particle3DReader", c.xml);
    const auto* particleOptions = particle.as<flatbuffers::Particle3DOptions>();
    EXPECT_EQ(particleOptions->fileData()->resourceType(), c.type) << c.xml;
    EXPECT_NE(particleOptions->node3DOptions(), nullptr) << c.xml;
  }
}

TEST_F(Node3DReaderTest, ApplyOrderCameraMaskAndCollapsedScale) {
  // Converted from a bare element: scale (0, 0, 0) stays, since the common
  // scale (1, 1) is not applied.
  const ConvertedXml bare("Node3DReader", R"(<AbstractNodeData CameraFlagMode="65537" Name="holder" />)");
  kite::Node* node = kite::Node::create();
  kite::Node* child = kite::Node::create();
  node->addChild(child);
  editor::Node3DReader::getInstance()->setPropsWithFlatBuffers(node, bare.table());
  EXPECT_EQ(node->getCameraMask(), 1);
  EXPECT_EQ(child->getCameraMask(), 1);
  EXPECT_EQ(node->getName(), "holder");
  EXPECT_EQ(node->getScaleX(), 0.0f);
  EXPECT_EQ(node->getScaleY(), 0.0f);
  EXPECT_EQ(node->getScaleZ(), 0.0f);

  // The 2D position of the common part is x and y of the 3D one.
  const ConvertedXml placed("Node3DReader", R"(<AbstractNodeData><Position3D X="1" Y="2" Z="3" />
      <Rotation3D X="0" Y="0" Z="30" /><Scale3D X="2" Y="3" Z="4" /></AbstractNodeData>)");
  kite::Node* created = editor::Node3DReader::getInstance()->createNodeWithFlatBuffers(placed.table());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(vec3(created->getPosition3D()), "(1, 2, 3)");
  EXPECT_EQ(vec3(created->getRotation3D()), "(0, 0, 30)");
  EXPECT_EQ(vec3(kite::Vec3(created->getScaleX(), created->getScaleY(), created->getScaleZ())), "(2, 3, 4)");
  EXPECT_EQ(created->getAnchorPoint(), kite::Vec2(0, 0));
  EXPECT_EQ(created->getCameraMask(), 0);
}

TEST_F(Node3DReaderTest, Sprite3DModelAnimationAndColour) {
  const std::string model = dir.write("model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const std::string animated = dir.write(
      "walker.k3t", R"({"version": "0.6", "animations": [{"id": "walk", "length": 2, "bones": [
          {"boneId": "leg", "keyframes": [{"keytime": 0, "translation": [0, 0, 0]},
                                          {"keytime": 1, "translation": [4, 0, 0]}]}]}]})");
  const auto load = [](const std::string& path, bool run, flatbuffers::Color colour, uint8_t alpha) {
    ksbwriter::TreeNode node = ksb_test::node("Sprite3D", "model");
    node.options.color = colour;
    node.options.alpha = alpha;
    ksbwriter::Sprite3DTable table;
    table.fileData = ksbwriter::Resource{path, "", 1};
    table.runAction3D = run;
    node.classTable = ksbwriter::sprite3DTable(table);
    const ksb_test::WrittenOptions written(node);
    return dynamic_cast<kite::Sprite3D*>(editor::Sprite3DReader::getInstance()->createNodeWithFlatBuffers(written.table()));
  };

  kite::Sprite3D* loaded = load(model, true, flatbuffers::Color(128, 10, 20, 30), 128);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getMeshes().size(), 1u);
  EXPECT_EQ(runningAction(loaded), nullptr) << "a model without animations runs none";
  EXPECT_EQ(loaded->getOpacity(), 128);
  EXPECT_EQ(loaded->getColor(), kite::Color3B(10, 20, 30));
  EXPECT_EQ(loaded->getName(), "model");

  kite::Sprite3D* running = load(animated, true, flatbuffers::Color(255, 255, 255, 255), 255);
  ASSERT_NE(running, nullptr);
  EXPECT_NE(dynamic_cast<kite::RepeatForever*>(runningAction(running)), nullptr);
  // Outside any scene the director's action manager holds the sprite, which
  // holds the manager: a later end of the director would leave both behind.
  running->stopAllActions();
  EXPECT_EQ(runningAction(load(animated, false, flatbuffers::Color(255, 255, 255, 255), 255)), nullptr);

  kite::Sprite3D* missing = load(dir / "gone.obj", true, flatbuffers::Color(255, 255, 255, 255), 255);
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->getMeshes().empty());
  EXPECT_EQ(runningAction(missing), nullptr);
  EXPECT_EQ(missing->getName(), "model");
}

TEST_F(Node3DReaderTest, Particle3DIsStartedWithOrWithoutItsScript) {
  const std::string script = dir.write("scripts/smoke.pu", "system smoke { technique t { } }");
  for (const std::string& path : {script, dir / "scripts/gone.pu"}) {
    ksbwriter::TreeNode node = ksb_test::node("Particle3D", "smoke");
    node.options.position = flatbuffers::Position(5, 6);
    ksbwriter::Particle3DTable table;
    table.fileData = ksbwriter::Resource{path, "", 1};
    node.classTable = ksbwriter::particle3DTable(table);
    const ksb_test::WrittenOptions written(node);
    auto* system = dynamic_cast<kite::PSParticleSystem3D*>(
        editor::Particle3DReader::getInstance()->createNodeWithFlatBuffers(written.table()));
    ASSERT_NE(system, nullptr) << path;
    EXPECT_EQ(system->getState(), kite::ParticleSystem3D::State::RUNNING) << path;
    EXPECT_EQ(system->getChildren().size(), path == script ? 1u : 0u) << path;
    EXPECT_EQ(system->getName(), "smoke") << path;
    EXPECT_EQ(system->getPosition(), kite::Vec2(5, 6)) << path;
  }
}

TEST_F(Node3DReaderTest, LoaderBuildsTheThreeClasses) {
  ksbwriter::TreeNode root = ksb_test::node("Node3D", "holder");
  ksbwriter::Node3DTable rootTable;
  rootTable.cameraFlagMode = 65537;
  root.classTable = ksbwriter::node3DTable(rootTable);
  ksbwriter::TreeNode sprite = ksb_test::node("Sprite3D", "model");
  sprite.classTable = ksbwriter::sprite3DTable(ksbwriter::Sprite3DTable());
  root.children.push_back(sprite);
  ksbwriter::TreeNode particle = ksb_test::node("Particle3D", "smoke");
  particle.classTable = ksbwriter::particle3DTable(ksbwriter::Particle3DTable());
  root.children.push_back(particle);
  kite::Node* loaded = ksb_test::load(ksb_test::document(root));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getCameraMask(), 1);
  EXPECT_NE(dynamic_cast<kite::Sprite3D*>(loaded->getChildByName("model")), nullptr);
  EXPECT_NE(dynamic_cast<kite::PSParticleSystem3D*>(loaded->getChildByName("smoke")), nullptr);
}

}  // namespace node3d_reader_test

// What armature files and the armatures built from them draw from a load:
// the bones of every form, from files and from memory, each bone and display node an armature builds
// with the armatures nested in it, the contour points its displays copy,
// and how deep armatures nest. A refused load keeps nothing it put in the
// data manager and gives back the data it replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ArmatureDecodeTestSupport.h"
#include "ArmatureNodeTestSupport.h"
#include "ArmatureReaderTestSupport.h"
#include "base/LoadAllowance.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/Bone.h"

namespace armature_load_allowance_test {

using editor::Armature;
using editor::DataReaderHelper;
using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;
namespace aw = armaturewriter;
namespace support = armature_node_test_support;

const uint64_t kBones = LoadAllowance::budget(Kind::BONES);

std::string repeat(int times, const std::function<std::string(int)>& item, const char* separator) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i == 0 ? "" : separator) + item(i);
  return out;
}

// An armature of `bones` top bones, each named b<i>.
std::string jsonArmature(const std::string& name, int bones) {
  return R"({"name":")" + name + R"(","bone_data":[)" +
         repeat(bones, [](int i) { return R"({"name":"b)" + std::to_string(i) + R"("})"; }, ",") + "]}";
}

std::string jsonExport(int bones) { return R"({"armature_data":[)" + jsonArmature("Boned", bones) + "]}"; }

std::string xmlExport(int bones) {
  return R"(<skeleton><armatures><armature name="Boned">)" +
         repeat(bones, [](int i) { return R"(<b name="b)" + std::to_string(i) + R"("/>)"; }, "") +
         "</armature></armatures></skeleton>";
}

// A binary array holds at most 255 entries: bones past them go to a second
// armature.
std::string binaryExport(int bones) {
  aw::Export data;
  for (const char* name : {"Boned", "Extra"}) {
    aw::Armature armature;
    armature.name = name;
    for (int i = 0; i < 255 && bones > 0; ++i, --bones)
      armature.bones.push_back(support::bone("b" + std::to_string(i), "", 0, 0));
    if (!armature.bones.empty()) data.armatures.push_back(armature);
  }
  return armature_decode_test_support::binaryOf(data);
}

class ArmatureFileAllowanceTest : public armature_reader_test_support::ArmatureReaderTest {
 protected:
  void SetUp() override {
    ArmatureReaderTest::SetUp();
    DataReaderHelper::setContentDecoder(nullptr);
  }

  // Loads the file, inside a layout's load that drew `predrawn` bones first
  // when there are any; answers what was logged.
  std::string loadLogged(const std::string& path, uint64_t predrawn) {
    testing::internal::CaptureStdout();
    {
      std::optional<LoadAllowance::Scope> layout;
      if (predrawn > 0) {
        layout.emplace("layout.json");
        EXPECT_TRUE(LoadAllowance::draw(Kind::BONES, predrawn));
      }
      addFile(path);
    }
    return testing::internal::GetCapturedStdout();
  }
};

// A file at the bones budget loads and one bone more refuses it whole, in
// every form. A binary array holds at most 255 entries, so the binary file
// is loaded by a layout whose own bones leave it 255.
TEST_F(ArmatureFileAllowanceTest, BonesAreDrawnFromTheFilesLoadInEveryForm) {
  struct Case {
    const char* name;
    std::function<std::string(int)> content;
    int atBudget;
  };
  const Case cases[] = {
      {"bones.json", jsonExport, static_cast<int>(kBones)},
      {"bones.xml", xmlExport, static_cast<int>(kBones)},
      {"bones.ksb", binaryExport, 255},
  };
  for (const Case& c : cases) {
    for (int past : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (past ? " past" : " at"));
      const std::string path = dir.write(std::to_string(past) + c.name, c.content(c.atBudget + past));
      const uint64_t predrawn = kBones - static_cast<uint64_t>(c.atBudget);
      const std::string log = loadLogged(path, predrawn);
      editor::ArmatureData* boned = manager->getArmatureData("Boned");
      if (!past) {
        ASSERT_NE(boned, nullptr);
        EXPECT_EQ(boned->boneNames.size(), static_cast<size_t>(c.atBudget));
        manager->removeArmatureFileInfo(path);
        continue;
      }
      EXPECT_EQ(boned, nullptr);
      EXPECT_FALSE(listed(path));
      EXPECT_FALSE(manager->hasRelativeData(path));
      const std::string top = predrawn > 0 ? "layout.json" : path;
      EXPECT_NE(log.find(top + " refused: " + path + " passes the load's budget of 65536 bones"), std::string::npos)
          << log;
    }
  }
}

// Given from memory outside any load, an export is read in a load of its
// own, as its file would be: one bone past the budget refuses it with one
// line, and what it registered before is withdrawn. The binary form's
// bones past 255 go to a second armature, read after "Boned".
TEST_F(ArmatureFileAllowanceTest, AnExportGivenFromMemoryOutsideAnyLoadIsALoadOfItsOwn) {
  struct SmallBudget {
    SmallBudget() { LoadAllowance::setBudget(Kind::BONES, 300); }
    ~SmallBudget() { LoadAllowance::resetLimits(); }
  } small;
  using Form = DataReaderHelper::ContentForm;
  const struct {
    const char* name;
    Form form;
    std::function<std::string(int)> content;
  } cases[] = {
      {"bones.json", Form::Json, jsonExport},
      {"bones.xml", Form::Xml, xmlExport},
      {"bones.ksb", Form::Binary, binaryExport},
  };
  for (const auto& c : cases) {
    for (int past : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (past ? " past" : " at"));
      const std::string path = dir / (std::to_string(past) + c.name);
      const std::string content = c.content(300 + past);
      DataReaderHelper::DecodeContext context;
      context.filename = path;
      testing::internal::CaptureStdout();
      if (c.form == Form::Json) DataReaderHelper::readJsonContent(content, &context);
      if (c.form == Form::Xml) DataReaderHelper::readXmlContent(content, &context);
      if (c.form == Form::Binary) DataReaderHelper::readBinaryContent(content, &context);
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_FALSE(LoadAllowance::active());
      if (!past) {
        EXPECT_NE(manager->getArmatureData("Boned"), nullptr);
        EXPECT_EQ(log, "");
        manager->removeArmatureFileInfo(path);
        continue;
      }
      EXPECT_EQ(manager->getArmatureData("Boned"), nullptr);
      EXPECT_FALSE(manager->hasRelativeData(path));
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      EXPECT_NE(log.find(path + " refused: " + path + " passes the load's budget of 300 bones"), std::string::npos)
          << log;
    }
  }
}

// A refused file withdraws what it registered and gives back the data of
// those names that other files had registered before; so does a file whose
// layout's load is refused after it has loaded.
TEST_F(ArmatureFileAllowanceTest, ARefusedLoadGivesBackTheDataItReplaced) {
  const std::string first = dir.write("first.json", R"({"armature_data":[)" + jsonArmature("Shared", 1) + "]}");
  addFile(first);
  editor::ArmatureData* original = manager->getArmatureData("Shared");
  ASSERT_NE(original, nullptr);

  // Replaces "Shared", then passes the budget.
  const std::string refused = dir.write(
      "refused.json", R"({"armature_data":[)" + jsonArmature("Shared", 2) + "," +
                          jsonArmature("Boned", static_cast<int>(kBones)) + "]}");
  loadLogged(refused, 0);
  EXPECT_EQ(manager->getArmatureData("Shared"), original);
  EXPECT_EQ(manager->getArmatureData("Boned"), nullptr);
  EXPECT_FALSE(manager->hasRelativeData(refused));

  // Loads whole, in a layout refused afterwards.
  const std::string replacing = dir.write("replacing.json", R"({"armature_data":[)" + jsonArmature("Shared", 3) + "]}");
  {
    LoadAllowance::Scope layout("layout.json");
    addFile(replacing);
    EXPECT_EQ(manager->getArmatureData("Shared")->boneNames.size(), 3u);
    EXPECT_FALSE(LoadAllowance::draw(Kind::BONES, kBones));
  }
  EXPECT_EQ(manager->getArmatureData("Shared"), original);
  EXPECT_FALSE(listed(replacing));
  EXPECT_FALSE(manager->hasRelativeData(replacing));

  // A file that registers one name twice takes both away.
  const std::string twice = dir.write(
      "twice.json", R"({"armature_data":[)" + jsonArmature("Twice", 1) + "," + jsonArmature("Twice", 2) + "," +
                        jsonArmature("Boned", static_cast<int>(kBones)) + "]}");
  loadLogged(twice, 0);
  EXPECT_EQ(manager->getArmatureData("Twice"), nullptr);
  EXPECT_EQ(manager->getArmatureData("Shared"), original);
}

// Every spelling of a file is one record: registered once, withdrawn under
// any spelling.
TEST_F(ArmatureFileAllowanceTest, EverySpellingOfAFileIsOneRecord) {
  const std::string path = dir.write("arm/spelt.json", R"({"armature_data":[)" + jsonArmature("Spelt", 1) + "]}");
  addFile(path);
  addFile(dir / "arm/./spelt.json");
  addFile(dir / "arm/../arm/spelt.json");
  EXPECT_EQ(manager->getRelativeData(path)->armatures, std::vector<std::string>{"Spelt"});
  EXPECT_TRUE(manager->hasRelativeData(dir / "./arm/spelt.json"));
  manager->removeArmatureFileInfo(dir / "arm//spelt.json");
  EXPECT_EQ(manager->getArmatureData("Spelt"), nullptr);
  EXPECT_FALSE(manager->hasRelativeData(path));
  EXPECT_FALSE(listed(path));
}

class ArmatureBuildAllowanceTest : public support::ArmatureNodeTest {
 protected:
  // Builds the armature inside a layout's load that drew `bones` bones and
  // `points` points first; answers it (null when refused) and what was
  // logged, and what the load drew.
  Armature* buildLogged(const std::string& name, uint64_t bones, uint64_t points, std::string* log,
                        uint64_t* drawnBones = nullptr, uint64_t* drawnNodes = nullptr,
                        uint64_t* drawnPoints = nullptr) {
    testing::internal::CaptureStdout();
    Armature* armature = nullptr;
    {
      LoadAllowance::Scope layout("layout.json");
      EXPECT_TRUE(LoadAllowance::draw(Kind::BONES, bones));
      EXPECT_TRUE(LoadAllowance::draw(Kind::POINTS, points));
      armature = Armature::create(name);
      if (drawnBones != nullptr) *drawnBones = LoadAllowance::drawn(Kind::BONES) - bones;
      if (drawnNodes != nullptr) *drawnNodes = LoadAllowance::drawn(Kind::NODES);
      if (drawnPoints != nullptr) *drawnPoints = LoadAllowance::drawn(Kind::POINTS) - points;
    }
    *log = testing::internal::GetCapturedStdout();
    return armature;
  }
};

// Outer: two bones, each showing Inner, an armature of three.
aw::Export outerShowingInnerTwice() {
  aw::Export data;
  data.armatures = {
      support::armature("Inner", {support::bone("i0", "", 1, 0), support::bone("i1", "i0", 1, 0),
                                  support::bone("i2", "i1", 1, 0)}),
      support::armature("Outer", {support::bone("o0", "", 0, 0, {aw::Display::armature("Inner")}),
                                  support::bone("o1", "o0", 0, 0, {aw::Display::armature("Inner")})})};
  data.animations = {support::showing("Inner", {}), support::showing("Outer", {"o0", "o1"})};
  return data;
}

// Outer's two bones each show Inner, of three bones: building Outer builds
// eight bones, and eleven nodes with the two Inner displays and Outer
// itself, drawn from the load it is built in.
// Built outside any load, an armature opens one for itself and its nested
// armatures.
TEST_F(ArmatureBuildAllowanceTest, EveryBoneAndDisplayAnArmatureBuildsIsDrawnWithItsNestedOnes) {
  load(outerShowingInnerTwice());

  std::string log;
  uint64_t bones = 0, nodes = 0;
  Armature* built = buildLogged("Outer", kBones - 8, 0, &log, &bones, &nodes);
  ASSERT_NE(built, nullptr) << log;
  EXPECT_EQ(bones, 8u);
  EXPECT_EQ(nodes, 11u);
  ASSERT_NE(built->getBone("o1")->getChildArmature(), nullptr);
  EXPECT_EQ(built->getBone("o1")->getChildArmature()->getBoneDic().size(), 3);

  EXPECT_EQ(buildLogged("Outer", kBones - 7, 0, &log), nullptr);
  EXPECT_NE(log.find("layout.json refused: arm/export0 passes the load's budget of 65536 bones"), std::string::npos)
      << log;

  Armature* alone = Armature::create("Outer");
  ASSERT_NE(alone, nullptr);
  EXPECT_FALSE(LoadAllowance::active());
  EXPECT_EQ(alone->getBone("o0")->getChildArmature()->getBoneDic().size(), 3);
}

// An export read and an armature built of it outside any load are held to
// what one load allows, as a layout's load reading and building it is: the
// armature built alone holds its data's bones, Outer's two and Inner's three
// once however many displays show Inner, with the eight bones it builds.
TEST_F(ArmatureBuildAllowanceTest, AnArmatureBuiltAloneHoldsItsDataBonesWithThoseItBuilds) {
  load(outerShowingInnerTwice());

  struct Budget {
    ~Budget() { LoadAllowance::resetLimits(); }
  } reset;
  for (const uint64_t budget : {13, 12}) {
    SCOPED_TRACE(budget);
    LoadAllowance::setBudget(Kind::BONES, budget);
    testing::internal::CaptureStdout();
    Armature* built = Armature::create("Outer");
    const std::string log = testing::internal::GetCapturedStdout();
    if (budget == 13) {
      ASSERT_NE(built, nullptr) << log;
      EXPECT_EQ(built->getBone("o1")->getChildArmature()->getBoneDic().size(), 3);
      EXPECT_EQ(log, "");
      continue;
    }
    EXPECT_EQ(built, nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("arm/export0 refused: arm/export0 passes the load's budget of 12 bones"), std::string::npos)
        << log;
  }
}

// Three bones show an image with a contour of five vertices: each display
// copies them into a collision body, fifteen points in all. The armature,
// its bones and their displays are seven nodes.
TEST_F(ArmatureBuildAllowanceTest, EachDisplaysContourPointsAreDrawn) {
  whiteFrames({"a.png"});
  aw::Texture texture;
  texture.name = "a";
  texture.contours = {aw::Contour{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 6}}}};
  aw::Export sheet;
  sheet.textures = {texture};
  load(sheet);
  aw::Export data;
  data.armatures = {support::armature(
      "Hit", {support::bone("a", "", 0, 0, {aw::Display::sprite("a.png")}),
              support::bone("b", "a", 0, 0, {aw::Display::sprite("a.png")}),
              support::bone("c", "b", 0, 0, {aw::Display::sprite("a.png")})})};
  data.animations = {support::showing("Hit", {"a", "b", "c"})};
  load(data);

  const uint64_t budget = LoadAllowance::budget(Kind::POINTS);
  std::string log;
  uint64_t points = 0, nodes = 0;
  ASSERT_NE(buildLogged("Hit", 0, budget - 15, &log, nullptr, &nodes, &points), nullptr) << log;
  EXPECT_EQ(points, 15u);
  EXPECT_EQ(nodes, 7u);
  EXPECT_EQ(buildLogged("Hit", 0, budget - 14, &log), nullptr);
  EXPECT_NE(log.find("passes the load's budget of 262144 points"), std::string::npos) << log;
}

// N<k> shows N<k + 1> through its one bone: armatures nest down to the tree
// depth budget, and one level more is refused with a line naming the file.
TEST_F(ArmatureBuildAllowanceTest, ArmaturesNestDownToTheDepthBudget) {
  const int levels = static_cast<int>(LoadAllowance::kMaxTreeDepth) + 1;
  aw::Export data;
  for (int i = 0; i < levels; ++i) {
    const std::string name = "N" + std::to_string(i);
    std::vector<aw::Display> displays;
    if (i + 1 < levels) displays.push_back(aw::Display::armature("N" + std::to_string(i + 1)));
    data.armatures.push_back(support::armature(name, {support::bone("b", "", 1, 0, displays)}));
    data.animations.push_back(support::showing(name, {"b"}));
  }
  load(data);

  Armature* deepest = Armature::create("N1");
  ASSERT_NE(deepest, nullptr);
  int depth = 1;
  for (Armature* armature = deepest; armature->getBone("b")->getChildArmature() != nullptr; ++depth)
    armature = armature->getBone("b")->getChildArmature();
  EXPECT_EQ(depth, levels - 1);
  deepest->update(1.0f / 60);

  testing::internal::CaptureStdout();
  EXPECT_EQ(Armature::create("N0"), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("arm/export0 refused: arm/export0 holds a tree deeper than the budget of 1024 levels"),
            std::string::npos)
      << log;
}

}  // namespace armature_load_allowance_test

/*
 * These tests check how DataReaderHelper takes in files and the rules it shares across decoders.
 * The first group calls addDataFromFile and inspects the fixture's decoded records (form, content
 * and DecodeContext). That shows which paths reach a decoder, which stay listed in getLoadedFiles,
 * and how removeConfigFile lets a path load again. With the content decoder hook cleared, the
 * built-in JSON, XML and binary decoders run, so the frame budget and refusal behaviour can be
 * checked. The remaining tests call the static rule helpers directly on movement bones built by
 * hand.
 */
#include "editor-support/armature/DataReaderHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArmatureDecodeTestSupport.h"
#include "ArmatureReaderTestSupport.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/MovementBoneData.h"

namespace data_reader_helper_test {

using armature_reader_test_support::ArmatureReaderTest;
using editor::DataReaderHelper;
using editor::FrameData;
using editor::MovementBoneData;
using Form = DataReaderHelper::ContentForm;

using DataReaderHelperTest = ArmatureReaderTest;

TEST_F(DataReaderHelperTest, AFileDecodesOnceUntilRemovedWhateverItsSpelling) {
  // The folder "arm/" becomes the context's baseFilePath, with its trailing slash.
  const std::string path = dir.write("arm/hero.json", "{\"armature_data\":[]}");
  DataReaderHelper* reader = DataReaderHelper::getInstance();
  ASSERT_NE(reader, nullptr);
  const size_t listedBefore = DataReaderHelper::getLoadedFiles().size();

  reader->addDataFromFile(path);
  // The second add finds the path already listed and does not decode again.
  reader->addDataFromFile(path);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0].form, Form::Json);
  EXPECT_EQ(decoded[0].content, "{\"armature_data\":[]}");
  EXPECT_EQ(decoded[0].context.filename, path);
  EXPECT_EQ(decoded[0].context.baseFilePath, dir / "arm/");
  // A fresh context starts at data version 0.1, tool version 0 and content scale 1; these are the
  // oldest rules until an armature says otherwise.
  EXPECT_FLOAT_EQ(decoded[0].context.dataVersion, 0.1f);
  EXPECT_FLOAT_EQ(decoded[0].context.toolVersion, 0.0f);
  EXPECT_FLOAT_EQ(decoded[0].context.contentScale, 1.0f);

  // Removing the path from the list is what lets the next add decode it again.
  DataReaderHelper::removeConfigFile(path);
  EXPECT_FALSE(listed(path));
  reader->addDataFromFile(path);
  EXPECT_EQ(decoded.size(), 2u);

  // Another spelling of the file is the same entry: not decoded again, and
  // forgotten under any spelling.
  const std::string otherSpelling = dir / "arm/./hero.json";
  reader->addDataFromFile(otherSpelling);
  // "." segments, ".." segments and doubled slashes all normalise to the listed path, so neither
  // add decodes.
  reader->addDataFromFile(dir / "arm/../arm//hero.json");
  EXPECT_EQ(decoded.size(), 2u);
  EXPECT_TRUE(listed(path));
  // All three spellings count as one listed entry.
  EXPECT_EQ(DataReaderHelper::getLoadedFiles().size(), listedBefore + 1);
  DataReaderHelper::removeConfigFile(otherSpelling);
  EXPECT_FALSE(listed(path));
  EXPECT_FLOAT_EQ(DataReaderHelper::positionReadScale, 1.0f);
}

// Extensions match exactly and by case. ".xml" selects XML, ".json" and ".ExportJson" select JSON,
// and ".ksb" selects binary. Other spellings, a trailing ".bak" and no extension are not decoded,
// yet every path is still listed.
TEST_F(DataReaderHelperTest, TheExactExtensionPicksTheDecoderAndEveryPathIsListed) {
  struct Case {
    const char* name;
    bool decodes;
    Form form;
  };
  const Case cases[] = {
      {"a.xml", true, Form::Xml},           {"a.json", true, Form::Json},   {"a.ExportJson", true, Form::Json},
      {"a.ksb", true, Form::Binary},        {"a.XML", false, Form::Xml},    {"a.exportjson", false, Form::Json},
      {"a.ksb.bak", false, Form::Binary},   {"noextension", false, Form::Xml},
  };
  DataReaderHelper* reader = DataReaderHelper::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decoded.clear();
    // Content with an embedded zero shows that the file is read by its byte count, not as a C
    // string.
    const std::string path = dir.write(c.name, std::string("x\0y", 3));
    reader->addDataFromFile(path);
    EXPECT_TRUE(listed(path));
    ASSERT_EQ(decoded.size(), c.decodes ? 1u : 0u);
    if (!c.decodes) continue;
    EXPECT_EQ(decoded[0].form, c.form);
    // Every byte arrives, the zero included.
    EXPECT_EQ(decoded[0].content, std::string("x\0y", 3));
  }
}

// A missing file still reaches the decoder, with empty content, and gets listed. A second add of
// it is therefore skipped.
TEST_F(DataReaderHelperTest, AMissingFileIsListedAndDecodesAsEmpty) {
  DataReaderHelper* reader = DataReaderHelper::getInstance();
  const std::string missing = dir / "gone.ksb";
  reader->addDataFromFile(missing);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_TRUE(decoded[0].content.empty());
  EXPECT_TRUE(listed(missing));
  reader->addDataFromFile(missing);
  EXPECT_EQ(decoded.size(), 1u);

  // Without a folder the base path is empty.
  reader->addDataFromFile("no-folder-armature.xml");
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[1].context.baseFilePath, "");
  DataReaderHelper::removeConfigFile("no-folder-armature.xml");
  EXPECT_FALSE(listed("no-folder-armature.xml"));
}

TEST_F(DataReaderHelperTest, WithoutTheHookEachFormsDecoderRegistersUnderThePath) {
  // Clearing the hook sends each file to the real decoder for its extension. Each file's relative
  // data then records the armature names it registered.
  DataReaderHelper::setContentDecoder(nullptr);
  const std::string json = dir.write("plain.json", R"({"armature_data":[{"name":"PlainJson"}]})");
  const std::string xml = dir.write("plain.xml", R"(<s><armatures><armature name="PlainXml"/></armatures></s>)");
  for (const std::string& path : {json, xml}) addFile(path);
  EXPECT_TRUE(listed(json));
  EXPECT_EQ(manager->getRelativeData(json)->armatures, std::vector<std::string>{"PlainJson"});
  EXPECT_EQ(manager->getRelativeData(xml)->armatures, std::vector<std::string>{"PlainXml"});
  EXPECT_NE(manager->getArmatureData("PlainXml"), nullptr);
}

// Frames are drawn from the file's load, in every form: 524288 over two
// movement bones load; one more refuses the file, which keeps nothing it
// registered (its armature neither) and may be loaded again.
TEST_F(DataReaderHelperTest, FramesAreDrawnFromTheFilesLoadInEveryForm) {
  // The real decoders are needed here, since the budget is enforced inside them.
  DataReaderHelper::setContentDecoder(nullptr);
  const auto repeat = [](const std::string& text, int times, const char* separator) {
    std::string out;
    for (int i = 0; i < times; ++i) out += (i == 0 ? "" : separator) + text;
    return out;
  };
  // Builds one movement with bones "a" and "b", holding first and second empty frames.
  const auto json = [&](int first, int second) {
    return R"({"armature_data":[{"name":"Counted"}],"animation_data":[{"name":"Counted","mov_data":[{"name":"m",)"
           R"("mov_bone_data":[{"name":"a","frame_data":[)" +
           repeat("{}", first, ",") + R"(]},{"name":"b","frame_data":[)" + repeat("{}", second, ",") + "]}]}]}]}";
  };
  const auto xml = [&](int first, int second) {
    return "<skeleton><armatures><armature name=\"Counted\"/></armatures><animations><animation name=\"Counted\">"
           "<mov name=\"m\"><b name=\"a\">" +
           repeat("<f/>", first, "") + "</b><b name=\"b\">" + repeat("<f/>", second, "") +
           "</b></mov></animation></animations></skeleton>";
  };
  const auto frameCount = [&]() {
    editor::AnimationData* animation = manager->getAnimationData("Counted");
    editor::MovementData* movement = animation != nullptr ? animation->getMovement("m") : nullptr;
    // Without a movement, for instance after a refusal, there are no frames to count.
    if (movement == nullptr) return size_t(0);
    // Each bone ends with a copy of its last frame.
    return size_t(movement->getMovementBoneData("a")->frames.size() +
                  movement->getMovementBoneData("b")->frames.size() - 2);
  };

  // 262144 + 262144 = 524288 frames is exactly the budget, and it loads.
  const std::string atBudget = dir.write("at.json", json(262144, 262144));
  DataReaderHelper::getInstance()->addDataFromFile(atBudget);
  EXPECT_EQ(frameCount(), 524288u);
  // Clears "Counted" so that a missing animation below can only mean the refused file registered
  // nothing.
  manager->removeArmatureFileInfo(atBudget);

  // The binary container holds at most 255 entries per array: 9 movements
  // of 255 bones of 255 frames pass the budget.
  std::string movements;
  // 9 × 255 × 255 = 585225 frames, which is over 524288.
  for (int m = 0; m < 9; ++m) {
    std::string bones;
    for (int b = 0; b < 255; ++b)
      bones += std::string(b == 0 ? "" : ",") + R"({"name":"b)" + std::to_string(b) + R"(","frame_data":[)" +
               repeat("{}", 255, ",") + "]}";
    movements += std::string(m == 0 ? "" : ",") + R"({"name":"m)" + std::to_string(m) + R"(","mov_bone_data":[)" +
                 bones + "]}";
  }
  const std::string binary = armature_decode_test_support::binaryOfJson(
      R"({"armature_data":[{"name":"Counted"}],"animation_data":[{"name":"Counted","mov_data":[)" + movements + "]}]}");
  // 262144 + 262145 = 524289 is one frame over the budget, in JSON and XML alike.
  const std::string over[] = {dir.write("over.json", json(262144, 262145)), dir.write("over.xml", xml(262144, 262145)),
                              dir.write("over.ksb", binary)};
  for (const std::string& path : over) {
    SCOPED_TRACE(path);
    // The refusal is reported on stdout, so the output is captured to match the message.
    testing::internal::CaptureStdout();
    DataReaderHelper::getInstance()->addDataFromFile(path);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager->getAnimationData("Counted"), nullptr);
    EXPECT_EQ(manager->getArmatureData("Counted"), nullptr);
    // A refused file keeps no relative data and is not listed, so adding it again would decode it
    // afresh.
    EXPECT_FALSE(manager->hasRelativeData(path));
    EXPECT_FALSE(listed(path));
    EXPECT_NE(log.find(path + " refused: " + path + " passes the load's budget of 524288 frames"), std::string::npos)
        << log;
  }
}

// A movement bone whose frames have these durations and skews.
MovementBoneData* movementBone(const std::vector<int>& durations, const std::vector<float>& skews = {}) {
  // The caller owns the returned bone and must release it.
  auto* bone = new MovementBoneData();
  for (size_t i = 0; i < durations.size(); ++i) {
    auto* frame = new FrameData();
    frame->duration = durations[i];
    if (i < skews.size()) {
      frame->skewX = skews[i];
      // skewY holds the negated angle, so the rotation tests can check that the two skews unwind
      // in opposite directions.
      frame->skewY = -skews[i];
    }
    bone->addFrameData(frame);
    // This drops the reference taken by new; the bone's own reference keeps the frame alive.
    frame->release();
  }
  return bone;
}

// Durations 5, 3 and 4 give frame indexes 0, 5 and 8, and a bone duration of 12. The closing frame
// starts at 12 and copies the last frame's duration 4, its position and its easing. Its easing
// parameters are copied into a new array, and its event is left empty.
TEST(DataReaderRulesTest, DurationsGiveFrameIndexesAndTheClosingFrameCopiesTheLast) {
  MovementBoneData* bone = movementBone({5, 3, 4});
  FrameData* last = bone->getFrameData(2);
  last->x = 7;
  last->easing = -1;
  last->easingParamCount = 1;
  last->easingParams = new float[1]{0.5f};
  last->event = "land";

  DataReaderHelper::setFrameIndexesFromDurations(bone);
  DataReaderHelper::addClosingFrame(bone);
  ASSERT_EQ(bone->frames.size(), 4);
  EXPECT_EQ(bone->getFrameData(0)->frameIndex, 0);
  EXPECT_EQ(bone->getFrameData(1)->frameIndex, 5);
  EXPECT_EQ(bone->getFrameData(2)->frameIndex, 8);
  EXPECT_FLOAT_EQ(bone->duration, 12.0f);

  FrameData* closing = bone->getFrameData(3);
  // The bone is the closing frame's only owner.
  EXPECT_EQ(closing->getReferenceCount(), 1u);
  EXPECT_EQ(closing->frameIndex, 12);
  EXPECT_EQ(closing->duration, 4);
  EXPECT_FLOAT_EQ(closing->x, 7.0f);
  ASSERT_EQ(closing->easingParamCount, 1);
  EXPECT_NE(closing->easingParams, last->easingParams);
  EXPECT_EQ(closing->easingParams[0], 0.5f);
  EXPECT_EQ(closing->event, "");
  bone->release();

  // With no frames there is nothing to copy, so no closing frame is added and the duration stays
  // 0.
  MovementBoneData* empty = movementBone({});
  DataReaderHelper::setFrameIndexesFromDurations(empty);
  DataReaderHelper::addClosingFrame(empty);
  EXPECT_TRUE(empty->frames.empty());
  EXPECT_FLOAT_EQ(empty->duration, 0.0f);
  empty->release();
}

// The pass walks from the last frame back to the first. Each frame whose skew lies more than half
// a turn from its successor's moves by a whole turn towards it. For 170° then -170°, the gap of
// 340° moves the first frame down to -190°.
TEST(DataReaderRulesTest, TheRotationPassMovesPredecessorsByWholeTurnsWalkingBackwards) {
  const float deg = static_cast<float>(M_PI / 180);
  const double turn = 6.283185307179586;
  struct Case {
    const char* name;
    std::vector<float> skews;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"170 then -170", {170 * deg, -170 * deg}, {static_cast<float>(170 * deg - turn), -170 * deg}},
      {"-170 then 170", {-170 * deg, 170 * deg}, {static_cast<float>(-170 * deg + turn), 170 * deg}},
      {"within half a turn", {0, 3.0f}, {0, 3.0f}},
      // The middle frame moves first; the first then compares with its new value.
      {"a chain", {170 * deg, -170 * deg, 170 * deg},
       {170 * deg, static_cast<float>(-170 * deg + turn), 170 * deg}},
      {"one frame", {4.0f}, {4.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovementBoneData* bone = movementBone(std::vector<int>(c.skews.size(), 1), c.skews);
    DataReaderHelper::unwindFrameRotations(bone);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(bone->getFrameData(static_cast<int>(i))->skewX, c.expected[i]) << "frame " << i;
      // skewY holds the negated angles and unwinds the mirror way.
      const float mirrored = -c.skews[i] + (c.skews[i] - c.expected[i]);
      EXPECT_NEAR(bone->getFrameData(static_cast<int>(i))->skewY, mirrored, 1e-5) << "frame " << i;
    }
    bone->release();
  }
}

TEST(DataReaderRulesTest, VersionThresholdsSplitAtTheirValues) {
  struct Case {
    const char* name;
    bool (*test)(float);
    float below;
    float at;
    bool belowResult;
  };
  const Case cases[] = {
      {"tool version 2.0", DataReaderHelper::readsKiteCoordinates, 1.99f, 2.0f, false},
      {"data version 0.3", DataReaderHelper::timesFramesByDuration, 0.29f, 0.3f, true},
      {"data version 1.0", DataReaderHelper::needsRotationPass, 0.99f, 1.0f, true},
      {"data version 1.1", DataReaderHelper::readsColorFromFirstChild, 1.09f, 1.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.test(c.below), c.belowResult);
    EXPECT_EQ(c.test(c.at), !c.belowResult);
  }
  // The defaults: an XML root without a version reads plain "x"/"y"; data
  // before any armature take the armature default and the oldest rules.
  const DataReaderHelper::DecodeContext context;
  EXPECT_FALSE(DataReaderHelper::readsKiteCoordinates(context.toolVersion));
  EXPECT_TRUE(DataReaderHelper::timesFramesByDuration(context.dataVersion));
  EXPECT_TRUE(DataReaderHelper::readsColorFromFirstChild(context.dataVersion));
}

}  // namespace data_reader_helper_test

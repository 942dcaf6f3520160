// The JSON export decoder, on hand-written documents that each show one rule.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "ArmatureDecodeTestSupport.h"

namespace data_reader_json_test {

using armature_decode_test_support::ArmatureDecodeTest;
using editor::DataReaderHelper;
using armature_decode_test_support::describeTables;
using armature_decode_test_support::Form;
using armature_decode_test_support::sampleWithoutSheets;
using armature_decode_test_support::jsonOf;

using DataReaderJsonTest = ArmatureDecodeTest;

TEST_F(DataReaderJsonTest, AByteOrderMarkIsSkippedAndDeepNestingParses) {
  const std::string json = jsonOf(sampleWithoutSheets(1.1f));
  decode(Form::Json, json);
  const std::string plain = describeTables(manager);
  clear();
  // The UTF-8 byte order mark in front is skipped, giving the same tables as the plain text.
  decode(Form::Json, "\xEF\xBB\xBF" + json);
  EXPECT_EQ(describeTables(manager), plain);
  EXPECT_NE(armature("Hero"), nullptr);
  clear();

  // Far deeper than a recursive parser's stack allows; the rest still reads.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  decode(Form::Json, "{\"deep\":" + deep + ",\"armature_data\":[{\"name\":\"A\"}]}");
  EXPECT_NE(armature("A"), nullptr);
  // Unparsable text, or a root that is no object, decodes to nothing.
  for (const char* text : {"{\"armature_data\":[{\"name\":\"B\"}]", "[{\"name\":\"B\"}]", ""})
    decode(Form::Json, text, std::string("arm/") + text);
  EXPECT_EQ(manager->getArmatureDatas().size(), 1);
}

// A content scale of 2 doubles bone, skin and frame positions: 3 becomes 6, -4 becomes -8, 7
// becomes 14 and 5 becomes 10. Scales, skews, texture sizes, pivots and contour vertices keep
// their written values.
TEST_F(DataReaderJsonTest, ContentScaleAppliesToPositionsAndSkinsOnly) {
  decode(Form::Json, R"({"content_scale":2,
    "armature_data":[{"name":"A","version":1.1,"bone_data":[{"name":"b","x":3,"y":-4,"cX":1.5,
      "display_data":[{"displayType":0,"name":"s","skin_data":[{"x":5,"y":6,"cX":2,"kX":0.5}]}]}]}],
    "animation_data":[{"name":"A","mov_data":[{"name":"m","mov_bone_data":[{"name":"b",
      "frame_data":[{"x":7,"y":8,"fi":0}]}]}]}],
    "texture_data":[{"name":"t","width":10,"height":20,"pX":0.25,"pY":0.75,
      "contour_data":[{"vertex":[{"x":1,"y":2}]}]}]})");
  const editor::BoneData* bone = armature("A")->getBoneData("b");
  EXPECT_EQ(bone->x, 6.0f);
  EXPECT_EQ(bone->y, -8.0f);
  EXPECT_EQ(bone->scaleX, 1.5f);
  const auto* sprite = static_cast<const editor::SpriteDisplayData*>(bone->getDisplayData(0));
  EXPECT_EQ(sprite->skin.x, 10.0f);
  EXPECT_EQ(sprite->skin.y, 12.0f);
  EXPECT_EQ(sprite->skin.scaleX, 2.0f);
  EXPECT_EQ(sprite->skin.skewX, 0.5f);
  const editor::FrameData* frame = movementBone("A", "m", "b")->getFrameData(0);
  EXPECT_EQ(frame->x, 14.0f);
  EXPECT_EQ(frame->y, 16.0f);
  const editor::TextureData* tex = texture("t");
  EXPECT_EQ(tex->width, 10.0f);
  EXPECT_EQ(tex->height, 20.0f);
  EXPECT_EQ(tex->pivotX, 0.25f);
  EXPECT_EQ(tex->pivotY, 0.75f);
  EXPECT_EQ(tex->getContourData(0)->vertices[0], kite::Vec2(1, 2));
}

// Without "version" the armature reads data version 0.1. The colour then comes from the first
// child, which here is "name", so no colour is set. Durations 5, 3 and 4 give indexes 0, 5, 8 and
// a closing frame at 12; "fi":40 is ignored.
TEST_F(DataReaderJsonTest, WithoutAVersionTheOldestRulesHold) {
  decode(Form::Json, R"({"armature_data":[{"name":"A","bone_data":[{"name":"b","color":{"a":1}}]}],
    "animation_data":[{"name":"A","mov_data":[{"name":"m","mov_bone_data":[{"name":"b","frame_data":[
      {"dr":5,"fi":40,"kX":2.9670598,"color":{"a":1}},{"dr":3,"kX":-2.9670598},{"dr":4}]}]}]}]})");
  EXPECT_FLOAT_EQ(armature("A")->dataVersion, 0.1f);
  EXPECT_FALSE(armature("A")->getBoneData("b")->hasColor);

  const editor::MovementBoneData* bone = movementBone("A", "m", "b");
  ASSERT_EQ(bone->frames.size(), 4);
  const int indexes[] = {0, 5, 8, 12};
  const int durations[] = {5, 3, 4, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bone->getFrameData(i)->frameIndex, indexes[i]) << i;
    EXPECT_EQ(bone->getFrameData(i)->duration, durations[i]) << i;
  }
  EXPECT_EQ(bone->duration, 12.0f);
  // The rotation pass moved the first frame a whole turn towards the second.
  EXPECT_FLOAT_EQ(bone->getFrameData(0)->skewX, static_cast<float>(2.9670598f - 6.283185307179586));
  EXPECT_FALSE(bone->getFrameData(0)->hasColor);
}

TEST_F(DataReaderJsonTest, ColorsFollowTheDataVersion) {
  // At version 1.1 the "color" member is read, and channels it lacks default to 255.
  decode(Form::Json, R"({"armature_data":[{"name":"A","version":1.1,"bone_data":[
      {"name":"plain"},{"name":"alpha","color":{"a":128}},{"name":"null","color":null}]}]})");
  const editor::ArmatureData* a = armature("A");
  EXPECT_FALSE(a->getBoneData("plain")->hasColor);
  editor::BoneData* alpha = a->getBoneData("alpha");
  EXPECT_TRUE(alpha->hasColor);
  EXPECT_EQ(alpha->getColor(), kite::Color4B(255, 255, 255, 128));
  // A member holding null is present: a colour of defaults.
  EXPECT_TRUE(a->getBoneData("null")->hasColor);
  clear();

  // Below 1.1 the colour is element 0 of an array-valued node.
  DataReaderHelper::DecodeContext context;
  context.dataVersion = 1.0f;
  rapidjson::Document arrayNode;
  arrayNode.Parse(R"([{"r":1,"g":2,"b":3,"a":4}])");
  editor::BaseData pose;
  DataReaderHelper::readTransform(arrayNode, &pose, &context);
  EXPECT_TRUE(pose.hasColor);
  EXPECT_EQ(pose.getColor(), kite::Color4B(1, 2, 3, 4));
  rapidjson::Document objectNode;
  objectNode.Parse(R"({"color":{"a":4}})");
  editor::BaseData objectPose;
  DataReaderHelper::readTransform(objectNode, &objectPose, &context);
  EXPECT_FALSE(objectPose.hasColor);
}

TEST_F(DataReaderJsonTest, MovementsFramesDisplaysAndContoursKeepTheirOwnDefaults) {
  // At data version 0.3 the frames keep their "fi" values. The displays cover an unknown kind, a
  // missing kind, an empty skin, a nested armature and a particle.
  decode(Form::Json, R"({"armature_data":[{"name":"A","version":0.3,"bone_data":[{"name":"b","display_data":[
      {"displayType":5,"name":"odd"},{"name":"noKind","skin_data":[{"x":1}]},{"displayType":0,"skin_data":[]},
      {"displayType":1,"name":"Nested"},{"displayType":2,"name":"n","plist":"fx/p.plist"}]}]}],
    "animation_data":[{"name":"A","mov_data":[
      {"name":"noDr","sc":2},{"name":"withDr","dr":30,"sc":2,"lp":false,"twE":-1},
      {"name":"m","mov_bone_data":[{"name":"b","dl":3,"frame_data":[
        {"dr":5,"fi":10,"twEP":[0.1,0.2,null]},{"fi":20,"bd_src":770,"tweenFrame":false,"evt":"e","twE":10000}]}]}]}],
    "texture_data":[{"name":"t","contour_data":[{"vertex":[{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10}]}]}]})");

  const editor::BoneData* bone = armature("A")->getBoneData("b");
  ASSERT_EQ(bone->displays.size(), 5);
  const auto* odd = dynamic_cast<const editor::SpriteDisplayData*>(bone->getDisplayData(0));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->displayType, 5);
  // An unknown kind still decodes as a sprite keeping type 5, with no name.
  EXPECT_EQ(odd->displayName, "");
  // No kind means a sprite; a skin without skews has one radian each.
  const auto* noKind = dynamic_cast<const editor::SpriteDisplayData*>(bone->getDisplayData(1));
  ASSERT_NE(noKind, nullptr);
  EXPECT_EQ(noKind->displayName, "noKind");
  EXPECT_EQ(noKind->skin.x, 1.0f);
  // JSON skins without kX/kY read one radian each. An empty skin_data list keeps the type's
  // default of 0 instead.
  EXPECT_EQ(noKind->skin.skewX, 1.0f);
  EXPECT_EQ(noKind->skin.skewY, 1.0f);
  EXPECT_EQ(noKind->skin.scaleX, 1.0f);
  const auto* emptySkin = static_cast<const editor::SpriteDisplayData*>(bone->getDisplayData(2));
  EXPECT_EQ(emptySkin->skin.skewX, 0.0f);
  EXPECT_NE(dynamic_cast<const editor::ArmatureDisplayData*>(bone->getDisplayData(3)), nullptr);
  EXPECT_EQ(bone->getDisplayData(3)->displayName, "Nested");
  EXPECT_NE(dynamic_cast<const editor::ParticleDisplayData*>(bone->getDisplayData(4)), nullptr);
  EXPECT_EQ(bone->getDisplayData(4)->displayName, "arm/fx/p.plist");

  const editor::AnimationData* anim = animation("A");
  // "sc" is taken only together with "dr", so "noDr" keeps scale 1.
  EXPECT_EQ(anim->getMovement("noDr")->scale, 1.0f);
  const editor::MovementData* withDr = anim->getMovement("withDr");
  EXPECT_EQ(withDr->scale, 2.0f);
  EXPECT_EQ(withDr->duration, 30);
  EXPECT_FALSE(withDr->loop);
  EXPECT_EQ(withDr->easing, -1);
  // A movement without "lp" loops.
  EXPECT_TRUE(anim->getMovement("m")->loop);

  // From 0.3 a frame's start is its own and "dr" is ignored: no timing, no
  // closing frame, the movement bone's duration stays 0.
  const editor::MovementBoneData* movBone = movementBone("A", "m", "b");
  EXPECT_EQ(movBone->delay, 3.0f);
  EXPECT_EQ(movBone->duration, 0.0f);
  ASSERT_EQ(movBone->frames.size(), 2);
  const editor::FrameData* first = movBone->getFrameData(0);
  EXPECT_EQ(first->frameIndex, 10);
  EXPECT_EQ(first->duration, 1);
  ASSERT_EQ(first->easingParamCount, 3);
  EXPECT_EQ(first->easingParams[0], 0.1f);
  EXPECT_EQ(first->easingParams[1], 0.2f);
  // A null in "twEP" reads as 0.
  EXPECT_EQ(first->easingParams[2], 0.0f);
  // A frame without bd_src/bd_dst keeps the default pair {1, 771}. Giving only bd_src replaces the
  // first value and leaves 771.
  EXPECT_EQ(first->blendFunc, (kite::BlendFunc{1, 771}));
  EXPECT_TRUE(first->tweenFrame);
  const editor::FrameData* second = movBone->getFrameData(1);
  EXPECT_EQ(second->frameIndex, 20);
  EXPECT_EQ(second->easingParams, nullptr);
  EXPECT_EQ(second->blendFunc, (kite::BlendFunc{770, 771}));
  EXPECT_FALSE(second->tweenFrame);
  EXPECT_EQ(second->event, "e");
  EXPECT_EQ(second->easing, 10000);

  const std::vector<kite::Vec2> reversed = {{10, 10}, {10, 0}, {0, 0}};
  // Contour vertices are stored in reverse of their written order.
  EXPECT_EQ(texture("t")->getContourData(0)->vertices, reversed);
  // A texture without a pivot takes the file's default 0, not the centre.
  EXPECT_EQ(texture("t")->pivotX, 0.0f);
}

}  // namespace data_reader_json_test

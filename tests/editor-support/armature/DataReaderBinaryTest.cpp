// The binary export decoder, on hand-written documents put in the container.
// Armature records are read by position: child 0 (ignored), version, name,
// bones; display records: name, "displayType", skin.
#include <gtest/gtest.h>

#include <string>

#include "ArmatureDecodeTestSupport.h"
#include "editor-support/KiteLoader.h"

namespace data_reader_binary_test {

using armature_decode_test_support::ArmatureDecodeTest;
using editor::DataReaderHelper;
using armature_decode_test_support::binaryOf;
using armature_decode_test_support::binaryOfJson;
using armature_decode_test_support::Form;
using armature_decode_test_support::sampleWithoutSheets;

using DataReaderBinaryTest = ArmatureDecodeTest;

// The document repeats the "armature_data" key, and both entries decode, in document order.
// "content_scale" changes the scale only for records read after it. "Before" keeps x = 3. "After"
// gets x = 3 × 2 = 6 and y = 4 × 2 = 8, and its skin goes from 5 and -6 to 10 and -12.
TEST_F(DataReaderBinaryTest, ContentScaleAppliesOnlyToWhatFollowsIt) {
  decode(Form::Binary, binaryOfJson(R"({
    "armature_data":[{"k":0,"version":"1.1","name":"Before","bone_data":[{"name":"b","x":3,"y":4}]}],
    "content_scale":2,
    "texture_data":[{"name":"t","width":10}],
    "armature_data":[{"k":0,"version":"1.1","name":"After","bone_data":[{"name":"b","x":3,"y":4,"display_data":[
      {"name":"s","displayType":0,"skin_data":[{"x":5,"y":-6}]}]}]}]})"));
  // Read before the scale appeared, so the factor in force was 1.
  EXPECT_EQ(armature("Before")->getBoneData("b")->x, 3.0f);
  const editor::BoneData* after = armature("After")->getBoneData("b");
  EXPECT_EQ(after->x, 6.0f);
  EXPECT_EQ(after->y, 8.0f);
  // A display type of 0 decodes as a sprite, so this cast matches the record written above.
  const auto* sprite = static_cast<const editor::SpriteDisplayData*>(after->getDisplayData(0));
  EXPECT_EQ(sprite->skin.x, 10.0f);
  EXPECT_EQ(sprite->skin.y, -12.0f);
  // Absent skin keys keep the data type's defaults (no one-radian skews).
  EXPECT_EQ(sprite->skin.skewX, 0.0f);
  // Texture sizes stay at 10 even though the texture follows "content_scale": the scale touches
  // positions and skins only.
  EXPECT_EQ(texture("t")->width, 10.0f);
}

// An empty version string reads as 0, which is below every threshold, so frame starts come from
// "dr", a closing frame is added and the rotation pass runs. With durations 2 and 3 the indexes
// are 0 and 2, and the closing frame sits at 5. "fi":9 is ignored under these rules.
TEST_F(DataReaderBinaryTest, AnEmptyVersionIsZeroAndGetsTheOldestRules) {
  decode(Form::Binary, binaryOfJson(R"({
    "armature_data":[{"k":0,"version":"","name":"A","bone_data":[]}],
    "animation_data":[{"name":"A","mov_data":[{"name":"m","lp":"true","mov_bone_data":[{"name":"b","frame_data":[
      {"dr":2,"kX":2.9670598,"twEP":[0.5,"x",2]},{"dr":3,"kX":-2.9670598,"fi":9,"twEP":[1,2,3]}]}]},
      {"name":"looped","lp":true}]}]})"));
  EXPECT_EQ(armature("A")->dataVersion, 0.0f);

  const editor::MovementData* movement = animation("A")->getMovement("m");
  // "lp" given as the text "true" does not set the loop; the boolean true on "looped" does.
  EXPECT_FALSE(movement->loop);
  EXPECT_TRUE(animation("A")->getMovement("looped")->loop);
  // Without "sc" the movement keeps scale 1.
  EXPECT_EQ(movement->scale, 1.0f);

  const editor::MovementBoneData* bone = movementBone("A", "m", "b");
  ASSERT_EQ(bone->frames.size(), 3);
  EXPECT_EQ(bone->getFrameData(0)->frameIndex, 0);
  EXPECT_EQ(bone->getFrameData(1)->frameIndex, 2);
  EXPECT_EQ(bone->getFrameData(2)->frameIndex, 5);
  EXPECT_EQ(bone->duration, 5.0f);
  // kX values of +2.967 and -2.967 differ by more than half a turn, so the first frame moves down
  // by 2π towards the second.
  EXPECT_FLOAT_EQ(bone->getFrameData(0)->skewX, static_cast<float>(2.9670598f - 6.283185307179586));
  // The closing frame copies the second, parameters included.
  const editor::FrameData* closing = bone->getFrameData(2);
  EXPECT_EQ(closing->duration, 3);
  EXPECT_FLOAT_EQ(closing->skewX, -2.9670598f);
  ASSERT_EQ(closing->easingParamCount, 3);
  // The closing frame owns its own parameter array, so releasing either frame leaves the other's
  // values intact.
  EXPECT_NE(closing->easingParams, bone->getFrameData(1)->easingParams);
  EXPECT_EQ(closing->easingParams[2], 3.0f);
  // Texts that are no numbers read as 0.
  EXPECT_EQ(bone->getFrameData(0)->easingParams[1], 0.0f);
}

// From data version 0.3, a frame's start is its own "fi" (7). Its duration reads 1 whatever "dr"
// says. No closing frame is added, and the movement bone's duration stays 0.
TEST_F(DataReaderBinaryTest, FromVersionPointThreeFramesKeepTheirOwnStart) {
  decode(Form::Binary, binaryOfJson(R"({
    "armature_data":[{"k":0,"version":"0.3","name":"A"}],
    "animation_data":[{"name":"A","mov_data":[{"name":"m","sc":2,"mov_bone_data":[{"name":"b","frame_data":[
      {"dr":5,"fi":7,"tweenFrame":"true","bd_src":770,"bd_dst":1}]}]}]}]})"));
  const editor::MovementBoneData* bone = movementBone("A", "m", "b");
  ASSERT_EQ(bone->frames.size(), 1);
  EXPECT_EQ(bone->getFrameData(0)->duration, 1);
  EXPECT_EQ(bone->getFrameData(0)->frameIndex, 7);
  // The text "true" is not a boolean, so tweenFrame comes out false.
  EXPECT_FALSE(bone->getFrameData(0)->tweenFrame);
  // bd_src and bd_dst fill the frame's blend function pair in that order.
  EXPECT_EQ(bone->getFrameData(0)->blendFunc, (kite::BlendFunc{770, 1}));
  EXPECT_EQ(bone->duration, 0.0f);
  // "sc" is read without "dr" in this form.
  EXPECT_EQ(animation("A")->getMovement("m")->scale, 2.0f);
}

// At version 1.1 the "color" child supplies the colour, read by position: alpha, red, green, blue.
// The key names do not matter, so x/y/z/w gives the same {2,3,4,1}. A colour with only three
// children still sets hasColor but leaves white. Below 1.1 the bone's first child is the colour,
// whatever its key.
TEST_F(DataReaderBinaryTest, ColorsComeFromTheColorChildOrTheFirstChild) {
  struct Case {
    const char* name;
    const char* version;
    const char* bone;
    bool hasColor;
    kite::Color4B color;
  };
  // Each case gives the version text, one bone record, and the expected hasColor and Color4B,
  // listed red, green, blue, alpha.
  const Case cases[] = {
      {"four channels", "1.1", R"({"name":"b","color":{"a":1,"r":2,"g":3,"b":4}})", true, {2, 3, 4, 1}},
      {"by position", "1.1", R"({"name":"b","color":{"x":1,"y":2,"z":3,"w":4}})", true, {2, 3, 4, 1}},
      {"three channels", "1.1", R"({"name":"b","color":{"a":1,"r":2,"g":3}})", true, {255, 255, 255, 255}},
      {"no colour", "1.1", R"({"name":"b","x":1})", false, {255, 255, 255, 255}},
      {"first child", "1.0", R"({"c":{"a":1,"r":2,"g":3,"b":4},"name":"b"})", true, {2, 3, 4, 1}},
      {"first child of three", "1.0", R"({"c":[1,2,3],"name":"b"})", true, {255, 255, 255, 255}},
      {"member ignored below 1.1",
       "1.0",
       R"({"name":"b","color":{"a":1,"r":2,"g":3,"b":4}})",
       false,
       {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The version text is spliced into an armature record holding the single bone "b".
    decode(Form::Binary, binaryOfJson(std::string(R"({"armature_data":[{"k":0,"version":")") + c.version +
                                      R"(","name":"A","bone_data":[)" + c.bone + "]}]}"));
    editor::BoneData* bone = armature("A")->getBoneData("b");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->hasColor, c.hasColor);
    EXPECT_EQ(bone->getColor(), c.color);
    // Empties the manager so the next case's armature "A" is the one read from its own document.
    clear();
  }
}

// Records shorter than their positional layout still decode, and missing children count as absent.
// In the display list, "alone" has no child 1 and "wrongKey" has the wrong key at child 1, so only
// five of the seven records become displays.
TEST_F(DataReaderBinaryTest, MissingPositionalChildrenReadAsAbsent) {
  decode(Form::Binary, binaryOfJson(R"({
    "armature_data":[{"k":0,"version":"1.1"},{"k":0},
      {"k":0,"version":"1.1","name":"A","bone_data":[{"name":"b","display_data":[
        {"name":"alone"},
        {"name":"wrongKey","kind":0},
        {"name":"noSkin","displayType":0},
        {"name":"emptySkin","displayType":0,"skin_data":[]},
        {"@value":"Nested","name":"ignored","displayType":1},
        {"name":"p","displayType":2,"plist":"fx/p.plist"},
        {"name":"odd","displayType":9}]}]}],
    "texture_data":[{"name":"t","contour_data":[{"other":[[1,1]],"vertex":[[1,2],[3],[]],"vertex":[[9,9]]},{}]}]})"));
  // Short armature records decode with what they have.
  ASSERT_NE(armature(""), nullptr);
  // A record without a version child takes the default 0.1.
  EXPECT_EQ(armature("")->dataVersion, 0.1f);

  const editor::BoneData* bone = armature("A")->getBoneData("b");
  ASSERT_NE(bone, nullptr);
  // A record without a child 1, or whose child 1 is not "displayType",
  // yields no display.
  ASSERT_EQ(bone->displays.size(), 5);
  EXPECT_EQ(bone->getDisplayData(0)->displayName, "noSkin");
  // A sprite whose skin child is missing keeps the skin's default scale of 1.
  EXPECT_EQ(static_cast<const editor::SpriteDisplayData*>(bone->getDisplayData(0))->skin.scaleX, 1.0f);
  EXPECT_EQ(bone->getDisplayData(1)->displayName, "emptySkin");
  EXPECT_EQ(bone->getDisplayData(2)->displayType, 1);
  // For the armature display, the name comes from "@value" ("Nested"), not from the "name" entry.
  EXPECT_EQ(bone->getDisplayData(2)->displayName, "Nested");
  // A particle display's name is its plist prefixed with the file's folder, "arm/" here.
  EXPECT_EQ(bone->getDisplayData(3)->displayName, "arm/fx/p.plist");
  EXPECT_EQ(bone->getDisplayData(4)->displayType, 9);
  // An unknown type still yields a display, keeping type 9 but no name.
  EXPECT_EQ(bone->getDisplayData(4)->displayName, "");

  // Only the first "vertex" child counts; vertices reversed, a missing
  // coordinate is 0.
  const editor::TextureData* tex = texture("t");
  ASSERT_EQ(tex->contours.size(), 2);
  // The first "vertex" child is [[1,2],[3],[]], read back to front. The empty pair gives (0,0),
  // [3] gives (3,0), and [1,2] gives (1,2).
  const std::vector<kite::Vec2> expected = {{0, 0}, {3, 0}, {1, 2}};
  EXPECT_EQ(tex->getContourData(0)->vertices, expected);
  EXPECT_TRUE(tex->getContourData(1)->vertices.empty());
}

// Empty bytes, truncated containers, and roots that are an array or a string all decode without
// registering anything. Each decode adds nothing, so the totals below stay 0 after all five.
TEST_F(DataReaderBinaryTest, BytesThatAreNoObjectContainerDecodeToNothing) {
  const std::string good = binaryOf(sampleWithoutSheets(1.1f));
  const std::string cases[] = {"", good.substr(0, 87), good.substr(0, good.size() - 1), binaryOfJson("[1,2]"),
                               binaryOfJson(R"("armature_data")")};
  for (const std::string& bytes : cases) decode(Form::Binary, bytes);
  EXPECT_EQ(manager->getArmatureDatas().size(), 0);
  EXPECT_EQ(manager->getTextureDatas().size(), 0);
}

// Points every record of `records` at the child array of `target`, with its
// count, so that the tree shares one array many times over.
void shareChildren(std::string* file, const std::vector<const editor::KiteBinaryNode*>& records,
                   const editor::KiteBinaryNode* target, const editor::KiteBinaryNode* root, uint32_t nodeOffset) {
  for (const editor::KiteBinaryNode* record : records) {
    // Nodes are 16 bytes each and form one array starting at root, so the pointer difference gives
    // the node index. The node area begins nodeOffset bytes after the file header.
    const size_t at = editor::KiteFileHeader::kSize + nodeOffset + static_cast<size_t>(record - root) * 16;
    (*file)[at + 4] = static_cast<char>(target->bytes[4]);
    // As the copy shows, byte 4 carries the child count and bytes 12 to 15 the child array's
    // position, so the record now reads target's children.
    for (int i = 12; i < 16; ++i) (*file)[at + i] = static_cast<char>(target->bytes[i]);
  }
}

// Only movement m0 is written with bones, and only its bone b0 with frames. The byte patching then
// makes all 200 bone lists share m0's list and all 200 frame lists share b0's, so the tree expands
// to 200 × 200 × 200 frames.
TEST_F(DataReaderBinaryTest, SharedChildArraysCannotMultiplyTheWork) {
  // 200 movements of 200 bones of 200 frames each, if every movement and
  // bone pointed at the first one's children: 8 million frames.
  std::string movements;
  std::string bones;
  std::string frames;
  for (int i = 0; i < 200; ++i) {
    // Every frame has duration 1, so with version 0.1 rules each bone also gets a closing frame.
    frames += std::string(i ? "," : "") + "{\"dr\":1}";
    bones += std::string(i ? "," : "") + "{\"name\":\"b" + std::to_string(i) + "\",\"frame_data\":[" +
             (i ? "" : "FRAMES") + "]}";
    movements += std::string(i ? "," : "") + "{\"name\":\"m" + std::to_string(i) + "\",\"mov_bone_data\":[" +
                 (i ? "" : "BONES") + "]}";
  }
  bones.replace(bones.find("FRAMES"), 6, frames);
  movements.replace(movements.find("BONES"), 5, bones);
  std::string file = binaryOfJson(R"({"animation_data":[{"name":"A","mov_data":[)" + movements + "]}]}");

  editor::KiteLoader loader;
  ASSERT_TRUE(loader.readBinaryBuffer(file.data(), file.size()));
  const editor::KiteBinaryNode* root = loader.getRootNode();
  // The root's first child is the animation list, and its first record is "A". The record's child
  // 1 is "mov_data", because child 0 is "name".
  const editor::KiteBinaryNode* animRecord = &root->getChildArray(&loader)[0].getChildArray(&loader)[0];
  const editor::KiteBinaryNode* movementList = &animRecord->getChildArray(&loader)[1];
  std::vector<const editor::KiteBinaryNode*> boneLists;
  std::vector<const editor::KiteBinaryNode*> frameLists;
  for (int i = 0; i < 200; ++i) {
    // Child 1 of each movement record is its "mov_bone_data" list.
    const editor::KiteBinaryNode* boneList = &movementList->getChildArray(&loader)[i].getChildArray(&loader)[1];
    boneLists.push_back(boneList);
  }
  const editor::KiteBinaryNode* firstBoneList = boneLists[0];
  for (int i = 0; i < 200; ++i)
    frameLists.push_back(&firstBoneList->getChildArray(&loader)[i].getChildArray(&loader)[1]);
  // The loader is used only to locate records; the patches are applied to the bytes in file, which
  // is what decode then reads.
  const uint32_t nodeOffset = loader.getFileHeader().nodeOffset;
  shareChildren(&file, {boneLists.begin() + 1, boneLists.end()}, boneLists[0], root, nodeOffset);
  shareChildren(&file, {frameLists.begin() + 1, frameLists.end()}, frameLists[0], root, nodeOffset);

  const DataReaderHelper::DecodeContext context = decode(Form::Binary, file);
  // A record budget of 0 left shows the walk ran out of budget rather than finishing the shared
  // tree.
  EXPECT_EQ(context.recordsLeft, 0u);
  // The walk stopped within the budget: far fewer frames than shared.
  size_t frameCount = 0;
  const editor::AnimationData* anim = animation("A");
  ASSERT_NE(anim, nullptr);
  for (const auto& movement : anim->movements)
    for (const auto& bone : movement.second->bones) frameCount += static_cast<size_t>(bone.second->frames.size());
  // file.size() / 16 bounds the number of nodes, so the decoded frames stay within about twice the
  // nodes actually present.
  EXPECT_LT(frameCount, 2 * file.size() / 16);
  // What a tree without sharing would hold decodes in full (with the
  // closing frame of data version 0.1).
  ASSERT_NE(movementBone("A", "m0", "b0"), nullptr);
  // 200 written frames plus one closing frame.
  EXPECT_EQ(movementBone("A", "m0", "b0")->frames.size(), 201);
}

}  // namespace data_reader_binary_test

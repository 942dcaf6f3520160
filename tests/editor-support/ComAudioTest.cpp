// The audio component against a recording audio player: stopping on exit
// and removal, and configuring itself from the older JSON and binary forms.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "ContainerTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "editor-support/ComAudio.h"
#include "editor-support/ComponentSerializeData.h"
#include "editor-support/KiteLoader.h"
#include "platform/AudioPlayerTestSupport.h"
#include "support/DirectorEnder.h"

namespace com_audio_test {

using Calls = std::vector<std::string>;

// The fixture checks every call the component makes on the audio player. `TearDown` drains the
// autorelease pool while `_player` still exists, so anything a component does when released is
// still recorded.
class ComAudioTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // The component reads the parsed document through `data.json`, which points at a local. The
  // document is therefore only valid during this call, and the result is whatever `serialize`
  // returns.
  bool serializeJson(editor::ComAudio* audio, const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    EXPECT_FALSE(document.HasParseError()) << json;
    editor::ComponentSerializeData data;
    data.json = &document;
    return audio->serialize(&data);
  }
  // The same JSON is encoded into the binary form and read back by a loader. `data` points at both
  // the root node and the loader, so they must outlive the `serialize` call made here.
  bool serializeBinary(editor::ComAudio* audio, const char* json) {
    const std::string bytes = container_test::encode(json);
    editor::KiteLoader loader;
    EXPECT_TRUE(loader.readBinaryBuffer(bytes.data(), bytes.size()));
    editor::ComponentSerializeData data;
    data.binaryNode = loader.getRootNode();
    data.loader = &loader;
    return audio->serialize(&data);
  }

  // Records each player call as one string, such as "playBackgroundMusic /music/theme.ogg loop",
  // in the order the calls are made.
  kite_test::RecordingAudioPlayer _player;
};

// The factory name "ComAudio" makes a component named "KTComAudio". The setters only store their
// values and make no call on the player.
TEST_F(ComAudioTest, CreatedByNameAndStoringOnly) {
  kite::Ref* made = kite::ObjectFactory::getInstance()->createObject("ComAudio");
  auto* audio = dynamic_cast<editor::ComAudio*>(made);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->getName(), "KTComAudio");
  audio->setFile("sfx/hit.wav");
  audio->setLoop(true);
  EXPECT_EQ(audio->getFile(), "sfx/hit.wav");
  EXPECT_TRUE(audio->isLoop());
  EXPECT_TRUE(_player.calls.empty());
}

// On exit the component stops all background music and every effect, including music it did not
// start. The expected order is "stopBackgroundMusic release" followed by "stopAllEffects".
TEST_F(ComAudioTest, LeavingTheSceneOrItsNodeStopsEverySound) {
  // Music another part of the game started stops as well.
  kite::AudioPlayer::getInstance()->playBackgroundMusic("/music/theme.ogg", true);
  kite::Node* node = kite::Node::create();
  node->addComponent(editor::ComAudio::create());
  // The node enters before it exits, so the component goes through a full enter and exit.
  node->onEnter();
  node->onExit();
  const Calls stopped = {"stopBackgroundMusic release", "stopAllEffects"};
  EXPECT_EQ(_player.calls, (Calls{"playBackgroundMusic /music/theme.ogg loop", stopped[0], stopped[1]}));

  // The calls are cleared so that only what the removal itself triggers is compared.
  _player.calls.clear();
  EXPECT_TRUE(node->removeComponent("KTComAudio"));
  EXPECT_EQ(_player.calls, stopped);
}

// "KTBackgroundAudio" preloads the file and plays it, taking the loop flag from "loop".
// "KTComAudio" only preloads its effect and stays non-looping even with "loop": 1. A missing
// "resourceType" reads as -1 and fails. When "name" is absent the class name becomes the name, as
// with "bgm" or "KTVideo". The name is taken once the path and type are read, so an empty path
// still renames the component to "hit" but returns false.
TEST_F(ComAudioTest, SerializeFromJson) {
  const struct {
    const char* json;
    bool result;
    // This is the expected name after the call, not a value passed in.
    const char* name;  // after the call
    Calls calls;
    const char* file;
    bool loop;
  } cases[] = {
      {R"({"classname": "KTBackgroundAudio", "name": "bgm", "loop": 1,
           "fileData": {"path": "/music/theme.ogg", "resourceType": 0}})",
       true, "bgm", {"preloadBackgroundMusic /music/theme.ogg", "playBackgroundMusic /music/theme.ogg loop"},
       "/music/theme.ogg", true},
      {R"({"classname": "KTBackgroundAudio", "fileData": {"path": "/music/theme.ogg", "resourceType": 0}})",
       true, "KTBackgroundAudio", {"preloadBackgroundMusic /music/theme.ogg", "playBackgroundMusic /music/theme.ogg once"},
       "/music/theme.ogg", false},
      // An effect is only preloaded, and never loops.
      {R"({"classname": "KTComAudio", "name": "hit", "loop": 1,
           "fileData": {"path": "/sfx/hit.wav", "resourceType": 0}})",
       true, "hit", {"preloadEffect /sfx/hit.wav"}, "/sfx/hit.wav", false},
      // The default resource type -1 is not 0.
      {R"({"classname": "KTComAudio", "name": "hit", "fileData": {"path": "/sfx/hit.wav"}})",
       false, "KTComAudio", {}, "", false},
      {R"({"classname": "KTComAudio", "name": "hit", "fileData": {"path": "/sfx/hit.wav", "resourceType": 1}})",
       false, "KTComAudio", {}, "", false},
      {R"({"name": "hit", "fileData": {"path": "/sfx/hit.wav", "resourceType": 0}})", false, "KTComAudio", {}, "",
       false},
      {R"({"classname": "KTComAudio", "name": "hit"})", false, "KTComAudio", {}, "", false},
      {R"({"classname": "KTComAudio", "name": "hit", "fileData": {"resourceType": 0}})", false, "KTComAudio", {},
       "", false},
      // Past the reads the name is taken even when the call fails.
      {R"({"classname": "KTComAudio", "name": "hit", "fileData": {"path": "", "resourceType": 0}})", false, "hit",
       {}, "", false},
      {R"({"classname": "KTVideo", "fileData": {"path": "/sfx/hit.wav", "resourceType": 0}})", false, "KTVideo",
       {}, "", false},
  };
  // A new component and an empty call list for each case keep every case's recordings its own.
  for (const auto& c : cases) {
    _player.calls.clear();
    editor::ComAudio* audio = editor::ComAudio::create();
    EXPECT_EQ(serializeJson(audio, c.json), c.result) << c.json;
    EXPECT_EQ(audio->getName(), c.name) << c.json;
    EXPECT_EQ(_player.calls, c.calls) << c.json;
    EXPECT_EQ(audio->getFile(), c.file) << c.json;
    EXPECT_EQ(audio->isLoop(), c.loop) << c.json;
  }
  // Null data is rejected with false.
  EXPECT_FALSE(editor::ComAudio::create()->serialize(nullptr));
}

// In the binary form, fields are children read by their position in the record. A missing loop
// child means not looping. Missing class name, path or type fails and leaves the default name. A
// resource type of 1 fails just as it does in JSON.
TEST_F(ComAudioTest, SerializeFromTheBinaryExportReadsChildrenByPosition) {
  const struct {
    const char* json;
    bool result;
    const char* name;
    Calls calls;
  } cases[] = {
      {R"({"__type": "ComAudio", "classname": "KTBackgroundAudio", "name": "bgm", "enabled": 1,
           "fileData": {"path": "/music/theme.ogg", "plistFile": "", "resourceType": 0}, "loop": 1})",
       true, "bgm", {"preloadBackgroundMusic /music/theme.ogg", "playBackgroundMusic /music/theme.ogg loop"}},
      {R"({"__type": "ComAudio", "classname": "KTComAudio", "name": "hit", "enabled": 1,
           "fileData": {"path": "/sfx/hit.wav", "plistFile": "", "resourceType": 0}, "loop": 0})",
       true, "hit", {"preloadEffect /sfx/hit.wav"}},
      // No loop child: not looping.
      {R"({"__type": "ComAudio", "classname": "KTBackgroundAudio", "name": "bgm", "enabled": 1,
           "fileData": {"path": "/music/theme.ogg", "plistFile": "", "resourceType": 0}})",
       true, "bgm", {"preloadBackgroundMusic /music/theme.ogg", "playBackgroundMusic /music/theme.ogg once"}},
      {R"({"__type": "ComAudio", "classname": "KTComAudio", "name": "hit", "enabled": 1,
           "fileData": {"path": "/sfx/hit.wav", "plistFile": "", "resourceType": 1}})",
       false, "KTComAudio", {}},
      // Short nodes: what is missing is absent, never read past the record.
      {R"({"__type": "ComAudio", "classname": "KTComAudio", "name": "hit"})", false, "KTComAudio", {}},
      {R"({"__type": "ComAudio"})", false, "KTComAudio", {}},
      {R"({"__type": "ComAudio", "classname": "KTComAudio", "name": "hit", "enabled": 1,
           "fileData": {"path": "/sfx/hit.wav"}})",
       false, "KTComAudio", {}},
      {R"({"__type": "ComAudio", "classname": "KTComAudio", "name": "hit", "enabled": 1, "fileData": {}})", false,
       "KTComAudio", {}},
  };
  for (const auto& c : cases) {
    _player.calls.clear();
    editor::ComAudio* audio = editor::ComAudio::create();
    EXPECT_EQ(serializeBinary(audio, c.json), c.result) << c.json;
    EXPECT_EQ(audio->getName(), c.name) << c.json;
    EXPECT_EQ(_player.calls, c.calls) << c.json;
  }
}

}  // namespace com_audio_test

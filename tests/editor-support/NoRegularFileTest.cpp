// Every reader of a file by path, given a named pipe, a device or a folder,
// refuses it in the one line file access gives, naming the file and what it
// is, and goes on at once: layouts (and the files they nest), sprite sheets,
// particle lists, fonts and pictures, queued ones too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/FontAtlasCache.h"
#include "2d/Label.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "WidgetReaderTestSupport.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "editor-support/SceneLoader.h"
#include "renderer/TextureCache.h"
#include "support/PipeWatch.h"

namespace no_regular_file_test {

class NoRegularFileTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  // Whether a picture queued on the loader thread comes back, and with a
  // texture; a bounded number of frames.
  static bool queuedPictureLoads(const std::string& path) {
    bool done = false;
    kite::Texture2D* texture = nullptr;
    kite::Director::getInstance()->getTextureCache()->addImageAsync(path, [&](kite::Texture2D* made) {
      done = true;
      texture = made;
    });
    for (int frame = 0; frame < 500 && !done; ++frame) {
      usleep(10000);
      kite::Director::getInstance()->getScheduler()->update(0.016f);
    }
    EXPECT_TRUE(done) << path;
    return texture != nullptr;
  }
};

TEST_F(NoRegularFileTest, EachReaderRefusesItInTheOneLineFileAccessGives) {
  const std::vector<std::string> pipes = {dir / "layout.json", dir / "layout.ksb", dir / "picture.png",
                                          dir / "sheet.plist", dir / "font.ttf", dir / "font.fnt"};
  for (const std::string& pipe : pipes) ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = dir / "folder.json";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string top = dir.write(
      "top.json", R"({"kiteVersion": "", "nodeTree": {"classname": "Node", "options": {}, "children": [)"
                  R"({"classname": "SubGraph", "options": {"fileName": ")" +
                      pipes[0] + R"("}, "children": []}]}})");
  kite::SceneLoader* layouts = kite::SceneLoader::getInstance();
  struct Case {
    const char* reader;
    std::string file;
    // The load's top file; none for a picture or font read alone, whose line
    // names it once.
    std::string top;
    const char* what;
    // True when the reader made what it was asked for.
    std::function<bool()> read;
  };
  const Case cases[] = {
      {"layout", pipes[0], pipes[0], "a named pipe", [&] { return layouts->createNode(pipes[0]) != nullptr; }},
      {"binary layout", pipes[1], pipes[1], "a named pipe",
       [&] { return layouts->createNode(pipes[1]) != nullptr; }},
      {"layout", folder, folder, "a folder", [&] { return layouts->createNode(folder) != nullptr; }},
      {"nested layout", pipes[0], top, "a named pipe", [&] { return layouts->createNode(top) != nullptr; }},
      {"picture", pipes[2], "", "a named pipe", [&] { return kite::Sprite::create(pipes[2]) != nullptr; }},
      {"picture", "/dev/zero", "", "a device", [&] { return kite::Sprite::create("/dev/zero") != nullptr; }},
      {"queued picture", pipes[2], "", "a named pipe", [&] { return queuedPictureLoads(pipes[2]); }},
      {"sprite sheet", pipes[3], pipes[3], "a named pipe",
       [&] {
         // It answers nothing: its line tells.
         kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(pipes[3]);
         return false;
       }},
      {"particle list", pipes[3], pipes[3], "a named pipe",
       [&] { return kite::ParticleSystemQuad::create(pipes[3]) != nullptr; }},
      {"TrueType font", pipes[4], "", "a named pipe",
       [&] { return kite::Label::create()->setTTFConfig(kite::TTFConfig(pipes[4], 12)); }},
      {"TrueType font", "/dev/zero", "", "a device",
       [&] { return kite::Label::create()->setTTFConfig(kite::TTFConfig("/dev/zero", 12)); }},
      {"bitmap font", pipes[5], "", "a named pipe", [&] { return kite::Label::create()->setBMFontFilePath(pipes[5]); }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    bool made = true;
    {
      kite_test::PipeWatch watch(pipes);
      made = c.read();
      EXPECT_FALSE(watch.released()) << c.reader << " " << c.file << " waited on the pipe";
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(made) << c.reader << " " << c.file;
    const std::string why = std::string(" is ") + c.what + ", not a regular file, so it is not read\n";
    EXPECT_EQ(log, c.top.empty() ? "LoadAllowance: " + c.file + " refused: it" + why
                                 : "LoadAllowance: " + c.top + " refused: " + c.file + why)
        << c.reader << " " << c.file;
  }
}

}  // namespace no_regular_file_test

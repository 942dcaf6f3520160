// Files whose size is not what they hold (those of /proc say 0 and hold text,
// those of /sys say 4096 and hold what they hold) are read for what they
// hold: each reader that cannot use it says so in one line naming the file
// and what it held. The machine's own files: where one is missing or holds
// something else here, its cases are not checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXTiledMap.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/SceneLoader.h"

namespace system_file_read_test {

// What a read of the file gives, by the C++ library; -1 when it cannot be
// opened.
long long heldBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  return static_cast<long long>(std::distance(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

long long saidBytes(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
}

size_t lines(const std::string& log) {
  size_t count = 0;
  for (char c : log) count += c == '\n';
  return count;
}

class SystemFileReadTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  // The path from the test's folder to `path`, for a file that names it.
  std::string fromFolder(const std::string& path) const {
    std::string up;
    for (size_t i = 1; i < dir.path().size(); ++i) {
      if (dir.path()[i] == '/') up += "../";
    }
    return up + path.substr(1);
  }
};

TEST_F(SystemFileReadTest, EachReaderReadsWhatTheFileHoldsAndNamesItInOneLineWhenItCannotUseIt) {
  struct SystemFile {
    std::string path;
    // What its size and content must be for its cases to check anything.
    std::function<bool(long long said, long long held)> isSo;
    const char* so;
  };
  const SystemFile systemFiles[] = {
      {"/proc/version", [](long long said, long long held) { return said == 0 && held > 0; },
       "says 0 bytes and holds text"},
      {"/sys/devices/system/cpu/uevent", [](long long said, long long held) { return said > 0 && held == 0; },
       "says bytes and holds none"},
      {"/sys/kernel/mm/transparent_hugepage/enabled",
       [](long long said, long long held) { return held > 0 && said > held; }, "says more bytes than it holds"},
  };
  std::string unchecked;
  size_t checked = 0;
  for (const SystemFile& file : systemFiles) {
    const long long said = saidBytes(file.path);
    const long long held = heldBytes(file.path);
    if (!file.isSo(said, held)) {
      unchecked += "\n  " + file.path + " (expected: it " + file.so + ")";
      continue;
    }
    ++checked;
    const std::string named = dir / fromFolder(file.path);
    const std::string layout =
        dir.write("layout.json", R"({"kiteVersion": "", "nodeTree": {"classname": "Node", "options": {}, "children": [)"
                                 R"({"classname": "Sprite", "options": {"fileName": ")" +
                                     fromFolder(file.path) + R"("}, "children": []}]}})");
    const std::string tileset = "<tileset firstgid=\"1\" source=\"" + fromFolder(file.path) + "\"/>";
    const std::string map =
        dir.write("map.tmx", tmx_fixtures::orthogonal(2, 2, 16, tileset + tmx_fixtures::layer("l", 2, 2, {1, 1, 1, 1})));
    // A map whose layers draw no tile of that tileset draws as it is.
    const std::string unusedBy =
        dir.write("unused.tmx", tmx_fixtures::orthogonal(2, 2, 16, tileset + tmx_fixtures::layer("l", 2, 2, {0, 0, 0, 0})));
    const auto as = [&](const std::string& what) { return held == 0 ? std::string("holds no bytes") : what; };
    const std::string notXml = as("holds " + std::to_string(held) + " bytes that are not well-formed XML (");
    const std::string notPicture = as("is neither a TGA the reader can read nor in another format it knows\n");
    struct Case {
      const char* reader;
      // True when the reader made what it was asked for.
      std::function<bool()> read;
      // The line, or its start when it ends in what the XML parser said.
      std::string line;
      // What follows what the file held.
      std::string after = "";
      bool makes = false;
    };
    const Case cases[] = {
        {"picture", [&] { return kite::Sprite::create(file.path) != nullptr; },
         "LoadAllowance: " + file.path + " refused: it " + notPicture},
        {"font", [&] { return kite::Label::create()->setTTFConfig(kite::TTFConfig(file.path, 12)); },
         "FontFreeType: " + file.path + " refused: it " + as("is no font FreeType can open\n")},
        {"map", [&] { return kite::TMXTiledMap::create(file.path) != nullptr; },
         "LoadAllowance: " + file.path + " refused: " + file.path + " " + notXml},
        {"layout's sprite", [&] { return kite::SceneLoader::getInstance()->createNode(layout) != nullptr; },
         "LoadAllowance: " + layout + " refused: " + named + " " + notPicture},
        {"tileset file", [&] { return kite::TMXTiledMap::create(map) != nullptr; },
         "LoadAllowance: " + map + " refused: " + named + " " + notXml,
         ", so layer \"l\", whose tiles no other tileset serves, does not load"},
        {"tileset file no layer draws from", [&] { return kite::TMXTiledMap::create(unusedBy) != nullptr; },
         "TMXTiledMap: " + named + " " + notXml, ", so its tileset is left out of " + unusedBy + ", which draws no tile of it",
         true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(file.path + " as a " + c.reader);
      testing::internal::CaptureStdout();
      const bool made = c.read();
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_EQ(made, c.makes);
      EXPECT_EQ(log.substr(0, c.line.size()), c.line);
      EXPECT_EQ(lines(log), 1u) << log;
      if (held == 0) {
        EXPECT_EQ(log, c.line + c.after + "\n");
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "not checked:" << unchecked;
  if (!unchecked.empty()) std::cerr << "not checked:" << unchecked << "\n";
}

}  // namespace system_file_read_test

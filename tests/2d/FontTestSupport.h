#pragma once
// Shared by the font tests: the GL context, a scratch folder and the system
// fonts the install script provides.
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Image.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace font_test_support {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
// A bitmap font: 1-bit strikes of 12, 14, 16, 18, 20, 22, 24, 28 and 32
// pixels, and no outlines.
const char* const kTerminus = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

// The glyph of `code` as FreeType renders it from `face` at its current
// size, as 0-255 coverage of `width` bytes a row: a 1-bit strike's pixels
// full or empty.
inline std::vector<unsigned char> freeTypeCoverage(FT_Face face, char32_t code, long* width, long* height) {
  std::vector<unsigned char> out;
  *width = *height = 0;
  if (FT_Load_Char(face, code, FT_LOAD_NO_AUTOHINT | FT_LOAD_RENDER) != 0) return out;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  *width = bitmap.width;
  *height = bitmap.rows;
  for (long row = 0; row < *height; ++row) {
    const unsigned char* from = bitmap.buffer + row * bitmap.pitch;
    for (long x = 0; x < *width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        out.push_back((from[x / 8] >> (7 - x % 8) & 1) != 0 ? 255 : 0);
      } else {
        out.push_back(from[x]);
      }
    }
  }
  return out;
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    kite::GL::invalidateStateCache();
  }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

 private:
  kite_test::DirectorEnder _directorEnder;
  // Font pages share one scratch folder: a page cached by one test would
  // stand for another's page of the same name.
  kite_test::LoadStateRestorer _loadState;
};

// A folder under /tmp made once per process and removed at exit.
inline const std::string& scratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/kite-font-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) abort();
    return std::string(made);
  }();
  // Registered after the path is made, so it runs before the path is destroyed.
  static const bool cleanedAtExit = [] {
    return atexit([] {
      nftw(scratchDir().c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 8,
           FTW_DEPTH | FTW_PHYS);
    }) == 0;
  }();
  (void)cleanedAtExit;
  return dir;
}

inline std::string writeFile(const std::string& name, const std::string& bytes) {
  const std::string path = scratchDir() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

// What asking a font file for the letters of a text did, and the lines
// it logged. The log is captured only while the font works and every
// check comes after, so that a failed check keeps its message and leaves
// no capture open.
struct LetterLoad {
  bool made = false;
  bool atlas = false;
  // Every letter prepared, and the first one defined.
  bool prepared = false;
  bool firstDefined = false;
  // The load stood (true outside a load), and the glyph points it drew.
  bool loadStood = true;
  uint64_t drawnPoints = 0;
  std::string logged;

  long lines() const { return std::count(logged.begin(), logged.end(), '\n'); }
};

// Makes the font of `path` at `size` (`outline` pixels of outline) and
// prepares `text` in its atlas, in a load of "layout.json" when `inLoad`.
inline LetterLoad loadLetters(const std::string& path, int size, const std::u16string& text, bool inLoad,
                              int outline = 0) {
  LetterLoad result;
  testing::internal::CaptureStdout();
  {
    std::unique_ptr<kite::LoadAllowance::Scope> scope(inLoad ? new kite::LoadAllowance::Scope("layout.json")
                                                             : nullptr);
    kite::FontFreeType* font =
        kite::FontFreeType::create(path, size, kite::GlyphCollection::DYNAMIC, nullptr, false, outline);
    result.made = font != nullptr;
    kite::FontAtlas* atlas = font != nullptr ? font->createFontAtlas() : nullptr;
    result.atlas = atlas != nullptr;
    if (atlas != nullptr) {
      result.prepared = atlas->prepareLetterDefinitions(text);
      kite::FontLetterDefinition definition;
      result.firstDefined = !text.empty() && atlas->getLetterDefinitionForChar(text[0], definition);
      atlas->release();
    }
    if (inLoad) {
      result.loadStood = scope->ok();
      result.drawnPoints = kite::LoadAllowance::drawn(kite::LoadAllowance::Kind::GLYPH_POINTS);
    }
  }
  result.logged = testing::internal::GetCapturedStdout();
  return result;
}

// A 64 x 64 white-on-clear page image.
inline std::string writePageImage(const std::string& name) {
  const std::string path = scratchDir() + "/" + name;
  std::vector<unsigned char> pixels(64 * 64 * 4, 0);
  for (size_t i = 0; i < pixels.size(); i += 8) pixels[i] = pixels[i + 1] = pixels[i + 2] = pixels[i + 3] = 255;
  auto* image = new kite::Image();
  const bool ok = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 64, 64, 8, false) &&
                  image->saveToFile(path, false);
  image->release();
  EXPECT_TRUE(ok);
  return path;
}

}  // namespace font_test_support

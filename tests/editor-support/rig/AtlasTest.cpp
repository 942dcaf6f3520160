/*
 * Tests for parsing atlas text into pages and regions, and for binding attachments to regions
 * through AtlasAttachmentLoader. Most tests build text from kPageHeader and region() and parse it
 * with parse. FakePageTextures is built with the texture size to report (0 makes loading fail). It
 * records each page image path asked for and counts texture disposals, so tests can check loading
 * and release. Each failed parse is expected to give back textures already made for its pages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Atlas.h"
#include "editor-support/rig/AtlasAttachmentLoader.h"
#include "editor-support/rig/MeshAttachment.h"
#include "editor-support/rig/RegionAttachment.h"
#include "RigTestSupport.h"

namespace rig_atlas_test {

using namespace rig;
using rig_test_support::FakePageTextures;

// The length comes from the string, and page names are joined to the directory.
Atlas* parse(const std::string& text, const char* directory = "") {
  return Atlas::create(text.c_str(), static_cast<int>(text.size()), directory, nullptr);
}

// One page header with no regions.
const char* const kPageHeader =
    "page.png\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n";

// A region block with the given rotate, xy and size lines, and fixed orig 64,32, offset 3,4 and
// index 7.
std::string region(const char* name, const char* rotate, const char* xy, const char* size) {
  return std::string(name) + "\n  rotate: " + rotate + "\n  xy: " + xy + "\n  size: " + size +
         "\n  orig: 64, 32\n  offset: 3, 4\n  index: 7\n";
}

// Page images are looked up next to the atlas file. Region names match case-sensitively. Disposing
// the atlas releases its one texture.
TEST(RigAtlas, ReadsTheFixtureAndLooksForPagesBesideIt) {
  FakePageTextures textures(64, 64);
  Atlas* atlas = Atlas::createFromFile(rig_test_support::dataPath("chain/skeleton.atlas").c_str(), nullptr);
  ASSERT_NE(atlas, nullptr);
  ASSERT_EQ(textures.paths().size(), 1u);
  EXPECT_EQ(textures.paths()[0], rig_test_support::dataPath("chain/skeleton.png"));

  AtlasPage* page = atlas->pages;
  EXPECT_STREQ(page->name, "skeleton.png");
  EXPECT_EQ(page->format, AtlasRGBA8888);
  EXPECT_EQ(page->minFilter, AtlasLinear);
  EXPECT_EQ(page->magFilter, AtlasLinear);
  EXPECT_EQ(page->uWrap, AtlasWrapUnset);
  EXPECT_EQ(page->next, nullptr);

  AtlasRegion* hat = Atlas::findRegion(atlas, "hat");
  ASSERT_NE(hat, nullptr);
  EXPECT_EQ(hat->rotate, 1);
  EXPECT_EQ(hat->page, page);
  EXPECT_EQ(hat->index, -1);
  EXPECT_EQ(Atlas::findRegion(atlas, "Hat"), nullptr);
  Atlas::dispose(atlas);
  EXPECT_EQ(textures.disposed(), 1);
}

// The directory with and without a trailing slash gives one separator, and an empty directory
// leaves the bare page name.
TEST(RigAtlas, PageImagePathJoinsTheDirectory) {
  FakePageTextures textures(16, 16);
  for (const char* directory : {"rig/slime", "rig/slime/", ""}) {
    Atlas::dispose(parse(kPageHeader, directory));
  }
  ASSERT_EQ(textures.paths().size(), 3u);
  EXPECT_EQ(textures.paths()[0], "rig/slime/page.png");
  EXPECT_EQ(textures.paths()[1], "rig/slime/page.png");
  EXPECT_EQ(textures.paths()[2], "page.png");
}

// With a 512x256 texture and xy 0,128 and size 64,32: u = 0, v = 128/256 = 0.5, u2 = 64/512 =
// 0.125 and v2 = 160/256 = 0.625.
TEST(RigAtlas, RegionTextureCoordinatesUseTheTextureSize) {
  // The size line disagrees with the texture; the texture wins.
  FakePageTextures textures(512, 256);
  for (const char* sizeLine : {"", "size: 1024, 1024\n"}) {
    std::string text = std::string("page.png\n") + sizeLine +
                       "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" +
                       region("flat", "false", "0, 128", "64, 32") + region("turned", "true", "0, 128", "64, 32");
    Atlas* atlas = parse(text);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pages->width, 512);
    AtlasRegion* flat = Atlas::findRegion(atlas, "flat");
    EXPECT_FLOAT_EQ(flat->u, 0);
    EXPECT_FLOAT_EQ(flat->v, 0.5f);
    EXPECT_FLOAT_EQ(flat->u2, 0.125f);
    EXPECT_FLOAT_EQ(flat->v2, 0.625f);
    EXPECT_EQ(flat->originalWidth, 64);
    EXPECT_EQ(flat->offsetX, 3);
    EXPECT_EQ(flat->offsetY, 4);
    EXPECT_EQ(flat->index, 7);
    EXPECT_EQ(flat->splits, nullptr);
    AtlasRegion* turned = Atlas::findRegion(atlas, "turned");
    // A rotated region swaps its width and height: u2 = 32/512 = 0.0625 and v2 = (128 + 64)/256 =
    // 0.75.
    EXPECT_FLOAT_EQ(turned->u2, 0.0625f);
    EXPECT_FLOAT_EQ(turned->v2, 0.75f);
    Atlas::dispose(atlas);
  }
}

// A blank line starts a new page. Each region belongs to the page above it, and each page's
// texture is disposed.
TEST(RigAtlas, TwoPagesKeepTheirOwnRegions) {
  FakePageTextures textures(64, 64);
  std::string text = std::string(kPageHeader) + region("a", "false", "0, 0", "8, 8") + "\n" +
                     "second.png\nformat: Alpha\nfilter: MipMap,Nearest\nrepeat: x\n" +
                     region("b", "false", "0, 0", "8, 8");
  Atlas* atlas = parse(text);
  ASSERT_NE(atlas, nullptr);
  AtlasPage* second = atlas->pages->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Atlas::findRegion(atlas, "a")->page, atlas->pages);
  EXPECT_EQ(Atlas::findRegion(atlas, "b")->page, second);
  EXPECT_EQ(second->format, AtlasAlpha);
  // A bare "MipMap" matches the last name it begins.
  EXPECT_EQ(second->minFilter, AtlasMipMapLinearLinear);
  EXPECT_EQ(second->magFilter, AtlasNearest);
  EXPECT_EQ(second->uWrap, AtlasWrapRepeat);
  EXPECT_EQ(second->vWrap, AtlasWrapClampToEdge);
  Atlas::dispose(atlas);
  EXPECT_EQ(textures.disposed(), 2);
}

// The carriage return is stripped from the page name, and an unknown format reads as -1. The
// expected wrap numbers are the wrap enum's values.
TEST(RigAtlas, RepeatFormatAndCarriageReturns) {
  FakePageTextures textures(8, 8);
  struct Case {
    const char* repeat;
    int uWrap, vWrap;
  } cases[] = {{"none", 0, 0}, {"x", 2, 1}, {"y", 1, 2}, {"xy", 2, 1}, {"both", 2, 2}};
  for (const Case& c : cases) {
    std::string text = std::string("p.png\r\nformat: Bogus\r\nfilter: Linear,Linear\r\nrepeat: ") + c.repeat + "\r\n";
    Atlas* atlas = parse(text);
    ASSERT_NE(atlas, nullptr) << c.repeat;
    EXPECT_STREQ(atlas->pages->name, "p.png");
    EXPECT_EQ(atlas->pages->format, -1);
    EXPECT_EQ(atlas->pages->uWrap, c.uWrap) << c.repeat;
    EXPECT_EQ(atlas->pages->vWrap, c.vWrap) << c.repeat;
    Atlas::dispose(atlas);
  }
}

// Optional split and pad lines, four values each, may sit between size and orig.
TEST(RigAtlas, SplitsAndPads) {
  FakePageTextures textures(64, 64);
  std::string text = std::string(kPageHeader) +
                     "nine\n rotate: false\n xy: 0, 0\n size: 30, 30\n split: 1, 2, 3, 4\n"
                     " pad: 5, 6, 7, 8\n orig: 30, 30\n offset: 0, 0\n index: -1\n";
  Atlas* atlas = parse(text);
  ASSERT_NE(atlas, nullptr);
  AtlasRegion* nine = atlas->regions;
  ASSERT_NE(nine->splits, nullptr);
  ASSERT_NE(nine->pads, nullptr);
  EXPECT_EQ(nine->splits[3], 4);
  EXPECT_EQ(nine->pads[0], 5);
  EXPECT_EQ(nine->originalWidth, 30);
  Atlas::dispose(atlas);
}

// Cases in order: a page line without a colon, text ending before repeat, xy with three values,
// size with one value, rotate without a colon, and index without a colon.
TEST(RigAtlas, MalformedTextGivesNone) {
  FakePageTextures textures(64, 64);
  const std::string body = "r\n rotate: false\n xy: 0, 0\n size: 8, 8\n orig: 8, 8\n offset: 0, 0\n index: -1\n";
  const char* cases[] = {
      "p.png\nformat RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",   // no colon
      "p.png\nformat: RGBA8888\nfilter: Linear,Linear\n",                // text ends early
      "p.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n rotate: false\n xy: 0, 0, 1\n",
      "p.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n rotate: false\n xy: 0, 0\n size: 8\n",
      "p.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n rotate false\n",
      "p.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n rotate: false\n xy: 0, 0\n size: 8, 8\n"
      " orig: 8, 8\n offset: 0, 0\n index -1\n",
  };
  for (const char* text : cases) EXPECT_EQ(parse(text), nullptr) << text;
  // The four that failed after their page was made released its texture.
  EXPECT_EQ(textures.paths().size(), 4u);
  EXPECT_EQ(textures.disposed(), 4);
  // The same lines well formed parse.
  Atlas* control = parse(std::string(kPageHeader) + body);
  EXPECT_NE(control, nullptr);
  Atlas::dispose(control);
}

// A texture size of 0 makes the page image fail to load. The parse returns null after exactly one
// load attempt.
TEST(RigAtlas, PageImageThatCannotLoadFailsTheAtlas) {
  FakePageTextures textures(0, 0);
  EXPECT_EQ(parse(std::string(kPageHeader) + region("a", "false", "0, 0", "8, 8")), nullptr);
  EXPECT_EQ(textures.paths().size(), 1u);
}

TEST(RigAtlas, ReadFile) {
  // The bytes are followed by a NUL the length leaves out, so text parsers
  // stop at the file's end.
  int length = -1;
  char* text = readFile(rig_test_support::dataPath("chain/skeleton.atlas").c_str(), &length);
  ASSERT_NE(text, nullptr);
  // The fixture is 438 bytes and begins with a blank line before the page name.
  EXPECT_EQ(length, 438);
  EXPECT_EQ(text[length], '\0');
  EXPECT_EQ(std::string(text, 13), "\nskeleton.png");
  deallocate(text);

  // A missing file gives null with the length set to 0, and createFromFile fails the same way.
  EXPECT_EQ(readFile(rig_test_support::dataPath("chain/missing.atlas").c_str(), &length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Atlas::createFromFile(rig_test_support::dataPath("chain/missing.atlas").c_str(), nullptr), nullptr);
}

// The loader is called with a null skin, the attachment type, a name and a region path. The region
// is found by the path, while the attachment keeps the name.
TEST(RigAtlasAttachmentLoader, BindsAttachmentsToRegions) {
  FakePageTextures textures(512, 256);
  Atlas* atlas = parse(std::string(kPageHeader) + region("hat", "true", "0, 128", "64, 32"));
  ASSERT_NE(atlas, nullptr);
  AtlasRegion* hatRegion = atlas->regions;
  AtlasAttachmentLoader* loader = AtlasAttachmentLoader::create(atlas);

  auto* hat = static_cast<RegionAttachment*>(
      AttachmentLoader::newAttachment(loader, nullptr, AttachmentRegion, "cap", "hat"));
  ASSERT_NE(hat, nullptr);
  EXPECT_STREQ(hat->name, "cap");
  EXPECT_EQ(hat->rendererObject, hatRegion);
  // The region sizes and offsets are copied from the region() defaults.
  EXPECT_EQ(hat->regionOriginalWidth, 64);
  EXPECT_EQ(hat->regionOffsetY, 4);
  // Rotated: the bottom-left corner samples (u2, v2).
  EXPECT_FLOAT_EQ(hat->uvs[0], hatRegion->u2);
  EXPECT_FLOAT_EQ(hat->uvs[1], hatRegion->v2);
  Attachment::dispose(hat);

  auto* mesh = static_cast<MeshAttachment*>(
      AttachmentLoader::newAttachment(loader, nullptr, AttachmentMesh, "m", "hat"));
  ASSERT_NE(mesh, nullptr);
  // 128/256, taken from the rotated region.
  EXPECT_FLOAT_EQ(mesh->regionV, 0.5f);
  EXPECT_EQ(mesh->regionRotate, 1);
  Attachment::dispose(mesh);

  // A bounding box needs no region, so the unknown path still succeeds.
  Attachment* box = AttachmentLoader::newAttachment(loader, nullptr, AttachmentBoundingBox, "b", "nowhere");
  ASSERT_NE(box, nullptr);
  Attachment::dispose(box);

  // On failure the message is split into a fixed prefix and the detail.
  EXPECT_EQ(AttachmentLoader::newAttachment(loader, nullptr, AttachmentSkinnedMesh, "s", "nowhere"), nullptr);
  EXPECT_STREQ(loader->error1, "Region not found: ");
  EXPECT_STREQ(loader->error2, "nowhere");

  // For an unknown type the detail is the type number as text.
  EXPECT_EQ(AttachmentLoader::newAttachment(loader, nullptr, static_cast<AttachmentType>(7), "x", "hat"), nullptr);
  EXPECT_STREQ(loader->error2, "7");

  AttachmentLoader::dispose(loader);
  Atlas::dispose(atlas);
}

}  // namespace rig_atlas_test

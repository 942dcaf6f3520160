/*
 * Drives the material script path: text is compiled by PSScriptCompiler, translated into a
 * PSMaterialCache by the PSTranslateManager singleton, and read back by name as PSMaterial
 * records. The fixture tests check how pass and texture_unit keywords fill a material, the
 * scene_blend table, specular parsing, and that malformed text is dropped without failing. The
 * file tests write scripts into a temporary folder and check the cache's search-path walk, which
 * name wins, that each file is translated once per compiler, and the minimum path length. Each
 * fixture clears the autorelease pool on teardown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSMaterial.h"
#include "platform/FileUtils.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSTranslateManager.h"
#include "platform/TempDir.h"

namespace kite {
namespace {

using testing_support::TempDir;

// A material script of one material whose one pass holds `pass`.
std::string materialText(const std::string& name, const std::string& pass) {
  // The pass text goes straight inside the pass braces, so callers can give several lines or a
  // nested texture_unit block.
  return "material " + name + "\n{\n technique\n {\n  pass\n  {\n" + pass + "\n  }\n }\n}\n";
}

// Compiles and translates material text into a cache of its own.
struct PSMaterialFixture : ::testing::Test {
  PSMaterial* translate(const std::string& name, const std::string& pass) {
    const PSAbstractNodeList* nodes =
        script_test_support::compileText(compiler, materialText(name, pass), name + ".material");
    PSTranslateManager::getInstance()->translateMaterialSystem(&cache, nodes);
    return cache.getMaterial(name);
  }
  ~PSMaterialFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  PSScriptCompiler compiler;
  // The cache holds the compiler's address, so the compiler member is declared first: it is built
  // before the cache and destroyed after it.
  PSMaterialCache cache{&compiler};
};

TEST_F(PSMaterialFixture, PassAndTextureUnitPropertiesFillTheMaterial) {
  PSMaterial* material = translate("Fire",
                                   "lighting off\n ambient 0.1 0.2 0.3 0.4\n diffuse 1 2 3\n emissive 1 2 3 4 5\n"
                                   "depth_check off\n depth_write off\n unknown 1\n"
                                   "texture_unit\n {\n texture fire.png other\n tex_address_mode mirror\n }");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->fileName, "Fire.material");
  EXPECT_FALSE(material->lighting);
  EXPECT_EQ(material->ambientColor, Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(material->diffuseColor, Vec4(1, 1, 1, 1));   // three numbers: unchanged
  EXPECT_EQ(material->emissiveColor, Vec4(0, 0, 0, 0));  // five numbers: unchanged
  EXPECT_FALSE(material->depthTest);
  EXPECT_FALSE(material->depthWrite);
  EXPECT_EQ(material->textureFile, "fire.png");
  // tex_address_mode mirror maps to GL_MIRRORED_REPEAT, and the extra word after the texture file
  // is ignored.
  EXPECT_EQ(material->wrapMode, static_cast<GLenum>(GL_MIRRORED_REPEAT));
  // Without a scene_blend line the blend function stays DISABLE.
  EXPECT_EQ(material->blendFunc, BlendFunc::DISABLE);
}

// In the table, one word selects a preset and two words set source and destination. A single
// factor word after an earlier preset changes only the source, and an unknown or missing word
// gives (ONE, ZERO).
TEST_F(PSMaterialFixture, SceneBlendTable) {
  struct Case {
    const char* lines;
    BlendFunc expected;
  };
  const Case cases[] = {
      {"scene_blend add", {GL_ONE, GL_ONE}},
      {"scene_blend alpha_blend", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
      {"scene_blend colour_blend", {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR}},
      {"scene_blend modulate", {GL_DST_COLOR, GL_ZERO}},
      {"scene_blend add\n scene_blend replace", {GL_ONE, GL_ZERO}},
      {"scene_blend src_colour one", {GL_SRC_COLOR, GL_ONE}},
      {"scene_blend alpha_blend\n scene_blend one zero", {GL_SRC_ALPHA, GL_ZERO}},
      {"scene_blend add\n scene_blend dest_colour", {GL_DST_COLOR, GL_ONE}},
      {"scene_blend add dest_colour", {GL_ONE, GL_DST_COLOR}},
      {"scene_blend add src_colour", {GL_ONE, GL_SRC_COLOR}},
      {"scene_blend add zero zero", {GL_ONE, GL_ONE}},  // three values: the second is not read
      {"scene_blend add bogus", {GL_ONE, GL_ONE}},
      {"scene_blend bogus", {GL_ONE, GL_ZERO}},
      {"scene_blend", {GL_ONE, GL_ZERO}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // A distinct material name for each case keeps one case's settings out of the next.
    PSMaterial* material = translate("Blend" + std::to_string(index++), c.lines);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->blendFunc.src, c.expected.src);
    EXPECT_EQ(material->blendFunc.dst, c.expected.dst);
  }
}

TEST_F(PSMaterialFixture, SpecularReadsUpToFiveNumbers) {
  struct Case {
    const char* lines;
    Vec4 colour;
    float shininess;
  };
  const Case cases[] = {
      {"specular 0.5 0.5 0.5", Vec4(0.5f, 0.5f, 0.5f, 0), 0},
      {"specular 1 1 1 1 8\n specular 0.5 0.5 0.5", Vec4(0.5f, 0.5f, 0.5f, 0), 8},  // shininess kept
      {"specular 1 2 3 4 5 6", Vec4(1, 2, 3, 4), 5},
      {"specular 1 x 3 4 7", Vec4(1, 0, 3, 4), 7},
      {"specular 1 1 1 1 8\n specular 1 1 1 1 x", Vec4(1, 1, 1, 1), 8},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    PSMaterial* material = translate("Specular" + std::to_string(index++), c.lines);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->specularColor, c.colour);
    EXPECT_FLOAT_EQ(material->shininess, c.shininess);
  }
}

// None of these texts should stop translation; only the third yields a complete material, M.
TEST_F(PSMaterialFixture, BadTextIsSkippedSilently) {
  const char* texts[] = {
      "material",
      "material { technique { pass { lighting } } }",
      "material M { pass { lighting off } technique { texture_unit { texture } pass { ambient a b c d } } }",
      "{ } } material N { technique { pass { scene_blend } } }",
      "pass { lighting off }",
      "material M2 { technique { pass { texture_unit { tex_address_mode } } } }",
  };
  int index = 0;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Each text gets its own source name, so each is compiled and translated separately.
    const PSAbstractNodeList* nodes =
        script_test_support::compileText(compiler, text, "bad" + std::to_string(index++) + ".material");
    PSTranslateManager::getInstance()->translateMaterialSystem(&cache, nodes);
  }
  PSMaterial* m = cache.getMaterial("M");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->lighting);  // a pass outside a technique is not read
  // Because "a b c d" are not numbers, ambient keeps its default of white.
  EXPECT_EQ(m->ambientColor, Vec4(1, 1, 1, 1));
}

// The cache lives only inside the block, so the later dispatch runs after it is destroyed.
TEST(PSMaterialTranslatorTest, AMaterialObjectMetAfterACacheIsGoneTouchesNoCache) {
  PSScriptCompiler compiler;
  const PSAbstractNodeList* nodes = script_test_support::compileText(compiler, materialText("Later", ""));
  {
    PSMaterialCache cache(&compiler);
    PSTranslateManager::getInstance()->translateMaterialSystem(&cache, nodes);
    EXPECT_NE(cache.getMaterial("Later"), nullptr);
  }
  // Dispatched from a particle script: no cache to fill (ASan would see
  // the one above otherwise).
  PSScriptTranslator().processNode(&compiler, nodes->front());
  EXPECT_NE(nodes->front()->context, nullptr);
  // This test has no fixture, so it clears the pool itself.
  PoolManager::getInstance()->getCurrentPool()->clear();
}

struct PSMaterialFilesFixture : ::testing::Test {
  ~PSMaterialFilesFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  TempDir dir;
  PSScriptCompiler compiler;
};

// Two files define Shared; the first one loaded keeps the name, and the walk also descends into
// the nested b/c folder.
TEST_F(PSMaterialFilesFixture, SearchPathLoadsNestedFilesAndTheFirstNameWins) {
  const std::string first = dir.write("materials/a/first.material",
                                      materialText("Shared", "lighting off") + materialText("OnlyA", ""));
  const std::string second = dir.write("materials/b/c/second.material",
                                       materialText("Shared", "lighting on\n depth_check off") +
                                           materialText("OnlyB", ""));
  // Only names ending exactly in ".material" are read, so the ".materials" and ".txt" files are
  // skipped.
  dir.write("materials/b/ignored.materials", materialText("Ignored", ""));
  dir.write("materials/b/plain.txt", materialText("Plain", ""));

  PSMaterialCache cache(&compiler);
  EXPECT_TRUE(cache.loadMaterials(first));
  cache.loadMaterialsFromSearchPath(dir / "materials");
  ASSERT_NE(cache.getMaterial("Shared"), nullptr);
  EXPECT_FALSE(cache.getMaterial("Shared")->lighting);  // the first translated
  // depthTest stays true because the second file's "depth_check off" belongs to a Shared that is
  // never used.
  EXPECT_TRUE(cache.getMaterial("Shared")->depthTest);
  EXPECT_EQ(cache.getMaterial("Shared")->fileName, first);
  EXPECT_NE(cache.getMaterial("OnlyA"), nullptr);
  EXPECT_NE(cache.getMaterial("OnlyB"), nullptr);
  EXPECT_EQ(cache.getMaterial("Ignored"), nullptr);
  EXPECT_EQ(cache.getMaterial("Plain"), nullptr);

  // Each file is translated on its first compile only: a second cache on
  // the same compiler gets nothing from them.
  PSMaterialCache again(&compiler);
  EXPECT_TRUE(again.loadMaterials(second));
  again.loadMaterialsFromSearchPath(dir / "materials");
  EXPECT_EQ(again.getMaterial("OnlyB"), nullptr);

  // loadMaterials returns false for a missing file, and a missing folder in the search path is
  // skipped.
  EXPECT_FALSE(cache.loadMaterials(dir / "materials/missing.material"));
  cache.loadMaterialsFromSearchPath(dir / "nowhere");  // ignored
}

TEST_F(PSMaterialFilesFixture, PathsShorterThanTenCharactersAreNotLoaded) {
  dir.write(".material", materialText("Short", ""));
  dir.write("x.material", materialText("Ten", ""));
  // The working folder and the search paths are process-wide, so both are saved here and restored
  // before the checks.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
  // The walk runs from the working folder, the reading through the search
  // paths.
  FileUtils* files = FileUtils::getInstance();
  const std::vector<std::string> searchPaths = files->getSearchPaths();
  // Adding the temporary folder to the search paths lets the bare relative names below be found
  // when read.
  files->addSearchPath(dir.path(), true);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  PSMaterialCache cache(&compiler);
  // ".material" is 9 characters and is not loaded; "x.material" is 10 and is.
  cache.loadMaterialsFromSearchPath(".material");   // the walk's only path: 9 characters
  cache.loadMaterialsFromSearchPath("x.material");  // 10 characters
  ASSERT_EQ(chdir(previous), 0);
  files->setSearchPaths(searchPaths);
  EXPECT_EQ(cache.getMaterial("Short"), nullptr);
  EXPECT_NE(cache.getMaterial("Ten"), nullptr);
}

}  // namespace
}  // namespace kite

/*
 * Checks how Bundle3D loads model files from disk: which paths and extensions it accepts, that a
 * failed load leaves no current path, that reloading the current path skips reading the file
 * again, how a text file's version field is parsed, and the size and value budgets past which a
 * file is refused. Each test makes its own bundle with createBundle and releases it with
 * destroyBundle. Model files are written into a TempDir first.
 */
#include <gtest/gtest.h>

#include "3d/ModelFixtures.h"
#include "platform/FileUtils.h"
#include "platform/OversizeFile.h"

using namespace model_fixtures;

TEST(Bundle3DLoad, ExtensionsAndPaths) {
  kite::testing_support::TempDir dir;
  const std::string bytes = K3bWriter::write(sampleModel(0, 7));
  kite::Bundle3D* bundle = kite::Bundle3D::createBundle();
  // The upper-case ".K3B" extension is still taken as a binary model, and the model directory is
  // the folder that holds the file.
  EXPECT_TRUE(bundle->load(dir.write("UPPER.K3B", bytes)));
  EXPECT_TRUE(bundle->isBinary());
  EXPECT_EQ(bundle->getModelDirectory(), dir.path());
  // Each of these fails: an empty path, the unknown ".k3x" extension, a bare ".k3", a file that
  // does not exist, and a zero-byte file. A valid file was loaded just before, so the empty
  // getPath after each failure shows that a failed load drops the earlier path.
  for (const std::string& path : {std::string(), dir.write("model.k3x", bytes), std::string(".k3"), dir / "missing.k3b",
                                  dir.write("empty.k3b", "")}) {
    EXPECT_FALSE(bundle->load(path)) << path;
    EXPECT_TRUE(bundle->getPath().empty());
  }
  kite::MeshDatas meshes;
  // Mesh data is refused too, because the failed loads left no model current.
  EXPECT_FALSE(bundle->loadMeshDatas(meshes));  // nothing loaded now

  // A path without a folder: texture names stay as the file writes them.
  const std::vector<std::string> searchPaths = kite::FileUtils::getInstance()->getSearchPaths();
  kite::FileUtils::getInstance()->addSearchPath(dir.path(), true);
  // A bare file name is found only through the search path added just above.
  EXPECT_TRUE(bundle->load("UPPER.K3B"));
  kite::MaterialDatas materials;
  ASSERT_TRUE(bundle->loadMaterials(materials));
  EXPECT_EQ(materials.materials[0].textures[0].filename, "a.png");
  kite::FileUtils::getInstance()->setSearchPaths(searchPaths);
  kite::Bundle3D::destroyBundle(bundle);
  // A null bundle is expected to be accepted by destroyBundle without harm.
  kite::Bundle3D::destroyBundle(nullptr);
}

TEST(Bundle3DLoad, SamePathIsReadOnce) {
  kite::testing_support::TempDir dir;
  const std::string first = dir.write("a.k3b", K3bWriter::write(sampleModel(0, 6)));
  const std::string other = dir.write("b.k3b", K3bWriter::write(sampleModel(0, 4)));
  kite::Bundle3D* bundle = kite::Bundle3D::createBundle();
  ASSERT_TRUE(bundle->load(first));
  // The file on disk is rewritten as version 0.7 while it is still the current path.
  dir.write("a.k3b", K3bWriter::write(sampleModel(0, 7)));
  ASSERT_TRUE(bundle->load(first));
  // It still reports 0.6, so loading the current path again did not read the file.
  EXPECT_EQ(bundle->getVersion(), "0.6");
  ASSERT_TRUE(bundle->load(other));
  EXPECT_EQ(bundle->getVersion(), "0.4");
  ASSERT_TRUE(bundle->load(first));
  // Loading a different file in between makes the next load of the first file read it afresh, and
  // it picks up the rewrite.
  EXPECT_EQ(bundle->getVersion(), "0.7");
  kite::Bundle3D::destroyBundle(bundle);
}

TEST(Bundle3DLoad, TextFileVersions) {
  struct Case {
    const char* text;
    bool loads;
    const char* version;
  };
  // A string version is kept as written, and an array is joined with a dot. The empty array is
  // also expected to give "1.2". A missing version, a number, null, a top-level array, an unclosed
  // object and empty text are all refused.
  const Case cases[] = {
      {R"({"version": "0.3", "meshes": []})", true, "0.3"},
      {R"({"version": [1, 2]})", true, "1.2"},
      {R"({"version": []})", true, "1.2"},
      {R"({"meshes": []})", false, ""},
      {R"({"version": 3})", false, ""},
      {R"({"version": null})", false, ""},
      {R"(["version", "0.3"])", false, ""},
      {R"({"version": "0.3")", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // The upper-case ".K3T" extension selects the text reader.
    LoadedBundle file(c.text, "model.K3T");
    EXPECT_EQ(file.loaded, c.loads) << c.text;
    if (!c.loads) continue;
    EXPECT_FALSE(file.bundle->isBinary());
    EXPECT_EQ(file.bundle->getVersion(), c.version);
  }
  // The old versions answer nodes from the skin; with no skin, one model node.
  LoadedBundle old(R"({"version": [1, 2]})", "old.k3t");
  kite::NodeDatas nodes;
  ASSERT_TRUE(old.bundle->loadNodes(nodes));
  EXPECT_EQ(nodes.nodes.size(), 1u);
  EXPECT_EQ(nodes.nodes[0]->models.size(), 1u);
}

TEST(Bundle3DLoad, ModelsAboveTheLimitAreRefusedUnread) {
  kite::testing_support::TempDir dir;
  // Binary and text models share one size limit of 128 MiB.
  const int64_t limit = 128 * kite::testing_support::kMiB;
  for (const char* name : {"huge.k3b", "huge.k3t"}) {
    kite::testing_support::expectOversizeFileRefused(dir, name, limit, [](const std::string& path) {
      kite::Bundle3D* bundle = kite::Bundle3D::createBundle();
      // The callback returns true when the load failed, which is what the oversize helper expects.
      const bool failed = !bundle->load(path);
      kite::Bundle3D::destroyBundle(bundle);
      return failed;
    });
  }
  // A Wavefront model has a budget of its own: at 64 MiB it loads, past
  // it it is refused unread.
  const int64_t objLimit = 64 * kite::testing_support::kMiB;
  // The trailing "#" starts a comment line, so the zero bytes that truncate adds as padding land
  // inside that comment.
  const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n#";
  const std::string atLimit = dir.write("large.obj", triangle);
  // This grows the file to exactly the limit, 67,108,864 bytes.
  ASSERT_EQ(truncate(atLimit.c_str(), static_cast<off_t>(objLimit)), 0);
  kite::MeshDatas meshes;
  kite::MaterialDatas materials;
  kite::NodeDatas nodes;
  EXPECT_TRUE(kite::Bundle3D::loadObj(meshes, materials, nodes, atLimit));
  EXPECT_EQ(meshes.meshDatas.size(), 1u);
  kite::testing_support::expectOversizeFileRefused(
      dir, "huge.obj", objLimit,
      [](const std::string& path) {
        kite::MeshDatas meshes;
        kite::MaterialDatas materials;
        kite::NodeDatas nodes;
        return !kite::Bundle3D::loadObj(meshes, materials, nodes, path);
      },
      triangle);
}

// A text model is one document of the load's 1,048,576 values: at that
// many it loads, one more is refused before it is parsed, naming the file.
TEST(Bundle3DLoad, TextModelPastTheValuesBudgetIsRefused) {
  kite::testing_support::TempDir dir;
  std::string text = R"({"version": "0.2", "junk": [0)";  // three values and the first zero
  // The prefix already holds four values: the object, "0.2", the array and its first zero. Adding
  // i = 5 through 1,048,576 brings the total to exactly 1,048,576.
  for (int i = 5; i <= 1048576; ++i) text += ",0";
  kite::Bundle3D* bundle = kite::Bundle3D::createBundle();
  EXPECT_TRUE(bundle->load(dir.write("at.k3t", text + "]}")));
  // One more zero makes 1,048,577 values.
  const std::string past = dir.write("past.k3t", text + ",0]}");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(bundle->load(past));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find(past + " refused"), std::string::npos) << log;
  EXPECT_NE(log.find("budget of 1048576 values"), std::string::npos) << log;
  // A refusal on the value budget also clears the current path.
  EXPECT_TRUE(bundle->getPath().empty());
  kite::Bundle3D::destroyBundle(bundle);
}

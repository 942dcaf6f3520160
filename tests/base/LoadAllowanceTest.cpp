/*
 * Exercises LoadAllowance: a top Scope opens a load whose per-kind budgets and byte total (items
 * times costPerItem) are shared by every Scope nested in it, and a draw past either refuses the
 * load for good. Outside a load, amounts are only compared with their budget and nothing
 * accumulates or is refused. Refusal releases, remembered parses, camera multiplication at
 * prepareNodes, reader weights and document byte marks each hold per load. Tests that change
 * limits restore them with resetLimits so later tests start from the defaults.
 */
#include "base/LoadAllowance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;

TEST(LoadAllowanceTest, NestedFilesDrawFromTheTopFilesAllowance) {
  // Read before the load opens, so the draws below add up to exactly the whole budget: nodes - 10
  // here, 10 more in the nested scope.
  const uint64_t nodes = LoadAllowance::budget(Kind::NODES);
  // Both whole budgets together pass the default total, which is not what
  // this shows.
  struct LiftedTotal {
    // A 2^40-byte total leaves only the per-kind budgets able to refuse; the destructor restores
    // defaults even when an assertion returns early.
    LiftedTotal() { LoadAllowance::setMaxTotalBytes(uint64_t{1} << 40); }
    ~LiftedTotal() { LoadAllowance::resetLimits(); }
  } lifted;
  LoadAllowance::Scope top("top.json");
  ASSERT_TRUE(top.isTop());
  ASSERT_TRUE(LoadAllowance::draw(Kind::NODES, nodes - 10));
  {
    LoadAllowance::Scope nested("nested.json");
    EXPECT_FALSE(nested.isTop());
    EXPECT_TRUE(LoadAllowance::draw(Kind::NODES, 10));
    // Zero left shows the nested file drew from the top's allocation rather than getting one of
    // its own.
    EXPECT_EQ(LoadAllowance::remaining(Kind::NODES), 0u);
    // Other kinds keep their own budgets.
    EXPECT_TRUE(LoadAllowance::draw(Kind::CELLS, LoadAllowance::budget(Kind::CELLS)));
  }
  // A draw that lands exactly on the budget still fits, so nothing is refused yet; the next single
  // node is one past it.
  EXPECT_FALSE(LoadAllowance::refused());
  EXPECT_FALSE(LoadAllowance::draw(Kind::NODES, 1));
  EXPECT_TRUE(LoadAllowance::refused());
  // Once refused, every draw of the load fails, of any kind.
  EXPECT_FALSE(LoadAllowance::draw(Kind::FRAMES, 1));
  EXPECT_FALSE(top.ok());
}

TEST(LoadAllowanceTest, TheNextLoadStartsWithAWholeAllowance) {
  {
    LoadAllowance::Scope top("first.tmx");
    // The first load is refused by one object past the budget; the checks below show that refusal
    // and its draws end with the scope.
    EXPECT_FALSE(LoadAllowance::draw(Kind::OBJECTS, LoadAllowance::budget(Kind::OBJECTS) + 1));
  }
  EXPECT_FALSE(LoadAllowance::active());
  EXPECT_FALSE(LoadAllowance::refused());
  LoadAllowance::Scope top("second.tmx");
  EXPECT_TRUE(top.ok());
  EXPECT_EQ(LoadAllowance::drawn(Kind::OBJECTS), 0u);
  EXPECT_TRUE(LoadAllowance::draw(Kind::OBJECTS, LoadAllowance::budget(Kind::OBJECTS)));
}

TEST(LoadAllowanceTest, OutsideALoadAnAmountIsOnlyComparedWithItsBudget) {
  const uint64_t points = LoadAllowance::budget(Kind::POINTS);
  // Outside a load nothing accumulates, so two whole-budget draws both pass and only a single
  // amount past the budget fails, without any refused state.
  EXPECT_TRUE(LoadAllowance::draw(Kind::POINTS, points));
  EXPECT_TRUE(LoadAllowance::draw(Kind::POINTS, points));
  EXPECT_FALSE(LoadAllowance::draw(Kind::POINTS, points + 1, "loose.tmx"));
  EXPECT_FALSE(LoadAllowance::refused());
}

TEST(LoadAllowanceTest, FilesNestAtMostEightBelowTheTop) {
  struct Case {
    int nested;
    bool ok;
  };
  // Eight scopes below the top are accepted and a ninth is refused, which also makes the load's
  // next draw fail.
  for (const Case& c : {Case{8, true}, Case{9, false}}) {
    LoadAllowance::Scope top("top.ksb");
    std::vector<std::unique_ptr<LoadAllowance::Scope>> chain;
    // Heap-held so every scope in the chain stays open together while the innermost one's ok and
    // the draw are checked.
    for (int i = 0; i < c.nested; ++i) chain.push_back(std::make_unique<LoadAllowance::Scope>("inner.ksb"));
    EXPECT_EQ(chain.back()->ok(), c.ok) << c.nested;
    EXPECT_EQ(LoadAllowance::draw(Kind::NODES, 1), c.ok) << c.nested;
  }
}

TEST(LoadAllowanceTest, KindsEachUnderTheirBudgetsAreRefusedAtTheTotal) {
  // Each kind's whole budget fits the total on its own.
  for (int k = 0; k < static_cast<int>(Kind::COUNT); ++k) {
    // Each kind gets a fresh top load, so drawnBytes is that kind's budget times its cost alone.
    const Kind kind = static_cast<Kind>(k);
    LoadAllowance::Scope top("one-kind.json");
    EXPECT_TRUE(LoadAllowance::draw(kind, LoadAllowance::budget(kind))) << LoadAllowance::noun(kind);
    EXPECT_EQ(LoadAllowance::drawnBytes(), LoadAllowance::budget(kind) * LoadAllowance::costPerItem(kind));
  }
  // Texture pixels, letters and bytes read, each under its budget, pass it
  // together.
  LoadAllowance::Scope top("mix.json");
  ASSERT_TRUE(LoadAllowance::draw(Kind::PIXELS, LoadAllowance::budget(Kind::PIXELS) - 1));
  ASSERT_TRUE(LoadAllowance::draw(Kind::LETTERS, LoadAllowance::budget(Kind::LETTERS) - 1));
  // Bytes still left under the total, in BYTES items; floor division makes room fit and room + 1
  // pass the total. The assertion after it shows the BYTES budget alone would not refuse, so the
  // refusal comes from the total.
  const uint64_t room = (LoadAllowance::maxTotalBytes() - LoadAllowance::drawnBytes()) /
                        LoadAllowance::costPerItem(Kind::BYTES);
  ASSERT_LT(room, LoadAllowance::budget(Kind::BYTES));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(LoadAllowance::draw(Kind::BYTES, room, "inner.png"));
  EXPECT_FALSE(LoadAllowance::draw(Kind::BYTES, 1, "inner.png"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(LoadAllowance::refused());
  EXPECT_NE(log.find("mix.json refused: inner.png passes the load's total of " +
                     std::to_string(LoadAllowance::maxTotalBytes()) + " estimated bytes"),
            std::string::npos)
      << log;
}

TEST(LoadAllowanceTest, TreesDeeperThanTheirBudgetAreRefusedWithALine) {
  {
    LoadAllowance::Scope top("deep.json");
    // Exactly kMaxTreeDepth levels fit and one more refuses; the line names the top load and the
    // inner file.
    EXPECT_TRUE(LoadAllowance::withinDepth(LoadAllowance::kMaxTreeDepth, "deep.json"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadAllowance::withinDepth(LoadAllowance::kMaxTreeDepth + 1, "nested.json"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("deep.json refused: nested.json holds a tree deeper than the budget of 1024 levels"),
              std::string::npos)
        << log;
    EXPECT_FALSE(top.ok());
  }
  // Outside a load the depth is still checked, but nothing is marked refused.
  EXPECT_FALSE(LoadAllowance::withinDepth(LoadAllowance::kMaxTreeDepth + 1, "loose.json"));
  EXPECT_FALSE(LoadAllowance::refused());
}

TEST(LoadAllowanceTest, ReleasesRunOnlyWhenTheLoadEndsRefused) {
  std::vector<std::string> released;
  {
    LoadAllowance::Scope top("kept.json");
    // A release registered in a load that closes unrefused is never run.
    LoadAllowance::whenRefused([&] { released.push_back("kept"); });
  }
  EXPECT_TRUE(released.empty());
  {
    LoadAllowance::Scope top("refused.json");
    LoadAllowance::whenRefused([&] { released.push_back("first"); });
    {
      LoadAllowance::Scope nested("nested.json");
      LoadAllowance::whenRefused([&] {
        // Releases run once the load is closed.
        EXPECT_FALSE(LoadAllowance::active());
        released.push_back("second");
      });
      // The nested refusal holds the releases until the top closes; they then run newest first, so
      // "second" precedes "first".
      EXPECT_FALSE(LoadAllowance::draw(Kind::NODES, LoadAllowance::budget(Kind::NODES) + 1));
    }
    EXPECT_TRUE(released.empty());
  }
  EXPECT_EQ(released, (std::vector<std::string>{"second", "first"}));
  // Registered outside any load, the release is not run at once: the count stays at two.
  LoadAllowance::whenRefused([&] { released.push_back("outside"); });
  EXPECT_EQ(released.size(), 2u);
}

TEST(LoadAllowanceTest, AParsedFileIsRememberedForItsLoadOnly) {
  auto parsed = std::make_shared<int>(7);
  // Outside a load nothing is remembered.
  LoadAllowance::remember("reader:/a.json", parsed);
  EXPECT_EQ(LoadAllowance::recall("reader:/a.json"), nullptr);
  {
    LoadAllowance::Scope top("top.json");
    LoadAllowance::remember("reader:/a.json", parsed);
    {
      LoadAllowance::Scope nested("a.json");
      ASSERT_NE(LoadAllowance::recallAs<int>("reader:/a.json"), nullptr);
      EXPECT_EQ(*LoadAllowance::recallAs<int>("reader:/a.json"), 7);
    }
    EXPECT_EQ(LoadAllowance::recall("reader:/b.json"), nullptr);
  }
  // Closing the load dropped every reference it held, leaving only the test's own.
  EXPECT_EQ(parsed.use_count(), 1);
  LoadAllowance::Scope next("next.json");
  EXPECT_EQ(LoadAllowance::recall("reader:/a.json"), nullptr);
}

TEST(LoadAllowanceTest, ProgramSetBudgetsHoldForLoadsOpenedAfterwards) {
  // Budget 3 nodes, total 2 nodes' worth of bytes: drawing 2 fits both, and 2 more makes 4,
  // reported against the budget of 3.
  LoadAllowance::setBudget(Kind::NODES, 3);
  LoadAllowance::setMaxTotalBytes(2 * LoadAllowance::costPerItem(Kind::NODES));
  {
    LoadAllowance::Scope top("set.ksb");
    // Budgets are taken when a load opens; this load keeps 3 while the next one opens with 100.
    LoadAllowance::setBudget(Kind::NODES, 100);  // for later loads only
    EXPECT_EQ(LoadAllowance::budget(Kind::NODES), 3u);
    EXPECT_TRUE(LoadAllowance::draw(Kind::NODES, 2));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadAllowance::draw(Kind::NODES, 2));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("set.ksb refused: set.ksb passes the load's budget of 3 nodes"), std::string::npos) << log;
  }
  {
    LoadAllowance::Scope top("total.ksb");
    EXPECT_EQ(LoadAllowance::budget(Kind::NODES), 100u);
    // Three nodes sit under the budget of 100 but their bytes pass the total of 2 nodes' worth.
    EXPECT_FALSE(LoadAllowance::draw(Kind::NODES, 3));  // past the total of 2 nodes
  }
  LoadAllowance::resetLimits();
  EXPECT_EQ(LoadAllowance::maxTotalBytes(), LoadAllowance::kDefaultMaxTotalBytes);
  // 65536 is the default nodes budget that resetLimits restores.
  EXPECT_EQ(LoadAllowance::budget(Kind::NODES), 65536u);
}

// Each camera a load places draws again what the load renders each frame,
// whenever either was drawn, once the load's nodes are prepared; what is
// not rendered (an object's properties, say) is drawn once, and the
// cameras add no bytes.
TEST(LoadAllowanceTest, CamerasDrawWhatTheLoadRendersAgainAgainstItsBudget) {
  struct DefaultLimitsAfter {
    ~DefaultLimitsAfter() { LoadAllowance::resetLimits(); }
  } limits;
  LoadAllowance::setBudget(Kind::CELLS, 400);
  LoadAllowance::Scope top("cameras.ksb");
  LoadAllowance::cameraPlaced();
  LoadAllowance::cameraPlaced();
  // 100 rendered and 100 unrendered cells make 200 drawn before preparing; with two cameras
  // prepareNodes adds 2 × 100, reaching exactly the budget of 400 without adding bytes.
  ASSERT_TRUE(LoadAllowance::drawRendered(Kind::CELLS, 100, "map.tmx"));
  ASSERT_TRUE(LoadAllowance::draw(Kind::CELLS, 100));
  const uint64_t bytes = LoadAllowance::drawnBytes();
  EXPECT_EQ(LoadAllowance::drawn(Kind::CELLS), 200u);
  ASSERT_TRUE(top.prepareNodes());
  EXPECT_EQ(LoadAllowance::drawn(Kind::CELLS), 400u);
  EXPECT_EQ(LoadAllowance::drawnBytes(), bytes);
  // Preparing again draws nothing more; a third camera passes the budget.
  ASSERT_TRUE(top.prepareNodes());
  // With a third camera the cells come to 200 + 3 × 100 = 500, past 400, and the line spells out
  // the rendered share per camera.
  LoadAllowance::cameraPlaced();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(top.prepareNodes());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "LoadAllowance: cameras.ksb refused: cameras.ksb passes the load's budget of 400 cells, 100 cells "
                 "rendered again by each of its 3 cameras\n");
}

// A reader's items weigh its measured share of the costliest reader's,
// rounded up, whatever their number; the innermost Reading names the
// document, and each gives the one outside it back when it ends.
TEST(LoadAllowanceTest, ItemsWeighTheirReadersShareRoundedUp) {
  struct Case {
    uint64_t amount;
    uint64_t weight;
    uint64_t weighed;
  };
  // The cases fit rounding amount × weight / 256 up: 257 × 85 = 21845, over 256 is 85.33, so 86;
  // 256 × 85 gives exactly 85; UINT64_MAX at 128 gives 2^63, with no overflow.
  const Case cases[] = {
      {0, 85, 0},          {1, 85, 1},
      {256, 85, 85},       {257, 85, 86},
      {1000, 256, 1000},   {UINT64_MAX, 128, UINT64_MAX / 2 + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadAllowance::weighed(c.amount, c.weight), c.weighed) << c.amount << " at " << c.weight;
  }
  using Document = LoadAllowance::Document;
  // Readings stack: the innermost names the document, and outside all of them it is ANY.
  EXPECT_EQ(LoadAllowance::reading(), Document::ANY);
  {
    const LoadAllowance::Reading armature(Document::ARMATURE_JSON);
    {
      const LoadAllowance::Reading sheet(Document::PROPERTY_LIST);
      EXPECT_EQ(LoadAllowance::reading(), Document::PROPERTY_LIST);
    }
    EXPECT_EQ(LoadAllowance::reading(), Document::ARMATURE_JSON);
  }
  EXPECT_EQ(LoadAllowance::reading(), Document::ANY);
  // Every document's value and byte weights lie between 1 and kFullWeight.
  for (int d = 0; d < int(Document::COUNT); ++d) {
    EXPECT_GT(LoadAllowance::valueWeight(Document(d)), 0u);
    EXPECT_LE(LoadAllowance::valueWeight(Document(d)), LoadAllowance::kFullWeight);
    EXPECT_GT(LoadAllowance::byteWeight(Document(d)), 0u);
    EXPECT_LE(LoadAllowance::byteWeight(Document(d)), LoadAllowance::kFullWeight);
  }
}

// A document's bytes are drawn once: a read marked as drawn passes one
// parse of bytes inside it, and the next parse of them draws; bytes from
// memory draw; a later read over the same memory drops the mark (that
// memory was freed), and a mark moves with the text copied from a read.
TEST(LoadAllowanceTest, ADocumentsBytesAreDrawnOnceForItsReadOrItsParse) {
  using Kind = LoadAllowance::Kind;
  const std::string text(100, 'x');
  const char* bytes = text.data();
  LoadAllowance::Scope load("level.ksb");
  // The marked read covers the 97 bytes at offset 3, so the first parse passes without drawing and
  // the second draws all 97.
  LoadAllowance::documentRead(bytes, 100);
  EXPECT_TRUE(LoadAllowance::drawDocument(bytes + 3, 97, ""));
  EXPECT_EQ(LoadAllowance::drawn(Kind::DOCUMENT_BYTES), 0u);
  EXPECT_TRUE(LoadAllowance::drawDocument(bytes + 3, 97, ""));
  EXPECT_EQ(LoadAllowance::drawn(Kind::DOCUMENT_BYTES), 97u);

  // The second read overlaps the first and drops its mark, so parsing the first 50 bytes draws 50
  // (97 + 50 = 147) while the second read's 60 still pass under their own mark.
  LoadAllowance::documentRead(bytes, 50);
  LoadAllowance::documentRead(bytes + 40, 60);  // overlaps the first
  EXPECT_TRUE(LoadAllowance::drawDocument(bytes, 50, ""));
  EXPECT_EQ(LoadAllowance::drawn(Kind::DOCUMENT_BYTES), 147u);
  EXPECT_TRUE(LoadAllowance::drawDocument(bytes + 40, 60, ""));
  EXPECT_EQ(LoadAllowance::drawn(Kind::DOCUMENT_BYTES), 147u);

  const std::string copy = text;
  LoadAllowance::documentRead(bytes, 100);
  // The mark follows the copy: parsing the copy passes, and parsing the original bytes draws 100,
  // giving 247.
  LoadAllowance::documentMoved(bytes, copy.data(), 100);
  EXPECT_TRUE(LoadAllowance::drawDocument(copy.data(), 100, ""));
  EXPECT_TRUE(LoadAllowance::drawDocument(bytes, 100, ""));
  EXPECT_EQ(LoadAllowance::drawn(Kind::DOCUMENT_BYTES), 247u);

  // Given back, never below nothing.
  LoadAllowance::giveBack(Kind::DOCUMENT_BYTES, 200);
  // 247 - 200 leaves 47; giving back 1000 then stops at zero rather than wrapping.
  EXPECT_EQ(LoadAllowance::drawn(Kind::DOCUMENT_BYTES), 47u);
  LoadAllowance::giveBack(Kind::DOCUMENT_BYTES, 1000);
  EXPECT_EQ(LoadAllowance::drawn(Kind::DOCUMENT_BYTES), 0u);
  EXPECT_FALSE(LoadAllowance::refused());
}

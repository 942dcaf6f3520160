#include "2d/DistanceField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFreeType.h"
#include "2d/FontTestSupport.h"

namespace distance_field_test {

using kite::kDistanceUnknown;

// The caller's arrays for one transform of a w x h coverage image.
struct Transform {
  int w, h;
  std::vector<double> gx, gy, dist;
  std::vector<int16_t> distx, disty;

  Transform(const std::vector<double>& img, int width, int height)
      : w(width), h(height), gx(img.size(), 0.0), gy(img.size(), 0.0), dist(img.size()), distx(img.size()),
        disty(img.size()) {
    kite::computeEdgeGradient(img.data(), w, h, gx.data(), gy.data());
    kite::antialiasedDistanceTransform(img.data(), gx.data(), gy.data(), w, h, distx.data(), disty.data(),
                                       dist.data());
  }
  double at(int x, int y) const { return dist[y * w + x]; }
};

// Rows of `columns` repeated `height` times: a straight vertical edge.
std::vector<double> verticalEdge(const std::vector<double>& columns, int height) {
  std::vector<double> img;
  for (int y = 0; y < height; ++y) img.insert(img.end(), columns.begin(), columns.end());
  return img;
}

TEST(DistanceFieldTest, EdgeEstimateFollowsCoverageAndDirection) {
  struct Case {
    double gx, gy, a, expected;
  };
  const Case cases[] = {
      {0, 0, 0.2, 0.3},   {0, 5, 0.2, 0.3},  {-3, 0, 0.9, -0.4},  // an axis is missing: linear
      {1, 1, 0.125, 0.70710678 - 0.35355339},                      // corner covered
      {1, 1, 0.875, -0.70710678 + 0.35355339},                     // corner left out
      {2, 1, 0.5, 0.0},   {-2, 1, 0.4, 0.1 * 0.89442719},           // edge across the pixel
      {1, 2, 0.1, 0.67082039 - std::sqrt(0.08)},                   // swapped so gx >= gy
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(kite::estimateEdgeDistance(c.gx, c.gy, c.a), c.expected, 1e-6) << c.gx << "," << c.gy << "," << c.a;
  }
}

TEST(DistanceFieldTest, UniformImagesHaveNoEdge) {
  const Transform empty(std::vector<double>(5 * 4, 0.0), 5, 4);
  const Transform full(std::vector<double>(5 * 4, 1.0), 5, 4);
  for (size_t i = 0; i < empty.dist.size(); ++i) {
    EXPECT_EQ(empty.dist[i], kDistanceUnknown);
    EXPECT_EQ(full.dist[i], 0.0);
  }
}

TEST(DistanceFieldTest, DistancesGrowAwayFromAStraightEdge) {
  // Columns: inside, inside, edge, outside, outside, outside.
  for (double edge : {0.5, 0.25}) {
    SCOPED_TRACE(edge);
    const Transform t(verticalEdge({1, 1, edge, 0, 0, 0}, 4), 6, 4);
    const double start = 0.5 - edge;
    for (int y = 0; y < 4; ++y) {  // border rows too: their zero gradient gives the same start
      EXPECT_NEAR(t.at(1, y), 0.0, 1e-9);
      EXPECT_NEAR(t.at(2, y), start, 1e-9);
      EXPECT_NEAR(t.at(3, y), 1 + start, 1e-9);
      EXPECT_NEAR(t.at(4, y), 2 + start, 1e-9);
      EXPECT_NEAR(t.at(5, y), 3 + start, 1e-9);
      EXPECT_EQ(t.distx[y * 6 + 5], 3);  // the edge pixel is three to the left
      EXPECT_EQ(t.disty[y * 6 + 5], 0);
    }
    // The edge pixels' gradient points across the edge, except on the border.
    EXPECT_NEAR(t.gx[1 * 6 + 2], -1.0, 1e-9);
    EXPECT_NEAR(t.gy[1 * 6 + 2], 0.0, 1e-9);
    EXPECT_EQ(t.gx[0 * 6 + 2], 0.0);
  }
}

TEST(DistanceFieldTest, DiagonalNeighboursUseTheEuclideanDistance) {
  // One inside pixel at (1, 1): the pixel two down and two right is
  // 2*sqrt(2) away from its centre, less the half-diagonal to its corner.
  std::vector<double> img(5 * 5, 0.0);
  img[1 * 5 + 1] = 1.0;
  const Transform t(img, 5, 5);
  EXPECT_NEAR(t.at(3, 3), 2 * std::sqrt(2.0) - std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(t.at(2, 1), 0.5, 1e-9);
  EXPECT_NEAR(t.at(4, 1), 2.5, 1e-9);
}

TEST(DistanceFieldTest, DistanceMapPadsTheGlyphAndClampsAtTheSpread) {
  // A 30 x 24 glyph covered in its left 20 columns. In the 36 x 30 map the
  // cover spans columns 3 ... 22 and rows 0 ... 23.
  const long width = 30;
  const long height = 24;
  std::vector<unsigned char> glyph(width * height, 0);
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < 20; ++x) glyph[y * width + x] = 255;
  }
  unsigned char* map = kite::FontFreeType::makeDistanceMap(glyph.data(), width, height);
  ASSERT_NE(map, nullptr);
  auto at = [map](int x, int y) { return static_cast<int>(map[y * 36 + x]); };
  struct Case {
    int x, y, expected;
  };
  const Case cases[] = {
      {12, 5, 255},  // 9.5 pixels inside: clamped
      {3, 0, 136},   // first covered column, half a pixel inside
      {2, 0, 120},   // padding column, half a pixel outside
      {22, 5, 136},  {23, 5, 120}, {25, 5, 88},  // 2.5 outside: 128 - 40
      {23, 24, 116},  // diagonal from the cover's corner: sqrt(2) - sqrt(0.5) outside
      {35, 29, 0},    // far outside: clamped
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;
  free(map);
}

class DistanceFieldFontTest : public font_test_support::FontTest {};

TEST_F(DistanceFieldFontTest, TrueTypeAtlasRendersDistanceMaps) {
  kite::TTFConfig config(font_test_support::kDejaVuSans, 24, kite::GlyphCollection::DYNAMIC, nullptr, true);
  kite::FontAtlas* atlas = kite::FontAtlasCache::getFontAtlasTTF(config);
  ASSERT_NE(atlas, nullptr);
  const auto* font = dynamic_cast<const kite::FontFreeType*>(atlas->getFont());
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->isDistanceFieldEnabled());
  EXPECT_EQ(atlas->getLetterMargin(), 6.0f);
  EXPECT_TRUE(atlas->prepareLetterDefinitions(u"I"));
  kite::FontLetterDefinition letter;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'I', letter));
  EXPECT_TRUE(letter.validDefinition);
  EXPECT_GT(letter.width, 6.0f);
  EXPECT_TRUE(kite::FontAtlasCache::releaseFontAtlas(atlas));
}

TEST_F(DistanceFieldFontTest, PageReceivesThePaddedMapRowByRow) {
  kite::FontFreeType* font = kite::FontFreeType::create(font_test_support::kDejaVuSans, 20,
                                                        kite::GlyphCollection::DYNAMIC, nullptr, true);
  ASSERT_NE(font, nullptr);
  // A 4 x 2 glyph, fully covered.
  std::vector<unsigned char> glyph(4 * 2, 255);
  unsigned char* map = kite::FontFreeType::makeDistanceMap(glyph.data(), 4, 2);
  std::vector<unsigned char> page(512 * 512, 0);
  font->renderCharAt(page.data(), 100, 50, glyph.data(), 4, 2);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) EXPECT_EQ(page[(50 + y) * 512 + 100 + x], map[y * 10 + x]) << x << "," << y;
  }
  EXPECT_EQ(page[50 * 512 + 103], 136) << "the glyph's first column, half a pixel inside";
  EXPECT_EQ(page[58 * 512 + 100], 0) << "below the map";
  EXPECT_EQ(page[50 * 512 + 110], 0) << "right of the map";
  free(map);
  font->release();
}

}  // namespace distance_field_test

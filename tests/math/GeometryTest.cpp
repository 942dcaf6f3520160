/*
 * Tests the Size and Rect value types: arithmetic, extents, epsilon equality, point containment,
 * intersection and union. It also tests the string parsers that read "{x,y}" and "{{x,y},{w,h}}"
 * forms. The parser tests are table-driven: each row gives an input and its expected result, and a
 * malformed input must yield an empty part list or a zero value.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "math/Geometry.h"

namespace kite {

TEST(GeometryTest, SizeArithmeticAndEquals) {
  Size s(4, 6);
  EXPECT_EQ(s + Size(1, 2), Size(5, 8));
  EXPECT_EQ(s - Size(1, 2), Size(3, 4));
  EXPECT_EQ(s * 0.5f, Size(2, 3));
  EXPECT_EQ(s / 2, Size(2, 3));
  // Division by zero is not guarded; the components simply become infinite.
  Size inf = s / 0;
  EXPECT_TRUE(std::isinf(inf.width));
  s.setSize(1, 1);
  EXPECT_EQ(s, Size(1, 1));
  EXPECT_EQ(Vec2(Size(3, 4)), Vec2(3, 4));
  EXPECT_EQ(Size::ZERO, Size());

  EXPECT_TRUE(Size(1, 1).equals(Size(1, 1)));
  // Components count as equal only while they differ by less than FLT_EPSILON, so 1e-8 passes and
  // FLT_EPSILON itself fails.
  EXPECT_TRUE(Size(0, 0).equals(Size(1e-8f, 0)));
  // A difference of exactly FLT_EPSILON is not equal.
  EXPECT_FALSE(Size(0, 0).equals(Size(FLT_EPSILON, 0)));
  EXPECT_FALSE(Size(0, 0).equals(Size(0, FLT_EPSILON)));
}

TEST(GeometryTest, RectExtentsAndEquals) {
  Rect r(1, 2, 10, 20);
  EXPECT_EQ(r.getMinX(), 1);
  EXPECT_EQ(r.getMidX(), 6);
  EXPECT_EQ(r.getMaxX(), 11);
  EXPECT_EQ(r.getMinY(), 2);
  EXPECT_EQ(r.getMidY(), 12);
  EXPECT_EQ(r.getMaxY(), 22);
  EXPECT_EQ(Rect(Vec2(1, 2), Size(10, 20)), r);
  r.setRect(0, 0, 1, 1);
  EXPECT_EQ(r, Rect(0, 0, 1, 1));
  EXPECT_EQ(Rect::ZERO, Rect());

  EXPECT_TRUE(Rect(0, 0, 1, 1).equals(Rect(1e-8f, 0, 1, 1)));
  EXPECT_FALSE(Rect(0, 0, 1, 1).equals(Rect(FLT_EPSILON, 0, 1, 1)));
  // Size components go through the same strict epsilon test as the origin.
  EXPECT_FALSE(Rect(0, 0, 0, 1).equals(Rect(0, 0, FLT_EPSILON, 1)));
}

TEST(GeometryTest, ContainsPointIncludesEveryEdge) {
  Rect r(0, 0, 10, 10);
  // Sampling both ends and the middle of every edge shows that all four borders are inclusive.
  for (float t : {0.0f, 2.5f, 10.0f}) {
    EXPECT_TRUE(r.containsPoint(Vec2(t, 0)));
    EXPECT_TRUE(r.containsPoint(Vec2(t, 10)));
    EXPECT_TRUE(r.containsPoint(Vec2(0, t)));
    EXPECT_TRUE(r.containsPoint(Vec2(10, t)));
  }
  EXPECT_FALSE(r.containsPoint(Vec2(10.0001f, 5)));
  EXPECT_FALSE(r.containsPoint(Vec2(5, -0.0001f)));
}

TEST(GeometryTest, IntersectAndUnion) {
  Rect a(0, 0, 10, 10);
  EXPECT_TRUE(a.intersectsRect(Rect(5, 5, 10, 10)));
  // Shared edges count as intersecting, just as borders count for containsPoint.
  EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 1, 1)));  // touching corner
  EXPECT_FALSE(a.intersectsRect(Rect(11, 0, 1, 1)));
  EXPECT_FALSE(a.intersectsRect(Rect(0, -2, 1, 1)));

  // The union runs from min x 0 and min y -5 to max x 15 and max y 10, giving width 15 and height
  // 15.
  EXPECT_EQ(a.unionWithRect(Rect(5, -5, 10, 2)), Rect(0, -5, 15, 15));
  // A negative size still bounds its real extent.
  EXPECT_EQ(a.unionWithRect(Rect(0, 0, -4, 3)), Rect(-4, 0, 14, 10));
  Rect merged = a;
  // merge changes the rectangle in place and grows it to reach (21, 21).
  merged.merge(Rect(20, 20, 1, 1));
  EXPECT_EQ(merged, Rect(0, 0, 21, 21));
}

TEST(GeometryTest, SplitWithForm) {
  struct Case {
    const char* text;
    bool ok;
    const char* first;
    const char* second;
  };
  // Accepted input is one brace pair holding exactly two non-empty pieces split by a comma; spaces
  // inside pieces are kept and text after the closing brace is ignored, while nested or reversed
  // braces, extra commas and empty pieces fail.
  const Case cases[] = {
      {"{1,2}", true, "1", "2"},
      {"{ a , b }", true, " a ", " b "},
      {"{1,2} tail", true, "1", "2"},
      {"", false, "", ""},
      {"{}", false, "", ""},
      {"{1,2,3}", false, "", ""},
      {"{,2}", false, "", ""},
      {"{1,}", false, "", ""},
      {"{1}", false, "", ""},
      {"}1,2{", false, "", ""},
      {"{{1,2}}", false, "", ""},
      {"1,2", false, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> parts;
    EXPECT_EQ(splitWithForm(c.text, parts), c.ok) << c.text;
    if (c.ok) {
      ASSERT_EQ(parts.size(), 2u) << c.text;
      EXPECT_EQ(parts[0], c.first);
      EXPECT_EQ(parts[1], c.second);
    } else {
      // A failed split must leave parts empty, never half filled.
      EXPECT_TRUE(parts.empty()) << c.text;
    }
  }
  // A failed split of the pieces empties a list that held something.
  std::vector<std::string> used = {"x"};
  EXPECT_FALSE(splitWithForm("{1,2,3}", used));
  EXPECT_TRUE(used.empty());
}

TEST(GeometryTest, PointAndSizeFromString) {
  struct Case {
    const char* text;
    Vec2 expected;
  };
  // Both parsers share these cases; any malformed form gives zero, but a non-numeric piece inside
  // a good form reads as 0 and the other piece keeps its value, as with "{abc,2}".
  const Case cases[] = {
      {"{1,2}", Vec2(1, 2)},
      {"{-1.5, 2.25}", Vec2(-1.5f, 2.25f)},
      {"{1,2} and more", Vec2(1, 2)},
      {"{abc,2}", Vec2(0, 2)},
      {"{1,2,3}", Vec2(0, 0)},
      {"{,2}", Vec2(0, 0)},
      {"{1}", Vec2(0, 0)},
      {"}1,2{", Vec2(0, 0)},
      {"{{1,2}}", Vec2(0, 0)},
      {"", Vec2(0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointFromString(c.text), c.expected) << c.text;
    EXPECT_EQ(SizeFromString(c.text), Size(c.expected.x, c.expected.y)) << c.text;
  }
  // Numbers keep at most seven digits after the point.
  EXPECT_FLOAT_EQ(PointFromString("{3.14159265,0}").x, 3.1415926f);
}

TEST(GeometryTest, RectFromString) {
  struct Case {
    const char* text;
    Rect expected;
  };
  // A rectangle needs an outer brace pair around two well-formed pairs joined by a comma; any
  // fault anywhere yields Rect::ZERO.
  const Case cases[] = {
      {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
      {"{{ 1 , 2 },{ 3 , 4 }}", Rect(1, 2, 3, 4)},
      {"{{-1.5,2},{30,0.25}}", Rect(-1.5f, 2, 30, 0.25f)},
      {"{{1,2},{3,4}", Rect::ZERO},
      {"{{1,2,5},{3,4}}", Rect::ZERO},
      {"{{1,2},{3,4,5}}", Rect::ZERO},
      {"{{1,2}{3,4}}", Rect::ZERO},
      {"{1,2},{3,4}}", Rect::ZERO},
      {"", Rect::ZERO},
      {"}}}{", Rect::ZERO},
  };
  for (const Case& c : cases) EXPECT_EQ(RectFromString(c.text), c.expected) << c.text;
}

}  // namespace kite

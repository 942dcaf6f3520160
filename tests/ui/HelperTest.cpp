/*
 * Checks the UI helper functions: the name and action-tag searches over a widget tree, taking
 * UTF-8 substrings by character count, and clamping cap insets to a texture size. The table tests
 * run each row under a trace, so a failing row is named.
 */
#include "ui/Helper.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/Widget.h"
#include "ui/WidgetTestSupport.h"

namespace helper_test {

using kite::Node;
using kite::Rect;
using kite::Size;
using kite::ui::Widget;
namespace Helper = kite::ui::Helper;

class HelperTest : public widget_test_support::WidgetFixture {
 protected:
  static Widget* named(const std::string& name, int actionTag = 0) {
    Widget* widget = Widget::create();
    widget->setName(name);
    widget->setActionTag(actionTag);
    return widget;
  }
};

// root ─┬─ first ── twin (inner)
//       ├─ twin (outer)
//       └─ plain node ── hidden
TEST_F(HelperTest, SeekWidgetByNameSearchesWidgetsInPreOrder) {
  Widget* root = named("root", 1);
  Widget* first = named("first", 2);
  Widget* innerTwin = named("twin", 3);
  Widget* outerTwin = named("twin", 4);
  Node* plain = Node::create();
  plain->setName("plain");
  Widget* hidden = named("hidden", 5);
  root->addChild(first);
  first->addChild(innerTwin);
  root->addChild(outerTwin);
  root->addChild(plain);
  plain->addChild(hidden);
  Widget* protectedPart = named("part", 6);
  root->addProtectedChild(protectedPart);

  // The root itself matches. Of the two "twin" widgets, the one under "first" wins, as it comes
  // first in pre-order.
  EXPECT_EQ(Helper::seekWidgetByName(root, "root"), root);
  EXPECT_EQ(Helper::seekWidgetByName(root, "twin"), innerTwin);
  // From a widget root, a widget below a plain node is not reached and the plain node never
  // matches. Protected children are not searched, and names compare case-sensitively.
  EXPECT_EQ(Helper::seekWidgetByName(root, "hidden"), nullptr);
  EXPECT_EQ(Helper::seekWidgetByName(root, "plain"), nullptr);
  EXPECT_EQ(Helper::seekWidgetByName(root, "part"), nullptr);
  EXPECT_EQ(Helper::seekWidgetByName(root, "Twin"), nullptr);
  EXPECT_EQ(Helper::seekWidgetByName(nullptr, "root"), nullptr);
  // From a plain-node root only its widget children's subtrees are searched.
  EXPECT_EQ(Helper::seekWidgetByName(plain, "hidden"), hidden);
  EXPECT_EQ(Helper::seekWidgetByName(plain, "plain"), nullptr);

  EXPECT_EQ(Helper::seekActionWidgetByActionTag(root, 1), root);
  // The tag search walks the tree the same way: the outer twin is found by its tag, but the widget
  // under the plain node is not.
  EXPECT_EQ(Helper::seekActionWidgetByActionTag(root, 4), outerTwin);
  EXPECT_EQ(Helper::seekActionWidgetByActionTag(root, 5), nullptr);
  EXPECT_EQ(Helper::seekActionWidgetByActionTag(nullptr, 1), nullptr);
}

TEST_F(HelperTest, SubStringCountsUtf8Characters) {
  const std::string text = "a\xC3\xA9\xE4\xB8\xAD";  // 1, 2 and 3 bytes
  const auto all = std::string::npos;
  const struct {
    std::string str;
    std::string::size_type start, length;
    std::string expected;
  } rows[] = {
      {text, 0, 2, "a\xC3\xA9"},
      {text, 1, 5, "\xC3\xA9\xE4\xB8\xAD"},
      {text, 2, 1, "\xE4\xB8\xAD"},
      {text, 1, all, "\xC3\xA9\xE4\xB8\xAD"},
      {text, 0, 0, ""},
      {text, 3, 1, ""},
      {text, 7, 1, ""},
      {"\xF0\x9F\x98\x80x", 0, 1, "\xF0\x9F\x98\x80"},
      {"\x80" "abc", 0, 2, ""},
      {"\x80" "abc", 1, all, ""},
      {"ab\xF8" "c", 0, 1, ""},
      {"", 0, 1, ""},
  };
  // Start and length count characters, not bytes. Start 2, length 1 returns the three-byte
  // character, and a start at or past the third character gives an empty result. A four-byte
  // sequence counts as one character, and any malformed byte empties the result, even one after
  // the requested range.
  for (const auto& row : rows) {
    SCOPED_TRACE("start " + std::to_string(row.start) + ", length " + std::to_string(row.length));
    EXPECT_EQ(Helper::getSubStringOfUTF8String(row.str, row.start, row.length), row.expected);
  }
}

TEST_F(HelperTest, CapInsetsLargerThanTheTextureAreDropped) {
  const struct {
    Rect insets;
    Size texture;
    Rect expected;
  } rows[] = {
      {Rect(10, 10, 50, 20), Size(40, 40), Rect(0, 10, 0, 20)},
      {Rect(10, 10, 20, 50), Size(40, 40), Rect(10, 0, 20, 0)},
      {Rect(10, 10, 40, 40), Size(40, 40), Rect(10, 10, 40, 40)},
      {Rect(1, 2, 3, 4), Size(0, 0), Rect(0, 0, 0, 0)},
  };
  // Each axis is checked on its own size alone. Width 50 over a 40 texture zeroes x and width but
  // keeps y and height, and width 40 is kept even though x plus width reaches 50. A zero texture
  // zeroes all four values.
  for (const auto& row : rows) {
    EXPECT_TRUE(Helper::restrictCapInsetRect(row.insets, row.texture).equals(row.expected));
  }
}

}  // namespace helper_test

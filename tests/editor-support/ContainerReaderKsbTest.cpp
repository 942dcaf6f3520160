// The container readers' .ksb apply, on tables from the writer, and the
// loader building pages and list items from a tree.
#include <gtest/gtest.h>

#include <string>

#include "ContainerReaderTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/LayoutReader.h"
#include "editor-support/ListViewReader.h"
#include "editor-support/PageViewReader.h"
#include "editor-support/ScrollViewReader.h"
#include "ui/Button.h"
#include "ui/PageView.h"

namespace container_reader_ksb_test {

using container_reader_test::listState;
using container_reader_test::panelState;
using container_reader_test::scrollState;

// All panel, scroll and list readers here run on the widget-reader fixture.
class ContainerReaderKsbTest : public widget_reader_test::WidgetReaderFixture {};

// Builds a tree node with a class name, a class table and common options, but no name or children.
// This lets each test write the table alone and hand it to a reader.
ksbwriter::TreeNode tableNode(const std::string& className, const ksbwriter::ClassTableWriter& table,
                              const ksbwriter::CommonOptions& options = {}) {
  ksbwriter::TreeNode node;
  node.className = className;
  node.options = options;
  node.classTable = table;
  return node;
}

// The common options carry only a size. In the panel cases that size is the one kept unless
// scale-9 supplies its own.
ksbwriter::CommonOptions sized(float width, float height) {
  ksbwriter::CommonOptions options;
  options.size = flatbuffers::SizeData(width, height);
  return options;
}

// The first colour argument is not kept as a colour channel: Color(255, 1, 2, 3) ends as solid 1 2
// 3, with the opacity taken from bgColorOpacity. A frame resource (type 1) is found only when its
// plist's frames are already cached: "ui.plist" gives green.png at 6x6, while "other.plist" gives
// no image. A missing file and resource type 2 also leave the image empty but keep every other
// field.
TEST_F(ContainerReaderKsbTest, PanelBackgroundAndSize) {
  ksbwriter::PanelTable gradient;
  gradient.backGroundImageData = ksbwriter::Resource{redPath, "", 0};
  gradient.clipAble = true;
  gradient.colorType = 2;
  gradient.bgColor = flatbuffers::Color(255, 1, 2, 3);
  gradient.bgStartColor = flatbuffers::Color(0, 4, 5, 6);
  gradient.bgEndColor = flatbuffers::Color(7, 7, 8, 9);
  gradient.bgColorOpacity = 128;
  gradient.colorVector = flatbuffers::ColorVector(1, 0);
  ksbwriter::PanelTable nineSliced;
  nineSliced.backGroundImageData = ksbwriter::Resource{redPath, "", 0};
  nineSliced.backGroundScale9Enable = true;
  nineSliced.capInsets = flatbuffers::CapInsets(2, 2, 4, 4);
  nineSliced.scale9Size = flatbuffers::SizeData(60, 40);
  ksbwriter::PanelTable cachedFrame;
  cachedFrame.backGroundImageData = ksbwriter::Resource{"green.png", "ui.plist", 1};
  ksbwriter::PanelTable uncachedFrame;
  uncachedFrame.backGroundImageData = ksbwriter::Resource{"red.png", "other.plist", 1};
  ksbwriter::PanelTable missingFile;
  missingFile.backGroundImageData = ksbwriter::Resource{"missing.png", "", 0};
  ksbwriter::PanelTable otherType;
  otherType.backGroundImageData = ksbwriter::Resource{redPath, "", 2};

  // This is the state a table with no colour fields set ends in: type 0, opacity 255 and vector
  // (0, -0.5).
  const std::string plain = "clip 0 scale9 0 type 0 solid 0 0 0 start 0 0 0 end 0 0 0 opacity 255 vector (0, -0.5) ";
  const struct {
    const char* what;
    ksbwriter::PanelTable table;
    std::string expected;
  } cases[] = {
      {"gradient with image", gradient,
       "clip 1 scale9 0 type 2 solid 1 2 3 start 4 5 6 end 7 8 9 opacity 128 vector (1, 0) image '" + redPath +
           "' 8x8 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      // The scale-9 size wins over the common size.
      {"scale-9", nineSliced,
       "clip 0 scale9 1 type 0 solid 0 0 0 start 0 0 0 end 0 0 0 opacity 255 vector (0, -0.5) image '" + redPath +
           "' 8x8 insets 2 2 4 4 image colour 255 255 255 opacity 255 layout 0 size 60x40"},
      {"frame in the cache", cachedFrame,
       plain + "image 'green.png' 6x6 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      {"frame not yet in the cache", uncachedFrame,
       plain + "image '' 0x0 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      {"missing file", missingFile,
       plain + "image '' 0x0 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
      {"unknown resource type", otherType,
       plain + "image '' 0x0 insets 0 0 0 0 image colour 255 255 255 opacity 255 layout 0 size 40x30"},
  };
  for (const auto& c : cases) {
    ksbwriter::CommonOptions options = sized(40, 30);
    options.color = flatbuffers::Color(9, 10, 20, 30);
    options.alpha = 200;
    // The common options also carry the node colour and alpha, which are checked apart from the
    // background state.
    const ksb_test::WrittenOptions written(tableNode("Layout", ksbwriter::panelTable(c.table), options));
    auto* panel = dynamic_cast<kite::ui::Layout*>(
        editor::LayoutReader::getInstance()->createNodeWithFlatBuffers(written.table()));
    ASSERT_NE(panel, nullptr) << c.what;
    EXPECT_EQ(panelState(panel), c.expected) << c.what;
    // Color(9, 10, 20, 30) yields the node colour 10 20 30, and alpha 200 becomes the opacity.
    EXPECT_EQ(panel->getColor(), kite::Color3B(10, 20, 30)) << c.what;
    EXPECT_EQ(panel->getOpacity(), 200) << c.what;
  }
}

// With no common options and every optional field reset, the reader leaves the panel's colours,
// vector, insets and size as they were set. Scale-9 is still switched on without an image.
TEST_F(ContainerReaderKsbTest, AbsentFieldsLeaveThePanelAsItStands) {
  ksbwriter::PanelTable bare;
  bare.withCommonOptions = false;
  bare.backGroundImageData.reset();
  bare.bgColor.reset();
  bare.bgStartColor.reset();
  bare.bgEndColor.reset();
  bare.colorVector.reset();
  bare.capInsets.reset();
  bare.scale9Size.reset();
  bare.backGroundScale9Enable = true;
  const ksb_test::WrittenOptions written(tableNode("Layout", ksbwriter::panelTable(bare)));

  auto* panel = kite::ui::Layout::create();
  panel->setBackGroundColor(kite::Color3B(1, 2, 3));
  panel->setBackGroundColor(kite::Color3B(4, 5, 6), kite::Color3B(7, 8, 9));
  panel->setBackGroundColorVector(kite::Vec2(0.5f, 0.5f));
  panel->setBackGroundColorOpacity(10);
  panel->setBackGroundImageCapInsets(kite::Rect(1, 1, 1, 1));
  panel->setContentSize(kite::Size(11, 12));
  // The reader applies the table to a panel that already exists, so anything it skips keeps the
  // values set above.
  editor::LayoutReader::getInstance()->setPropsWithFlatBuffers(panel, written.table());
  // The opacity is a scalar: absent, it reads the table's 255.
  EXPECT_EQ(panelState(panel),
            "clip 0 scale9 1 type 0 solid 1 2 3 start 4 5 6 end 7 8 9 opacity 255 vector (0.5, 0.5) image '' 0x0 "
            "insets 1 1 1 1 image colour 255 255 255 opacity 255 layout 0 size 11x12");
}

// One panel table read by the Layout and PageView readers gives the same background state. Because
// scale-9 is enabled, the page view's content size is the 70x50 scale-9 size rather than the 10x10
// common size.
TEST_F(ContainerReaderKsbTest, PageViewAndPanelFromOneTableEndAlike) {
  ksbwriter::PanelTable table;
  table.backGroundImageData = ksbwriter::Resource{redPath, "", 0};
  table.clipAble = true;
  table.colorType = 1;
  table.bgColor = flatbuffers::Color(255, 150, 150, 100);
  table.backGroundScale9Enable = true;
  table.scale9Size = flatbuffers::SizeData(70, 50);
  const ksb_test::WrittenOptions written(tableNode("PageView", ksbwriter::panelTable(table), sized(10, 10)));
  auto* panel = dynamic_cast<kite::ui::Layout*>(
      editor::LayoutReader::getInstance()->createNodeWithFlatBuffers(written.table()));
  auto* page = dynamic_cast<kite::ui::PageView*>(
      editor::PageViewReader::getInstance()->createNodeWithFlatBuffers(written.table()));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(panelState(page), panelState(panel));
  EXPECT_EQ(page->getContentSize(), kite::Size(70, 50));
}

// Direction 0 from the table reads as none. The inner size is applied before the view's size, so
// 50x50 grows to the view's 100x80, while a larger 400x500 is kept.
TEST_F(ContainerReaderKsbTest, ScrollViewInnerSizeDirectionAndBounce) {
  const struct {
    const char* what;
    std::optional<flatbuffers::SizeData> innerSize;
    int direction;
    std::string expected;
  } cases[] = {
      // No direction stored is none, whatever the older forms default to.
      {"larger inner size", flatbuffers::SizeData(400, 500), 0, "inner 400x500 direction 0 bounce 1"},
      {"horizontal", flatbuffers::SizeData(400, 500), 2, "inner 400x500 direction 2 bounce 1"},
      // Set before the view's size; the view then keeps it at least as large as itself.
      {"smaller inner size", flatbuffers::SizeData(50, 50), 1, "inner 100x80 direction 1 bounce 1"},
  };
  // Clipping is enabled through the embedded panel table, and the content size comes from the
  // common options.
  for (const auto& c : cases) {
    ksbwriter::ScrollViewTable table;
    table.innerSize = c.innerSize;
    table.direction = c.direction;
    table.bounceEnable = true;
    table.panel.clipAble = true;
    const ksb_test::WrittenOptions written(tableNode("ScrollView", ksbwriter::scrollViewTable(table), sized(100, 80)));
    auto* view = dynamic_cast<kite::ui::ScrollView*>(
        editor::ScrollViewReader::getInstance()->createNodeWithFlatBuffers(written.table()));
    ASSERT_NE(view, nullptr) << c.what;
    EXPECT_EQ(scrollState(view), c.expected) << c.what;
    EXPECT_TRUE(view->isClippingEnabled()) << c.what;
    EXPECT_EQ(view->getContentSize(), kite::Size(100, 80)) << c.what;
  }
}

// An empty or absent direction gives direction 2, and only the exact text "Vertical" gives 1. With
// direction 2 the vertical text picks the gravity: empty gives 3, Align_Bottom 4,
// Align_VerticalCenter 5 and Align_Top 1. With "Vertical" the horizontal text picks it: empty
// gives 0, Align_Right 1, Align_HorizontalCenter 2 and Align_Left 4. Any other direction text,
// including "vertical", keeps both values set before.
TEST_F(ContainerReaderKsbTest, ListViewDirectionAndGravityFromTheirTexts) {
  using Direction = kite::ui::ScrollView::Direction;
  using Gravity = kite::ui::ListView::Gravity;
  const std::optional<std::string> absent;
  const struct {
    std::optional<std::string> directionType, horizontalType, verticalType;
    Gravity before;
    std::string expected;
  } cases[] = {
      {"", "", "", Gravity::RIGHT, "direction 2 gravity 3 margin 7"},
      {absent, absent, absent, Gravity::RIGHT, "direction 2 gravity 3 margin 7"},
      {"", "Align_Right", "Align_Bottom", Gravity::RIGHT, "direction 2 gravity 4 margin 7"},
      {"", "", "Align_VerticalCenter", Gravity::RIGHT, "direction 2 gravity 5 margin 7"},
      {"", "", "Align_Top", Gravity::RIGHT, "direction 2 gravity 1 margin 7"},
      {"Vertical", "", "Align_Bottom", Gravity::BOTTOM, "direction 1 gravity 0 margin 7"},
      {"Vertical", "Align_Right", "", Gravity::BOTTOM, "direction 1 gravity 1 margin 7"},
      {"Vertical", "Align_HorizontalCenter", "", Gravity::BOTTOM, "direction 1 gravity 2 margin 7"},
      {"Vertical", "Align_Left", "", Gravity::BOTTOM, "direction 1 gravity 4 margin 7"},
      // Anything else keeps the list's own direction and gravity.
      {"Horizontal", "", "", Gravity::BOTTOM, "direction 3 gravity 4 margin 7"},
      {"vertical", "Align_Right", "", Gravity::BOTTOM, "direction 3 gravity 4 margin 7"},
  };
  for (const auto& c : cases) {
    ksbwriter::ListViewTable table;
    table.directionType = c.directionType;
    table.horizontalType = c.horizontalType;
    table.verticalType = c.verticalType;
    table.itemMargin = 7;
    table.innerSize = flatbuffers::SizeData(30, 300);
    const ksb_test::WrittenOptions written(tableNode("ListView", ksbwriter::listViewTable(table), sized(30, 60)));
    auto* list = kite::ui::ListView::create();
    // The list starts as BOTH, printed 3, so a direction text the reader does not recognise shows
    // up as unchanged.
    list->setDirection(Direction::BOTH);
    list->setGravity(c.before);
    editor::ListViewReader::getInstance()->setPropsWithFlatBuffers(list, written.table());
    // Labels each case with its three texts, writing "(absent)" for a missing one.
    const std::string what = c.directionType.value_or("(absent)") + " / " + c.horizontalType.value_or("(absent)") +
                             " / " + c.verticalType.value_or("(absent)");
    EXPECT_EQ(listState(list), c.expected) << what;
    // The item margin of 7 and the inner height of 300 come from the table in every case.
    EXPECT_EQ(list->getInnerContainerSize().height, 300) << what;
  }
}

// A page view takes only panels as pages, so the Button placed between them is not a page. A list
// view keeps widgets as items in tree order and drops the plain Node.
TEST_F(ContainerReaderKsbTest, LoaderMakesPagesAndItemsInOrder) {
  ksbwriter::TreeNode screen = tableNode("Panel", ksbwriter::panelTable({}), sized(320, 240));
  screen.options.name = "screen";
  ksbwriter::TreeNode pages = tableNode("PageView", ksbwriter::panelTable({}), sized(100, 100));
  ksbwriter::TreeNode list = tableNode("ListView", ksbwriter::listViewTable({}), sized(100, 100));
  for (const char* name : {"first", "second"}) {
    ksbwriter::TreeNode page = tableNode("Panel", ksbwriter::panelTable({}));
    page.options.name = name;
    pages.children.push_back(page);
  }
  ksbwriter::TreeNode notPage = tableNode("Button", ksbwriter::buttonTable({}));
  notPage.options.name = "not a page";
  // Inserting at index 1 puts the non-page between the two pages, so the order of the pages that
  // are kept is checked across a skipped entry.
  pages.children.insert(pages.children.begin() + 1, notPage);
  const char* const items[][2] = {{"Button", "button"}, {"Node", "not an item"}, {"ScrollView", "inner scroll"}};
  for (const auto& item : items) {
    ksbwriter::TreeNode child = ksb_test::node(item[0], item[1]);
    // Button and ScrollView children get their own class tables; the Node keeps the one
    // `ksb_test::node` gives it.
    if (std::string(item[0]) == "Button") child.classTable = ksbwriter::buttonTable({});
    if (std::string(item[0]) == "ScrollView") child.classTable = ksbwriter::scrollViewTable({});
    list.children.push_back(child);
  }
  screen.children.push_back(pages);
  screen.children.push_back(list);

  auto* root = dynamic_cast<kite::ui::Layout*>(ksb_test::load(ksb_test::document(screen)));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getName(), "screen");
  // Only the page view and the list view are direct children of the root; pages and items sit
  // under them.
  ASSERT_EQ(root->getChildrenCount(), 2);
  auto* pageView = dynamic_cast<kite::ui::PageView*>(root->getChildren().at(0));
  auto* listView = dynamic_cast<kite::ui::ListView*>(root->getChildren().at(1));
  ASSERT_NE(pageView, nullptr);
  ASSERT_NE(listView, nullptr);
  std::string names;
  for (kite::ui::Layout* page : pageView->getPages()) names += page->getName() + ";";
  EXPECT_EQ(names, "first;second;");
  names.clear();
  for (kite::ui::Widget* item : listView->getItems()) names += item->getName() + ";";
  EXPECT_EQ(names, "button;inner scroll;");
}

}  // namespace container_reader_ksb_test

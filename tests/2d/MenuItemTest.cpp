// Menu items on their own: the box in the parent's space, the image item's
// three images by state, the toggle's cycle through its sub-items, and the
// guards on a null normal image and an index past the sub-items.
#include "2d/MenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/FontTestSupport.h"

namespace menu_item_test {

using kite::MenuItem;
using kite::MenuItemImage;
using kite::MenuItemSprite;
using kite::MenuItemToggle;
using kite::Rect;
using kite::Size;
using kite::Vec2;

// Each case runs on the font test fixture, whose support also writes the picture files the
// image-item case loads.
class MenuItemTest : public font_test_support::FontTest {};

// With the position at (100, 50) and a 40 x 20 size, the expected origin is (100 - 40 / 2, 50 - 20
// / 2) = (80, 40), so the box is laid out from the item's centre.
TEST_F(MenuItemTest, RectIsTheBoxInTheParentSpace) {
  // Made with new rather than autoreleased, so the release at the end is the only thing that frees
  // it.
  auto* item = new MenuItem();
  item->initWithCallback(nullptr);
  item->setPosition(Vec2(100, 50));
  item->setContentSize(Size(40, 20));
  EXPECT_EQ(item->rect(), Rect(80, 40, 40, 20));
  item->release();
}

// Which of normal, selected, disabled is shown, as "nsd" with "-" hidden
// and "." missing.
std::string shown(const MenuItemSprite* item) {
  std::string out;
  // The order is normal, selected, disabled, so each string's first character stands for the
  // normal image.
  for (const kite::Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
    out += image == nullptr ? '.' : (image->isVisible() ? '+' : '-');
  }
  return out;
}

TEST_F(MenuItemTest, ImageItemShowsItsImagesByState) {
  const std::string normal = font_test_support::writePageImage("normal.png");
  const std::string selected = font_test_support::writePageImage("selected.png");
  const std::string disabled = font_test_support::writePageImage("disabled.png");

  // Only normal and selected are given, so the third character stays '.' throughout.
  MenuItemImage* item = MenuItemImage::create(normal, selected);
  ASSERT_NE(item, nullptr);
  // The item takes its size from the normal image that was written above.
  EXPECT_EQ(item->getContentSize(), Size(64, 64));
  EXPECT_EQ(shown(item), "+-.");
  // Selecting hides the normal image and shows the selected one.
  item->selected();
  EXPECT_EQ(shown(item), "-+.");
  item->unselected();
  EXPECT_EQ(shown(item), "+-.");
  // Disabling an item that has no disabled image still shows the normal one.
  item->setEnabled(false);
  EXPECT_EQ(shown(item), "+-.") << "no disabled image: the normal one stays";

  // The empty selected path gives no selected image, so selecting it below leaves the normal image
  // up.
  MenuItemImage* full = MenuItemImage::create(normal, "", disabled, nullptr);
  full->selected();
  EXPECT_EQ(shown(full), "+.-") << "no selected image: the normal one stays";
  full->setEnabled(false);
  // Disabling hides the normal image and shows the disabled one; enabling it again below restores
  // the normal image.
  EXPECT_EQ(shown(full), "-.+");
  full->setEnabled(true);
  EXPECT_EQ(shown(full), "+.-");

  MenuItemImage* missing = MenuItemImage::create(normal, font_test_support::scratchDir() + "/none.png");
  EXPECT_EQ(missing->getSelectedImage(), nullptr) << "an image that does not load gives no image";
}

TEST_F(MenuItemTest, ImageSettersSwapChildrenAndIgnoreANullNormalImage) {
  // Plain nodes are used as images, so sizes and parents can be checked directly.
  auto* normal = kite::Node::create();
  normal->setContentSize(Size(30, 10));
  auto* selected = kite::Node::create();
  MenuItemSprite* item = MenuItemSprite::create(normal, selected);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getChildByTag(MenuItemSprite::kNormalTag), normal);
  EXPECT_EQ(item->getChildByTag(MenuItemSprite::kSelectedTag), selected);
  // Adding the normal image moves its anchor to zero.
  EXPECT_EQ(normal->getAnchorPoint(), Vec2::ZERO);

  // Passing the image that is already set adds no second child.
  item->setSelectedImage(selected);
  EXPECT_EQ(item->getChildrenCount(), 2) << "the same image again changes nothing";

  // A null normal image is ignored: both the image and the item's size stay as they were.
  item->setNormalImage(nullptr);
  EXPECT_EQ(item->getNormalImage(), normal);
  EXPECT_EQ(item->getContentSize(), Size(30, 10));

  auto* bigger = kite::Node::create();
  bigger->setContentSize(Size(50, 25));
  // A new normal image takes the old one's tag, detaches the old one and resizes the item to 50 x
  // 25.
  item->setNormalImage(bigger);
  EXPECT_EQ(normal->getParent(), nullptr);
  EXPECT_EQ(item->getChildByTag(MenuItemSprite::kNormalTag), bigger);
  EXPECT_EQ(item->getContentSize(), Size(50, 25));

  // A null selected image, unlike a null normal one, takes effect: the old image is detached,
  // leaving one child.
  item->setSelectedImage(nullptr);
  EXPECT_EQ(selected->getParent(), nullptr);
  EXPECT_EQ(item->getChildrenCount(), 1);
}

// A sub-item of the given width.
MenuItem* subItem(float width) {
  auto* item = new MenuItem();
  item->initWithCallback(nullptr);
  item->setContentSize(Size(width, 10));
  // Autoreleased, so the toggle's own reference is what keeps it alive.
  item->autorelease();
  return item;
}

TEST_F(MenuItemTest, ToggleCyclesItsSubItemsBeforeTheCallback) {
  std::vector<unsigned int> seen;
  MenuItem* items[] = {subItem(10), subItem(20), subItem(30)};
  // The callback records the index as it stands when called, so each entry shows the index after
  // that activation's advance.
  MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
      [&seen](kite::Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
      items[0], items[1], items[2], nullptr);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->getSelectedIndex(), 0u);
  // Starting from 0 with three sub-items, four activations give 1, 2, 0, 1, wrapping past the
  // last.
  for (int i = 0; i < 4; ++i) toggle->activate();
  EXPECT_EQ(seen, (std::vector<unsigned int>{1, 2, 0, 1}));
  EXPECT_EQ(toggle->getChildByTag(MenuItemToggle::kCurrentItemTag), items[1]);
  // Only the current sub-item is a child of the toggle.
  EXPECT_EQ(toggle->getChildrenCount(), 1);
  // The toggle takes the current sub-item's 20 x 10 size and puts it at (10, 5), the centre of
  // that size.
  EXPECT_EQ(toggle->getContentSize(), Size(20, 10));
  EXPECT_EQ(items[1]->getPosition(), Vec2(10, 5));

  // Index 3 is one past the last of the three sub-items.
  toggle->setSelectedIndex(3);
  EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "an index past the sub-items is ignored";
  EXPECT_EQ(toggle->getChildByTag(MenuItemToggle::kCurrentItemTag), items[1]);

  // Selection goes to the current sub-item; disabling reaches items[2] too, though it is not the
  // current one.
  toggle->selected();
  EXPECT_TRUE(items[1]->isSelected());
  toggle->setEnabled(false);
  EXPECT_FALSE(items[2]->isEnabled());
  toggle->activate();
  EXPECT_EQ(seen.size(), 4u) << "a disabled toggle neither advances nor calls back";
  EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

}  // namespace menu_item_test
